// The links to the maker's web service from the Help menu.
#pragma once

#include <cstdint>

#include "app/core/application/product_table.h"

// Opens the service's support page for a product (this program by default) in the browser; without a
// service address, says that none is set.
void OpenSupportPage(std::uint32_t productId = kRunningProductId);
