#include "screenshot.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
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
    const wxPoint origin = window->GetScreenPosition();
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler());
    const wxString path = ScreenshotFolder() + "/" + name + ".png";
    return bitmap.SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}
