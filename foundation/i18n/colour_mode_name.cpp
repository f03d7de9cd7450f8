/*
 * Translates the format's display name; a nameless format gives empty text.
 */
#include "foundation/i18n/colour_mode_name.h"

#include "foundation/i18n/translate.h"

wxString ColourModeName(PixelFormat format) {
    const char* name = PixelFormatDisplayName(format);
    return name ? Translate(name) : wxString();
}
