#include "screenshot.h"

#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/window.h>

#include "event_pump.h"

wxString ScreenshotFolder() {
    const wxString folder = ORVALE_SCREENSHOT_DIR;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder;
}

wxString SaveScreenshot(wxWindow* window, const wxString& name) {
    window->Raise();
    SettleWindow(window);
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size);
    {
        // Read from the window itself: under GTK 3 a screen context keeps showing what the screen held when
        // it was first read, so every later screenshot of the process would be stale.
        wxWindowDC source(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler());
    const wxString path = ScreenshotFolder() + "/" + name + ".png";
    return bitmap.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}
