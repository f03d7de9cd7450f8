#include "app/core/main_window/main_commands.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <wx/defs.h>

#include "app/core/main_window/command_ids.h"
#include "app/core/widgets/mnemonics.h"
#include "foundation/i18n/translate.h"
#include "foundation/i18n/translation_table.h"

namespace {

// Each letter is one item or tool, E enabled, - disabled: the File, Edit, Batch, View and Help menus in menu
// order (the File menu's two submenus among them), then the tools after the bar.
std::string ShownStates(const CommandContext& context) {
    std::map<int, bool> enabled;
    for (const CommandState& state : CommandStates(context))
        EXPECT_TRUE(enabled.emplace(state.id, state.enabled).second) << "two states for " << state.id;
    std::string shown;
    const auto letter = [&enabled, &shown](int id) {
        const auto found = enabled.find(id);
        EXPECT_NE(found, enabled.end()) << "no state for " << id;
        shown += found != enabled.end() && found->second ? 'E' : '-';
    };
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows()}) {
        for (const MainCommandRow& row : *rows)
            if (row.kind != MenuItemKind::kSeparator)
                letter(row.id);
        shown += ' ';
    }
    for (const BatchCommandRow& row : BatchMenuRows())
        if (row.kind != MenuItemKind::kSeparator)
            letter(kCmdFirstBatch + row.id);
    for (const auto* rows : {&ViewMenuRows(), &HelpMenuRows()}) {
        shown += ' ';
        for (const MainCommandRow& row : *rows)
            if (row.kind != MenuItemKind::kSeparator)
                letter(row.id);
    }
    shown += " |";
    for (const ToolRow& tool : ToolBarRows())
        if (tool.id != 0)
            letter(tool.id);
    return shown;
}

// Every item and tool against its rule, in every state of the batch, with Auto Preview on and off. The
// history can undo, not redo, and a selection is spanned: Undo and Crop show where one document is selected.
TEST(MainCommandsTest, EveryItemAndToolFollowsItsRule) {
    struct Case {
        const char* name;
        BatchState batch;
        const char* autoPreviewOn;
        const char* autoPreviewOff;
    };
    const Case cases[] = {
        {"no batch, no image",
         {false, false, 0, 0},
         "E-EEEE --------- EE---------- -E EEEE |E-E-EE",
         "E-EEEE --------- EE---------- -E EEEE |E-E-EE"},
        // The open image of normal mode joins no batch: no batch is shown to take it.
        {"no batch, image open",
         {false, true, 0, 1},
         "EEEEEE E-EEEEEEE EE---------- -E EEEE |EEE-EE",
         "EEEEEE E-EEEEEEE EE---------- EE EEEE |EEEEEE"},
        {"empty batch",
         {true, false, 0, 0},
         "E-EEEE --------- EEEEEEE----- -E EEEE |E-E-EE",
         "E-EEEE --------- EEEEEEE----- -E EEEE |E-E-EE"},
        {"batch, nothing selected",
         {true, false, 3, 0},
         "E-EEEE --------- EEEEEEE-E--E -E EEEE |E-E-EE",
         "E-EEEE --------- EEEEEEE-E--E -E EEEE |E-E-EE"},
        {"batch, one selected",
         {true, false, 3, 1},
         "EEEEEE E-EEEEEEE EEEEEEE-EEEE -E EEEE |EEE-EE",
         "EEEEEE E-EEEEEEE EEEEEEE-EEEE EE EEEE |EEEEEE"},
        {"batch, several selected",
         {true, false, 3, 2},
         "E-EEEE --------- EEEEEEE-EEEE -E EEEE |E-E-EE",
         "E-EEEE --------- EEEEEEE-EEEE -E EEEE |E-E-EE"},
        // The open image is the selection but no row: Select None and Remove Selected have nothing to act on.
        {"batch, image pending",
         {true, true, 3, 1},
         "EEEEEE E-EEEEEEE EEEEEEEEE--E -E EEEE |EEE-EE",
         "EEEEEE E-EEEEEEE EEEEEEEEE--E EE EEEE |EEEEEE"},
    };
    for (const Case& c : cases) {
        for (const bool autoPreview : {true, false}) {
            const CommandContext context{c.batch, autoPreview, true, false, true};
            EXPECT_EQ(ShownStates(context), autoPreview ? c.autoPreviewOn : c.autoPreviewOff)
                << c.name << (autoPreview ? ", Auto Preview on" : ", Auto Preview off");
        }
    }
}

