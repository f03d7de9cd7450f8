// The hidden in-memory format: its writer stores nothing, so that the preview drives the same writer
// protocol as a save while the rows it writes already lie in the preview's raster. Never shown in a file
// dialog and never probed; found by its extension "qorimage".
#pragma once

#include <memory>

#include "imagefiles/image_format.h"

std::unique_ptr<ImageFormat> CreateInMemoryRasterFormat();
