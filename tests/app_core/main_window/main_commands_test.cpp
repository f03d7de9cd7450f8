#include "app/core/main_window/main_commands.h"

#include <gtest/gtest.h>
#include <set>

#include "app/core/widgets/mnemonics.h"
#include "documents/view_update_hint.h"
#include "foundation/i18n/translate.h"
#include "foundation/i18n/translation_table.h"

namespace {

TEST(MainCommandsTest, EditItemsFollowTheSelection) {
    const struct {
        std::uint32_t selected;
        bool canUndo, canRedo, hasSelection;
        EditMenuState expected;
    } cases[] = {
        {0, true, true, true, {false, false, false, false, false}},
        {2, true, true, true, {false, false, false, false, false}},
        {1, false, false, false, {false, false, true, false, true}},
        {1, true, false, true, {true, false, true, true, true}},
        {1, false, true, false, {false, true, true, false, true}},
    };
    for (const auto& c : cases) {
        const EditMenuState state = ComputeEditMenuState(c.selected, c.canUndo, c.canRedo, c.hasSelection);
        EXPECT_EQ(state.undo, c.expected.undo) << c.selected;
        EXPECT_EQ(state.redo, c.expected.redo) << c.selected;
        EXPECT_EQ(state.select, c.expected.select) << c.selected;
        EXPECT_EQ(state.crop, c.expected.crop) << c.selected;
        EXPECT_EQ(state.transform, c.expected.transform) << c.selected;
    }
}

TEST(MainCommandsTest, ResizeAndPreviewFollowTheSelection) {
    struct Case {
        std::uint32_t count;
        bool autoPreview;
        bool resize;
        bool preview;
    };
    const Case cases[] = {
        {0, true, false, false}, {0, false, false, false}, {2, false, false, false},
        {1, true, true, false},  {1, false, true, true},
    };
    for (const Case& c : cases) {
        const FrameCommandStates states = ComputeFrameCommandStates(c.count, c.autoPreview);
        EXPECT_EQ(states.resize, c.resize) << c.count << c.autoPreview;
        EXPECT_EQ(states.preview, c.preview) << c.count << c.autoPreview;
    }
}

TEST(MainCommandsTest, OnlyEditStateHintsUpdateTheCommands) {
    EXPECT_TRUE(HintUpdatesFrameCommands(nullptr));
    const ViewUpdateHint everything(kHintEverything);
    EXPECT_TRUE(HintUpdatesFrameCommands(&everything));
    const ViewUpdateHint edit(kHintEditState | kHintPreviewStale);
    EXPECT_TRUE(HintUpdatesFrameCommands(&edit));
    const ViewUpdateHint size(kHintOutputSize);
    EXPECT_FALSE(HintUpdatesFrameCommands(&size));
}

TEST(MainCommandsTest, EveryLabelAndHelpIsATranslationKey) {
    const auto isKey = [](const char* text) {
        return FindTranslationKey(text, kTranslationTable.texts, static_cast<int>(kTranslationTable.keyCount)) >= 0;
    };
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        for (const MenuRow& row : *rows) {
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
        for (const MenuRow& row : *rows)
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
