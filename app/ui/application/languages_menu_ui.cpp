/*
 * Joins the foundation's languages menu model to the toolkit. The model is built once with ids
 * reserved from the toolkit, and each call returns a fresh submenu showing it. The item commands
 * are bound once on the application object. The check mark is found again through the main frame's
 * menu bar each time, and teardown unbinds the commands, frees the ids and drops the model.
 */
#include "app/ui/application/languages_menu_ui.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "app/core/prompt/prompt_adapters.h"
#include "foundation/i18n/languages_menu.h"
#include "foundation/i18n/translate.h"

namespace {

// Finds the item in the menu bar of the main window, which owns the submenu, so that no pointer to a menu
// outlives it.
class MenuBarLanguagesView : public LanguagesMenuView {
public:
    void CheckItem(int id) override {
        // With no frame, no menu bar or no such item, nothing is checked.
        auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame);
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        if (wxMenuItem* item = bar ? bar->FindItem(id) : nullptr)
            item->Check(true);
    }
};

MenuBarLanguagesView g_languagesView;
bool g_commandsRouted = false;

void OnLanguageCommand(wxCommandEvent& event) {
    PromptMessageAdapter prompt;
    // Ids that the handler leaves alone go on to other handlers.
    if (!HandleLanguageMenuCommand(event.GetId(), prompt))
        event.Skip();
}

void RouteCommands(const LanguagesMenuModel& model) {
    // Binding only once keeps a second submenu from routing each command twice.
    if (g_commandsRouted)
        return;
    wxTheApp->Bind(wxEVT_MENU, &OnLanguageCommand, model.firstId, model.lastId);
    g_commandsRouted = true;
}

}  // namespace

wxMenu* CreateLanguagesMenu() {
    const int count = GetLanguagesMenuItemCount(0);
    // Later calls reuse the model and its ids.
    if (!GetLanguagesMenu())
        BuildLanguagesMenu(wxWindow::NewControlId(count), 0);
    const LanguagesMenuModel& model = *GetLanguagesMenu();
    auto* menu = new wxMenu();
    // The toolkit's ids are negative: the checked item is told by its id alone.
    for (const LanguageMenuItem& item : model.items)
        if (wxMenuItem* added = menu->AppendRadioItem(item.id, item.label); item.id == model.checkedId)
            added->Check();
    SetLanguagesMenuView(&g_languagesView);
    RouteCommands(model);
    return menu;
}

void DestroyLanguagesMenu() {
    // The ids are unreserved only while they are bound and the application still exists; the flag
    // and the model are dropped in every case.
    if (const LanguagesMenuModel* model = GetLanguagesMenu(); model && g_commandsRouted && wxTheApp) {
        wxTheApp->Unbind(wxEVT_MENU, &OnLanguageCommand, model->firstId, model->lastId);
        wxWindow::UnreserveControlId(model->firstId, GetLanguagesMenuItemCount(0));
    }
    g_commandsRouted = false;
    LanguagesMenuCleanup();
}

void LoadToolkitCatalog() {
    auto* translations = new wxTranslations();
    translations->SetLanguage(GetLanguageLocaleCode());
    translations->AddStdCatalog();
    // The toolkit takes the object and deletes the one it replaces.
    wxTranslations::Set(translations);
}
