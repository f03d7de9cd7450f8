// A pixel format as the user reads it, in the original-image panel and in a job's information text alike.
#pragma once

#include <wx/string.h>

#include "foundation/base/pixel_format.h"

// The format's display name in the interface language ("24 bit RGB" for 24 and 32 bit RGB and BGR); empty for
// a format without a name.
wxString ColourModeName(PixelFormat format);
