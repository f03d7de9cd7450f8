/*
 * Keeps one Languages menu model and an optional view in function-local static state.
 * BuildLanguagesMenu creates the model once and checks the current language's item.
 * CheckLanguageMenuItem and HandleLanguageMenuCommand then update checkedId, and the former also
 * tells the view. CheckItemId alone assumes a model, and is reached only after that check.
 */
#include "foundation/i18n/languages_menu.h"

#include <memory>

#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/translate.h"

namespace {

struct MenuState {
    std::unique_ptr<LanguagesMenuModel> model;
    LanguagesMenuView* view = nullptr;
};

MenuState& Menu() {
    static MenuState state;
    return state;
}

void CheckItemId(int id) {
    MenuState& menu = Menu();
    menu.model->checkedId = id;
    if (menu.view != nullptr)
        menu.view->CheckItem(id);
}

}  // namespace

int GetLanguagesMenuItemCount(int maxCount) {
    const int count = GetLanguageCount();
    // A maxCount of 0 or less, or one not below the language count, means all: with 5 languages, 3
    // gives 3, and 0 or 7 gives 5.
    return maxCount > 0 && maxCount < count ? maxCount : count;
}

bool BuildLanguagesMenu(int firstId, int maxCount) {
    MenuState& menu = Menu();
    if (menu.model)
        return false;
    auto model = std::make_unique<LanguagesMenuModel>();
    model->title = Translate("Languages");
    const int count = GetLanguagesMenuItemCount(maxCount);
    for (int language = 0; language < count; ++language)
        model->items.push_back({firstId + language, language, GetLanguageDisplayName(language)});
    model->firstId = firstId;
    // With no languages, lastId is firstId - 1, so no command id falls in the range.
    model->lastId = firstId + count - 1;
    menu.model = std::move(model);
    CheckLanguageMenuItem(-1);
    return true;
}

const LanguagesMenuModel* GetLanguagesMenu() { return Menu().model.get(); }

void SetLanguagesMenuView(LanguagesMenuView* view) { Menu().view = view; }

void CheckLanguageMenuItem(int language) {
    const LanguagesMenuModel* model = Menu().model.get();
    if (language == -1)
        language = GetCurrentLanguage();
    if (model == nullptr || language < 0 || language >= static_cast<int>(model->items.size()))
        return;
    CheckItemId(model->items[language].id);
}

bool HandleLanguageMenuCommand(int id, MessagePrompt& prompt) {
    const LanguagesMenuModel* model = Menu().model.get();
    if (model == nullptr || id < model->firstId || id > model->lastId)
        return false;
    // Ids run contiguously from firstId in language order, so the offset is the language index.
    const int language = id - model->firstId;
    // The toolkit checks a chosen radio item itself; the model follows it.
    Menu().model->checkedId = id;
    ChangeLanguage(GetLanguageLocaleCode(language), prompt);
    return true;
}

void LanguagesMenuCleanup() { Menu() = MenuState(); }