// Undo, Redo and Crop of one selected document follow its history and the navigator's selection; with
// none or several selected every edit is off.
TEST(MainCommandsTest, EditItemsFollowTheSelection) {
    const struct {
        std::uint32_t selected;
        bool canUndo, canRedo, hasSelection;
        const char* expected;  // the Edit menu's letters
    } cases[] = {
        {0, true, true, true, "---------"},    {2, true, true, true, "---------"},
        {1, false, false, false, "--E-EEEEE"}, {1, true, false, true, "E-EEEEEEE"},
        {1, false, true, false, "-EE-EEEEE"},
    };
    for (const auto& c : cases) {
        const CommandContext context{{true, false, 3, c.selected}, true, c.canUndo, c.canRedo, c.hasSelection};
        EXPECT_EQ(ShownStates(context).substr(7, 9), c.expected) << c.selected;
    }
}

// A command runs through its row only while its rule allows it.
TEST(MainCommandsTest, ACommandRunsOnlyWhileItsRuleAllowsIt) {
    class Recorder : public MainCommandHandler {
    public:
        void OpenImageFile() override { ran.push_back("open"); }
        void ResizeAndSave() override { ran.push_back("resize"); }
        void OpenExample() override { ran.push_back("example"); }
        void Quit() override { ran.push_back("quit"); }
        void Undo() override { ran.push_back("undo"); }
        void Redo() override { ran.push_back("redo"); }
        void ChooseSelectionTool() override { ran.push_back("select"); }
        void Crop() override { ran.push_back("crop"); }
        void FlipHorizontal() override { ran.push_back("flip horizontal"); }
        void FlipVertical() override { ran.push_back("flip vertical"); }
        void RotateLeft() override { ran.push_back("rotate left"); }
        void RotateRight() override { ran.push_back("rotate right"); }
        void ResetImage() override { ran.push_back("reset"); }
        void Preview() override { ran.push_back("preview"); }
        void SwitchAutoPreview() override { ran.push_back("auto preview"); }
        void ShowHelpPages() override { ran.push_back("help"); }
        void CheckForUpdates() override { ran.push_back("updates"); }
        void OpenSupport() override { ran.push_back("support"); }
        void ShowAbout() override { ran.push_back("about"); }
        std::vector<std::string> ran;
    } recorder;
    const CommandContext none{{true, false, 3, 0}, false, false, false, false};
    const CommandContext one{{true, false, 3, 1}, false, false, false, false};
    for (const int id : {int{wxID_SAVEAS}, int{kCmdRotateRight}, int{kCmdPreview}, int{wxID_OPEN}}) {
        ASSERT_NE(FindMainCommand(id), nullptr) << id;
        FindMainCommand(id)->Run(recorder, none);
    }
    EXPECT_EQ(recorder.ran, std::vector<std::string>{"open"});
    recorder.ran.clear();
    for (const int id : {int{wxID_SAVEAS}, int{kCmdRotateRight}, int{kCmdPreview}, int{wxID_UNDO}})
        FindMainCommand(id)->Run(recorder, one);
    EXPECT_EQ(recorder.ran, (std::vector<std::string>{"resize", "rotate right", "preview"}));
    EXPECT_EQ(FindMainCommand(kCmdFirstBatch), nullptr) << "the Batch menu's commands are the batch panel's";
}

