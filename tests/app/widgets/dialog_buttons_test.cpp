// Every button of the program's own dialogs and questions carries the program's translated label. A button
// that GTK draws from its stock items shows the system's language, not the one chosen in the program.
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <wx/button.h>
#include <wx/msgdlg.h>

#include "app/ui/application/languages_menu_ui.h"
#include "app/ui/batch/global_batch_settings_dialog.h"
#include "app/ui/help/about_dialog.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "app/ui/updates/update_message_dialog.h"
#include "foundation/i18n/translate.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/drawn_label.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/screenshot.h"

namespace {

int LanguageOf(const char* locale) {
    for (int language = 0; language < GetLanguageCount(); ++language)
        if (wxString(GetLanguageLocaleCode(language)) == locale)
            return language;
    return -1;
}

void CollectButtons(wxWindow* window, std::vector<wxButton*>& buttons) {
    for (wxWindow* child : window->GetChildren()) {
        CollectButtons(child, buttons);
        if (auto* button = dynamic_cast<wxButton*>(child))
            buttons.push_back(button);
    }
}

class DialogButtonsTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_previous = GetCurrentLanguage();
        const int language = LanguageOf(GetParam());
        ASSERT_GE(language, 0);
        SetCurrentLanguage(language);
        // As the program does: the toolkit's stock labels then match the program's in some languages.
        LoadToolkitCatalog();
    }
    void TearDown() override {
        SetCurrentLanguage(m_previous);
        LoadToolkitCatalog();
    }

    // Every button shows the label the program gave it, drawn by GTK as given. In Russian no English
    // word is left on a button.
    void ExpectOwnLabels(wxDialog* dialog) {
        std::vector<wxButton*> buttons;
        CollectButtons(dialog, buttons);
        EXPECT_FALSE(buttons.empty()) << dialog->GetTitle();
        for (wxButton* button : buttons) {
            const DrawnLabel drawn = GetDrawnLabel(button);
            EXPECT_FALSE(drawn.stock) << dialog->GetTitle() << ": " << drawn.text;
            wxString shown = drawn.text;
            shown.Replace("_", "");
            EXPECT_EQ(shown, button->GetLabelText()) << dialog->GetTitle();
            if (wxString(GetParam()) == "ru_RU") {
                EXPECT_FALSE(button->GetLabelText().IsAscii()) << dialog->GetTitle() << ": " << shown;
            }
        }
    }

    // Runs the question with the dialog handed to check instead of being shown.
    void CheckModal(const std::function<void()>& ask, const std::function<void(wxDialog*)>& check) {
        ScopedDialogHandler handler([&](wxDialog* dialog) {
            check(dialog);
            return static_cast<int>(wxID_CANCEL);
        });
        ask();
        EXPECT_EQ(handler.Count(), 1);
    }

    int m_previous = 0;
};

TEST_P(DialogButtonsTest, TheProgramsDialogsShowItsOwnLabels) {
    GlobalBatchSettingsDialog settings("/tmp", "png", 0, false);
    ExpectOwnLabels(&settings);
    settings.Show();
    SettleWindow(&settings);
    SaveScreenshot(&settings, wxString("batch_settings_dialog_") + GetParam());
    settings.Hide();
    UpdateMessageDialog update(nullptr, "An update", "Details");
    ExpectOwnLabels(&update);
    AboutDialog about(nullptr, "Orvale Professional", "1.2.8", 0);
    ExpectOwnLabels(&about);
}

TEST_P(DialogButtonsTest, TheQuestionsShowTheProgramsLabels) {
    DialogPrompt prompt;
    wxString value;
    CheckModal(
        [&] {
            prompt.EnterText({"Name", "Preset", "x", nullptr}, value);
        },
        [&](wxDialog* dialog) { ExpectOwnLabels(dialog); });
    CheckModal(
        [&] {
            prompt.ShowLists({"Caption", "First", {"a.png"}, "Second", {"b.png"}, nullptr});
        },
        [&](wxDialog* dialog) { ExpectOwnLabels(dialog); });

    const long styles[] = {wxYES_NO, wxYES_NO | wxCANCEL, wxOK, wxOK | wxCANCEL};
    for (const long style : styles) {
        CheckModal(
            [&] {
                prompt.ShowMessage({"Are you sure you want to abort?", "Caption", style, nullptr});
            },
            [&](wxDialog* dialog) {
                auto* message = dynamic_cast<wxMessageDialog*>(dialog);
                ASSERT_NE(message, nullptr);
                EXPECT_EQ(message->GetYesLabel(), Translate("Yes"));
                EXPECT_EQ(message->GetNoLabel(), Translate("No"));
                EXPECT_EQ(message->GetOKLabel(), Translate("OK"));
                EXPECT_EQ(message->GetCancelLabel(), Translate("Cancel"));
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogButtonsTest, testing::Values("de_DE", "ru_RU"));

}  // namespace
