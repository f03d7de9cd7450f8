/*
 * Copies the X root window pixel by pixel into a wxImage and saves it as a PNG, through a display
 * connection that is opened and closed within the one call.
 */
#include "whole_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/image.h>

namespace acceptance {

void SaveWholeScreen(const std::string& path) {
    Display* display = XOpenDisplay(nullptr);
    // Without a display the call writes nothing and reports nothing.
    if (!display)
        return;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* pixels =
        XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (pixels) {
        const auto channel = [](unsigned long pixel, unsigned long mask) {
            // Each channel is cut out by its mask and shifted down by the mask's trailing zero
            // bits: with red_mask 0xff0000, pixel 0x123456 gives 0x12. The zero-mask check keeps
            // __builtin_ctzl away from an argument of 0, for which its result is undefined.
            return static_cast<unsigned char>(mask ? (pixel & mask) >> __builtin_ctzl(mask) : 0);
        };
        wxImage image(attributes.width, attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, channel(pixel, pixels->red_mask), channel(pixel, pixels->green_mask),
                             channel(pixel, pixels->blue_mask));
            }
        XDestroyImage(pixels);
        image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    }
    XCloseDisplay(display);
}

}  // namespace acceptance
