// The pixel type a writer stores for a source type, chosen from the writer's list.
#pragma once

#include <span>

#include "foundation/base/pixel_format.h"

// The source itself when the list holds it; else the candidate of the lowest cost, the earlier one on
// equal cost. The cost is the colour-model cost (how much of the source's colour the candidate loses)
// above the depth difference, a loss of depth counting more than any gain. The list must not be empty.
PixelFormat ChooseBestPixelType(std::span<const PixelFormat> candidates, PixelFormat source);
