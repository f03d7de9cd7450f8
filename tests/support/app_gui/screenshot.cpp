/*
 * Turns what the X server shows of a window into a wxImage and saves it as a PNG. SaveScreenshot
 * raises and settles the window, then CaptureStillWindow reads the window's screen area over and
 * over through CaptureScreen until the picture stops changing. SamePixels decides whether two
 * reads differ. Only after that does it write the PNG into the folder that ScreenshotFolder makes.
 */
#include "screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "event_pump.h"

namespace {

// The toolkit's own animations (a check box changing state) end well within this.
constexpr std::chrono::milliseconds kStillFor{150};

// Compares only the RGB bytes, three per pixel. A read that failed never counts as the same, so it
// restarts the wait for stillness.
bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// The window's picture once it has stopped changing for a while (or the last one read by the deadline).
wxImage CaptureStillWindow(wxWindow* window) {
    // The window's whole size placed at its position on the screen, so CaptureScreen reads
    // root-window pixels at those coordinates.
    const wxRect area(window->GetScreenPosition(), window->GetSize());
    wxImage picture = CaptureScreen(area);
    auto stillSince = std::chrono::steady_clock::now();
    // Each check reads the screen again, and any change restarts the 150 ms count; if PumpUntil's
    // deadline passes first, the last picture read is kept.
    PumpUntil([&] {
        wxImage next = CaptureScreen(area);
        if (!SamePixels(next, picture)) {
            picture = next;
            stillSince = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - stillSince >= kStillFor;
    });
    return picture;
}

}  // namespace

wxImage CaptureScreen(const wxRect& area) {
    Display* display = wxGetX11Display();
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y, unsigned(area.width),
                               unsigned(area.height), AllPlanes, ZPixmap);
    // Null when the server gives back no image, for example for an area outside the screen.
    if (!pixels)
        return wxImage();
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        // Masks the channel's bits out of the pixel and shifts them down to bit 0: with a mask of
        // 0xFF00, pixel 0x123456 gives 0x34; a zero mask gives 0.
        return static_cast<unsigned char>(mask ? (pixel & mask) >> __builtin_ctzl(mask) : 0);
    };
    wxImage image(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.SetRGB(x, y, channel(pixel, pixels->red_mask), channel(pixel, pixels->green_mask),
                         channel(pixel, pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return image;
}

wxString ScreenshotFolder() {
    const wxString folder = ORVALE_SCREENSHOT_DIR;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder;
}

wxString SaveScreenshot(wxWindow* window, const wxString& name) {
    window->Raise();
    SettleWindow(window);
    const wxImage picture = CaptureStillWindow(window);
    // The PNG handler is added once per process; later calls find it already there.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler());
    const wxString path = ScreenshotFolder() + "/" + name + ".png";
    // An empty path tells the caller that either the capture or the writing failed.
    return picture.IsOk() && picture.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}