// Each command has a handler of its own: no row runs another row's command.
TEST(MainCommandsTest, EveryCommandHasAHandlerOfItsOwn) {
    std::vector<void (MainCommandHandler::*)()> handlers;
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        for (const MainCommandRow& row : *rows) {
            if (row.kind == MenuItemKind::kSeparator || row.kind == MenuItemKind::kSubmenu)
                continue;
            ASSERT_NE(row.handler, nullptr) << row.id;
            for (const auto handler : handlers)
                EXPECT_FALSE(handler == row.handler) << row.id;
            handlers.push_back(row.handler);
            EXPECT_EQ(FindMainCommand(row.id), &row);
        }
    }
}

TEST(MainCommandsTest, EveryLabelAndHelpIsATranslationKey) {
    const auto isKey = [](const char* text) {
        return FindTranslationKey(text, kTranslationTable.texts, static_cast<int>(kTranslationTable.keyCount)) >= 0;
    };
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        for (const MainCommandRow& row : *rows) {
            if (row.label) {
                EXPECT_TRUE(isKey(row.label)) << row.label;
            }
            if (row.help) {
                EXPECT_TRUE(isKey(row.help)) << row.help;
            }
        }
    }
    for (const ToolRow& tool : ToolBarRows()) {
        if (tool.label) {
            EXPECT_TRUE(isKey(tool.label)) << tool.label;
        }
        if (tool.help) {
            EXPECT_TRUE(isKey(tool.help)) << tool.help;
        }
    }
}

TEST(MainCommandsTest, SashLeavesTheBatchPanelItsMinimum) {
    EXPECT_EQ(BatchSashPosition(700, 150), 550);
    EXPECT_EQ(BatchSashPosition(100, 150), 0);
    EXPECT_EQ(BatchSashPosition(0, 150), 0);
}

TEST(MainCommandsTest, GaugeTakesTheFractionOfItsRange) {
    EXPECT_EQ(GaugeValue(0.5), 500);
    EXPECT_EQ(GaugeValue(1.0), 1000);
    EXPECT_EQ(GaugeValue(0.0), 0);
    EXPECT_EQ(GaugeValue(0.2345), 234);
}

// In every language each title of the menu bar and each item of the command menus gets a letter of its own
// in its menu, its shortcut kept; in Japanese, Korean and Chinese no label changes, as in the dialogs.
TEST(MainCommandsTest, EveryLanguageGivesEachMenuLabelALetterOfItsOwn) {
    std::vector<std::vector<wxString>> englishMenus = {{"File", "Edit", "Batch", "Options", "View", "Help"}};
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        englishMenus.emplace_back();
        for (const MainCommandRow& row : *rows)
            if (row.label)
                englishMenus.back().push_back(wxString(row.label) + (row.accelerator ? row.accelerator : ""));
    }
    for (int language = 0; language < GetLanguageCount(); ++language) {
        const bool complex = LanguageNeedsComplexScript(language);
        for (const std::vector<wxString>& english : englishMenus) {
            std::vector<wxString> labels;
            for (const wxString& label : english)
                labels.push_back(TranslateTo(label.BeforeFirst('\t'), language) +
                                 (label.Contains("\t") ? "\t" + label.AfterFirst('\t') : wxString()));
            const std::vector<wxString> translated = labels;
            const wxString letters = AssignMnemonics(labels, wxString(), complex);
            if (complex) {
                EXPECT_EQ(labels, translated) << GetLanguageLocaleCode(language);
                continue;
            }
            EXPECT_EQ(letters.length(), labels.size()) << GetLanguageLocaleCode(language) << ": " << english[0];
            EXPECT_EQ(std::set<wxUniChar>(letters.begin(), letters.end()).size(), letters.length()) << letters;
            for (size_t i = 0; i < labels.size(); ++i) {
                wxString plain = labels[i];
                plain.Replace("&", "", false);
                EXPECT_EQ(plain, translated[i]) << "only the '&' is added";
            }
        }
    }
}

}  // namespace
