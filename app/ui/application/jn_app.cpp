/*
 * Provides the shared application base and its image variant. The constructor installs a dialog
 * prompt as the global prompt, and the destructor clears it only if it is still installed. OnInit
 * sets up the log, checks the system library, reads "--noversion" and then hands over to
 * OnAppInit. The image variant opens its file dialogs over the top window and registers image
 * handlers. Its tool bar item is routed to one handler for the whole process, which stores the
 * chosen mode and applies it through GetImageApp.
 */
#include "app/ui/application/jn_app.h"

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sysopt.h>

#include "app/core/application/platform.h"
#include "app/core/application/titles.h"
#include "app/core/help/browser.h"
#include "app/core/main_window/toolbar_mode.h"
#include "app/core/prompt/image_file_dialogs.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/front_log.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_format_registry.h"

namespace {

// Receives the "Toolbar" item's command; made once, kept for the process.
class ToolbarMenuHandler : public wxEvtHandler {
public:
    // The mode is stored before it is applied, so the next BuildToolbarMenu reads what the user
    // chose.
    void OnToggle(wxCommandEvent& event) {
        const int mode = event.IsChecked() ? kToolbarModeOnAgain : kToolbarModeNone;
        WriteStoredToolbarMode(mode);
        GetImageApp().SetToolbarMode(ToolbarStyleFlags(mode));
    }
};

ToolbarMenuHandler* toolbarMenuHandler = nullptr;

}  // namespace

jnApp::jnApp() : m_prompt(std::make_unique<DialogPrompt>()) { SetPrompt(m_prompt.get()); }

jnApp::~jnApp() {
    if (&GetPrompt() == m_prompt.get())
        SetPrompt(nullptr);
}

bool jnApp::OnInit() {
    // Keeps the toolkit from remapping the colours of tool bar bitmaps on Windows.
    wxSystemOptions::SetOption("msw.remap", 0);
    // SetActiveTarget returns the previous target, which is deleted here; the log keeps FrontLog
    // from then on.
    delete wxLog::SetActiveTarget(new FrontLog());
    CheckSystemLibraryVersion(0x0160);
    // Only the first argument counts, and its case is ignored.
    if (argc > 1 && argv[1].IsSameAs("--noversion", false))
        SetShowVersionInTitles(false);
    return OnAppInit();
}

wxString jnApp::GetTitle() const { return FormatProductTitle(GetProductName(), GetVersionText()); }

wxString jnApp::GetVersionText(const wxString& version) const {
    return FormatVersionText(version.empty() ? GetVersion() : version);
}

wxString jnApp::GetPlatformText() const { return ::GetPlatformText(); }

bool jnApp::IsSuiteMember() const {
    // This program belongs to no product family: its suite name is empty.
    const wxString suite = GetSuiteName();
    return !suite.empty() && suite.IsSameAs("Quorbel Suite", false);
}

void jnApp::CheckSystemLibraryVersion(unsigned minimum) {
    // Without a warning no box is shown.
    const auto warning = SystemLibraryWarning(QuerySystemLibraryVersion(), minimum);
    if (!warning)
        return;
    // Only Yes opens the download page; any other answer just goes on.
    if (GetPrompt().ShowMessage({*warning, "Message", wxYES_NO | wxCENTRE, nullptr}) == wxYES)
        OpenInBrowser(SystemLibraryDownloadPage());
}

jnImageApp::jnImageApp() = default;

jnImageApp::~jnImageApp() {
    // The handler is shared by every tool bar item, so it goes with the application; the pointer
    // is reset so a later BuildToolbarMenu makes a new one.
    delete toolbarMenuHandler;
    toolbarMenuHandler = nullptr;
}

bool jnImageApp::OpenImageFile(wxString& path) { return ChooseImageFile(GetTopWindow(), path); }

bool jnImageApp::SelectImageFiles(wxArrayString& paths) { return ChooseImageFiles(GetTopWindow(), paths); }

bool jnImageApp::SaveAsDialog(wxFileName& file, wxString& format) {
    return ChooseSaveImageFile(GetTopWindow(), file, format);
}

void jnImageApp::RegisterImageHandlers() {
    wxInitAllImageHandlers();
    RegisterFileFormats();
}

long jnImageApp::BuildToolbarMenu(wxMenu& viewMenu) {
    const int mode = ToolbarModeFromStored(ReadStoredToolbarMode());
    wxMenuItem* item = viewMenu.AppendCheckItem(wxID_ANY, Translate("Toolbar"));
    // The item is checked for every stored mode except none.
    item->Check(mode != kToolbarModeNone);
    if (!toolbarMenuHandler)
        toolbarMenuHandler = new ToolbarMenuHandler();
    // The item's id routes its command from the application object to the shared handler.
    Bind(wxEVT_MENU, &ToolbarMenuHandler::OnToggle, toolbarMenuHandler, item->GetId());
    return ToolbarStyleFlags(mode);
}

// Requires that the application object is a jnImageApp.
jnImageApp& GetImageApp() { return *static_cast<jnImageApp*>(wxTheApp); }
