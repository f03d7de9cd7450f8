// The model of the Languages submenu: one radio item per language, labelled with the language's own
// name, the current language checked. The foundation builds no windows: the application makes the
// wxMenu from this model (inserted first in its menu under the title), shows the check mark through a
// LanguagesMenuView, and passes the menu commands of the items' ids to HandleLanguageMenuCommand.
//
// Main thread only. The model is built once and lives until LanguagesMenuCleanup.
#pragma once

#include <vector>
#include <wx/string.h>

class MessagePrompt;

struct LanguageMenuItem {
    int id;  // command id
    int language;  // language index
    wxString label;  // GetLanguageDisplayName of the language
};

struct LanguagesMenuModel {
    wxString title;  // Translate("Languages")
    int firstId = 0;  // ids of the first and last items (items are contiguous)
    int lastId = -1;
    std::vector<LanguageMenuItem> items;  // by language index
    int checkedId = -1;  // id of the checked item; -1 when none
};

// What the application's menu does for the model: move the check mark to an item.
class LanguagesMenuView {
public:
    virtual ~LanguagesMenuView() = default;
    virtual void CheckItem(int id) = 0;
};

// Number of items of the menu with at most maxCount languages (0 = all): the number of contiguous
// command ids the application reserves for it.
int GetLanguagesMenuItemCount(int maxCount);

// Builds the model once: items with ids firstId upward, at most maxCount of them (0 = all), the
// current language's item checked. Returns false and changes nothing when it is already built.
bool BuildLanguagesMenu(int firstId, int maxCount);

// The model; nullptr before BuildLanguagesMenu.
const LanguagesMenuModel* GetLanguagesMenu();

// The view that follows the check mark (nullptr: none). Not owned.
void SetLanguagesMenuView(LanguagesMenuView* view);

// Checks the item of a language (-1: the current language); nothing when the language has no item.
void CheckLanguageMenuItem(int language);

// A menu command: when id is one of the items, the item is checked and ChangeLanguage is called
// with its language's locale code (asking through prompt); returns whether id was an item.
bool HandleLanguageMenuCommand(int id, MessagePrompt& prompt);

// Drops the model and the view (program exit, tests).
void LanguagesMenuCleanup();
