// The Help menu's about box: one HTML page built in memory, with the logo served from the toolkit's
// in-memory file system while the box is shown.
#pragma once

#include <cstdint>
#include <wx/dialog.h>

#include "app/core/help/about_page.h"

class wxHtmlWindow;

class AboutDialog : public wxDialog {
public:
    // notices: AboutNotice bits.
    AboutDialog(wxWindow* parent, const wxString& product, const wxString& version, std::uint32_t notices);
    ~AboutDialog() override;

    wxHtmlWindow* GetPageWindow() const { return m_page; }

private:
    wxHtmlWindow* m_page = nullptr;
    bool m_logoRegistered = false;
};

// Shows the about box modally; "about.png" is gone from the in-memory file system afterwards.
void ShowAboutBox(wxWindow* parent, const wxString& product, const wxString& version,
                  std::uint32_t notices = kAboutNoticeJpeg | kAboutNoticeTiff);
