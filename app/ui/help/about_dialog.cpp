#include "app/ui/help/about_dialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/fs_mem.h>
#include <wx/html/htmlwin.h>
#include <wx/html/winpars.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/core/application/product_table.h"
#include "app/core/help/browser.h"
#include "app/core/updates/service_address.h"
#include "app/core/widgets/picture_blocks.h"
#include "app/core/widgets/picture_image.h"
#include "foundation/i18n/translate.h"

namespace {

// A place where a line may break, though no space is there: the window itself breaks lines only at spaces.
class LineBreakChanceCell : public wxHtmlCell {
public:
    // Without width and height a cell counts as formatting, before which no line breaks.
    bool IsLinebreakAllowed() const override { return true; }
};

// The tag of kLineBreakChance.
class LineBreakChanceTag : public wxHtmlWinTagHandler {
public:
    wxString GetSupportedTags() override { return "WBR"; }
    bool HandleTag(const wxHtmlTag&) override {
        m_WParser->GetContainer()->InsertCell(new LineBreakChanceCell());
        return false;
    }
};

// The page's links open in the browser instead of replacing the page.
class AboutHtmlWindow : public wxHtmlWindow {
public:
    explicit AboutHtmlWindow(wxWindow* parent) : wxHtmlWindow(parent, wxID_ANY) {
        GetParser()->AddTagHandler(new LineBreakChanceTag());
    }

    void OnLinkClicked(const wxHtmlLinkInfo& link) override { OpenInBrowser(link.GetHref()); }
};

// The toolkit's file system knows the memory handler once per process.
void RegisterMemoryFileSystemOnce() {
    static bool registered = false;
    if (!registered) {
        wxFileSystem::AddHandler(new wxMemoryFSHandler());
        registered = true;
    }
}

wxImage AboutLogo() { return ImageFromMemory(kAboutLogoPicture, wxBITMAP_TYPE_PNG); }

}  // namespace

AboutDialog::AboutDialog(wxWindow* parent, const wxString& product, const wxString& version, std::uint32_t notices)
    : wxDialog(parent, wxID_ANY, AboutBoxTitle(product, version), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog") {
    const wxImage logo = AboutLogo();
    RegisterMemoryFileSystemOnce();
    if (logo.IsOk()) {
        wxMemoryFSHandler::AddFile(kAboutLogoName, logo, wxBITMAP_TYPE_PNG);
        m_logoRegistered = true;
    }

    const wxString serviceAddress = ReadServiceAddress();
    AboutPageContent content;
    content.background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    content.product = product;
    content.version = version;
    content.buildDate = GetBuildDate();
    if (!serviceAddress.empty()) {
        content.siteAddress = ServiceSiteAddress(serviceAddress);
        content.supportAddress = ServicePageAddress(serviceAddress, "visit.php?page=support");
    }
    content.notices = notices;

    m_page = new AboutHtmlWindow(this);
    m_page->SetPage(BuildAboutPage(content));
    // Wide enough for the notices' lines, tall enough for the logo and the first of them.
    const wxSize logoSize = logo.IsOk() ? logo.GetSize() : wxSize();
    const wxSize readable = FromDIP(wxSize(440, 520));
    m_page->SetMinSize(wxSize(std::max(readable.x, logoSize.x * 11 / 10), std::max(readable.y, logoSize.y * 2)));

    auto* close = new wxButton(this, wxID_CANCEL, Translate("Close"));
    close->SetDefault();
    SetEscapeId(wxID_CANCEL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_page, wxSizerFlags(1).Expand());
    column->AddSpacer(FromDIP(10));
    column->Add(close, wxSizerFlags().Center());
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(10)));
    SetSizerAndFit(outer);
    CentreOnParent();
}

AboutDialog::~AboutDialog() {
    if (m_logoRegistered)
        wxMemoryFSHandler::RemoveFile(kAboutLogoName);
}

void ShowAboutBox(wxWindow* parent, const wxString& product, const wxString& version, std::uint32_t notices) {
    AboutDialog dialog(parent, product, version, notices);
    dialog.ShowModal();
}
