// The resize-method view's logic over real documents: the page it shows for the selection, edits of
// settings and presets, methods chosen, and custom presets kept in the preference file.
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/log.h>

#include "app/core/method/method_view_model.h"
#include "documents/view_update_hint.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "support/app_core/panel_batch.h"
#include "support/app_core/scripted_prompt.h"

namespace {

using Value = SettingValue;

// Corvane's settings, in order.
enum CorvaneSetting { kUsm = 0, kIntensity = 1, kRadius = 2, kFineTuning = 3, kDetail = 4, kAntiAlias = 7 };

// A model over the plain setting values a window's widgets would be.
struct ModelUnderTest {
    // Makes one heap Value per setting of every page and gives the model raw pointers to them. The
    // unique_ptrs in widgets keep those values alive.
    explicit ModelUnderTest(RecordingView& view) : model(view) {
        for (int page = 0; page < model.GetPageCount(); ++page) {
            std::vector<Value*> pointers;
            for (std::size_t k = 0; k < ResizeMethod::GetSettingInfos(page).size(); ++k) {
                widgets.push_back(std::make_unique<Value>());
                pointers.push_back(widgets.back().get());
            }
            model.SetPageWidgets(page, pointers);
        }
        // The lambda captures this, so forward must be cleared before this object dies, as
        // TearDown and the Lanczos test do. Until then, each hint the view receives reaches the
        // model as a document update would.
        view.forward = [this](const wxObject* hint) { model.HandleUpdate(hint); };
    }

    // Reads through the model's own page pointers, so a test sees exactly what SetPageWidgets
    // handed the model.
    Value& Widget(int page, int setting) const { return *model.GetPageWidgets(page)[setting]; }

    // Declared before model, so it is destroyed after it; the model's pointers stay valid for its
    // whole life.
    std::vector<std::unique_ptr<Value>> widgets;
    MethodViewModel model;
};

// Linear search by display name. A missing name records a non-fatal failure and returns -1.
int PageNamed(const char* displayName) {
    for (int i = 0; i < GetMethodCount(); ++i)
        if (GetRegisteredMethod(i).GetDisplayName() == displayName)
            return i;
    ADD_FAILURE() << displayName;
    return -1;
}

// The stored presets: one group each, holding its settings string.
int CountStoredPresets(const std::string& text) {
    // Each stored preset group has one line starting "Settings=". Resuming at at + 1 moves past
    // the hit just counted, so no match is counted twice.
    int count = 0;
    for (std::size_t at = text.find("\nSettings="); at != std::string::npos; at = text.find("\nSettings=", at + 1))
        ++count;
    return count;
}

// Each test gets a fresh ModelUnderTest on the base fixture's own view. m_corvane records the
// default method's page, which the CorvaneSetting indices address.
class MethodViewModelTest : public PanelModelTest {
protected:
    void SetUp() override {
        PanelModelTest::SetUp();
        m_tested = std::make_unique<ModelUnderTest>(OwnView());
        m_corvane = GetDefaultMethodIndex();
    }
    void TearDown() override {
        // Forward is cleared before the model is reset, so no hint sent during teardown reaches a
        // destroyed model.
        OwnView().forward = nullptr;
        m_tested.reset();
        PanelModelTest::TearDown();
    }

    MethodViewModel& Model() { return m_tested->model; }
    Value& Widget(int setting) { return m_tested->Widget(m_corvane, setting); }
    // Index of the final preset, which the test expects to be "Custom-made". With N presets it is
    // N - 1.
    int LastPreset(int page) const { return static_cast<int>(ResizeMethod::GetPresets(page).size()) - 1; }

    std::unique_ptr<ModelUnderTest> m_tested;
    int m_corvane = -1;
};

TEST_F(MethodViewModelTest, ANewViewShowsTheDefaultMethodsFirstPreset) {
    EXPECT_EQ(Model().GetCurrentPage(), m_corvane);
    EXPECT_FALSE(Model().AreDetailsShown());
    const std::vector<wxString> names = Model().GetPresetNames(m_corvane);
    EXPECT_EQ(names.front(), "Generic *");
    EXPECT_EQ(names.back(), "Custom-made");
    EXPECT_EQ(Widget(kRadius).GetValue(), 2.5f);
    EXPECT_EQ(Widget(kRadius).GetDefinedState(), Value::kOn);

    Model().ToggleDetails();
    EXPECT_TRUE(Model().AreDetailsShown());
    EXPECT_NE(ReadText(ProductFile()).find("ViewDetails=1"), std::string::npos);
    // A second model on the same view reads the details flag back from the preference file rather
    // than sharing the first model's state.
    ModelUnderTest again(OwnView());
    EXPECT_TRUE(again.model.AreDetailsShown());
}

// Radius is 2.5 in a and 3.0 in b, so its widget shows kMixed while the agreeing settings show
// kOn. No preset matches mixed values, so the selection falls on the last one.
TEST_F(MethodViewModelTest, SettingsTheDocumentsDisagreeOnShowMixed) {
    ImageDoc& a = AddGreyImage("a.tga", 20, 20);
    ImageDoc& b = AddGreyImage("b.tga", 20, 20);
    b.GetMethod()->GetValueAt(kRadius)->SetValue(3.0f);
    Select({&a, &b});
    Model().ShowSelection(0);
    EXPECT_EQ(Widget(kRadius).GetDefinedState(), Value::kMixed);
    EXPECT_EQ(Widget(kIntensity).GetDefinedState(), Value::kOn);
    EXPECT_EQ(Widget(kUsm).GetDefinedState(), Value::kOn);
    EXPECT_EQ(Model().GetPresetSelection(m_corvane), LastPreset(m_corvane));
    EXPECT_TRUE(OtherView().updates.empty());  // showing is no change

    // Unsharp masking on in one of the two: the switch is undetermined, its group disabled.
    b.GetMethod()->GetValueAt(kRadius)->SetValue(2.5f);
    // Turning off b's switch and its two dependent settings makes b's group disabled while a's
    // stays on.
    b.GetMethod()->GetValueAt(kUsm)->Set(Value::kOff, 0.0f);
    b.GetMethod()->GetValueAt(kIntensity)->SetDefined(Value::kOff);
    b.GetMethod()->GetValueAt(kRadius)->SetDefined(Value::kOff);
    // Re-reads the selection as a document change would.
    Model().HandleUpdate(nullptr);
    // The switch itself differs between the documents, so it is kMixed. Its dependents show kOff,
    // while detail, in another group, keeps kOn.
    EXPECT_EQ(Widget(kUsm).GetDefinedState(), Value::kMixed);
    EXPECT_EQ(Widget(kIntensity).GetDefinedState(), Value::kOff);
    EXPECT_EQ(Widget(kRadius).GetDefinedState(), Value::kOff);
    EXPECT_EQ(Widget(kDetail).GetDefinedState(), Value::kOn);  // another group
}

// The documents have different methods, so no page is current (-1) but the panel stays enabled. An
// empty selection disables the panel.
TEST_F(MethodViewModelTest, WhatIsShownFollowsTheSelection) {
    ImageDoc& a = AddGreyImage("a.tga", 20, 20);
    ImageDoc& b = AddGreyImage("b.tga", 20, 20);
    b.SetMethodByIndex(PageNamed("Lanczos"));
    Select({&a, &b});
    Model().ShowSelection(0);
    EXPECT_EQ(Model().GetCurrentPage(), -1);
    EXPECT_TRUE(Model().IsPanelEnabled());

    Select({});
    // Clears the modified flag, so the later check can show that ChoosePreset on an empty
    // selection changed nothing.
    Batch().Modify(false);
    Model().ShowSelection(0);
    EXPECT_FALSE(Model().IsPanelEnabled());
    // With nothing selected, choosing a preset must send no update and leave the batch unmodified.
    Model().ChoosePreset(m_corvane, 1, 0);
    EXPECT_TRUE(OtherView().updates.empty());
    EXPECT_FALSE(Batch().IsModified());

    Select({&b});
    Model().ShowSelection(0);
    EXPECT_TRUE(Model().IsPanelEnabled());
    EXPECT_EQ(Model().GetCurrentPage(), PageNamed("Lanczos"));
}

TEST_F(MethodViewModelTest, AChosenMethodGoesToEverySelectedDocumentWithThePagesValues) {
    ImageDoc* docs[] = {&AddGreyImage("a.tga", 20, 20), &AddGreyImage("b.tga", 20, 20), &AddGreyImage("c.tga", 20, 20)};
    Select({docs[0], docs[1], docs[2]});
    const int lanczos = PageNamed("Lanczos");
    // The page's widget values, not a preset, are what ChooseMethod copies into each document.
    m_tested->Widget(lanczos, kRadius).Set(Value::kOn, 4.0f);
    // The second argument, 0x99, is expected to arrive unchanged as the value of the last update
    // hint.
    Model().ChooseMethod(lanczos, 0x99);
    for (ImageDoc* doc : docs) {
        const ResizeMethod& method = *doc->GetMethod();
        EXPECT_EQ(method.GetMethodIndex(), lanczos);
        EXPECT_EQ(method.GetValue(kRadius), 4.0f);
        EXPECT_EQ(method.GetValueAt(kRadius)->GetDefinedState(), Value::kOn);
    }
    EXPECT_EQ(Model().GetCurrentPage(), lanczos);
    EXPECT_TRUE(Batch().IsModified());
    ASSERT_FALSE(OtherView().updates.empty());
    EXPECT_EQ(OtherView().updates.back().type, kHintMethod | kHintPreviewStale);
    EXPECT_EQ(OtherView().updates.back().value, 0x99u);
}

TEST_F(MethodViewModelTest, CustomMadeKeepsTheHandMadeValues) {
    ImageDoc& doc = AddGreyImage("a.tga", 20, 20);
    Select({&doc});
    Model().ShowSelection(0);
    Model().ToggleDetails();
    // Right after showing, the document's values match preset 0. Save is then disabled, since
    // there is nothing new to keep.
    ASSERT_EQ(Model().GetPresetSelection(m_corvane), 0);
    EXPECT_FALSE(Model().IsSaveEnabled(m_corvane));

    // Changing intensity to 2.0 writes it into the document and no longer matches preset 0, so the
    // selection jumps to Custom-made. Save becomes possible, Remove does not, and the hint is
    // kHintMethod alone.
    Widget(kIntensity).SetValue(2.0f);
    Model().EditValue(m_corvane, kIntensity);
    EXPECT_EQ(doc.GetMethod()->GetValue(kIntensity), 2.0f);
    EXPECT_EQ(Model().GetPresetSelection(m_corvane), LastPreset(m_corvane));
    EXPECT_TRUE(Model().IsSaveEnabled(m_corvane));
    EXPECT_FALSE(Model().IsRemoveEnabled(m_corvane));
    EXPECT_EQ(OtherView().updates.back().type, kHintMethod);

    // Setting the value back to 1.0 makes the values match preset 0 again, so the selection
    // follows the values, not the history of edits.
    Widget(kIntensity).SetValue(1.0f);
    Model().EditValue(m_corvane, kIntensity);
    EXPECT_EQ(Model().GetPresetSelection(m_corvane), 0);

    // Another preset, one value changed, a third preset: "Custom-made" brings back exactly the hand-made
    // values, the untouched ones included.
    Model().ChoosePreset(m_corvane, 1, 0);
    Widget(kRadius).SetValue(9.0f);
    Model().EditValue(m_corvane, kRadius);
    std::unique_ptr<ResizeMethod> handMade = doc.GetMethod()->CloneWithValues();
    Model().ChoosePreset(m_corvane, 2, 0);
    EXPECT_FALSE(doc.GetMethod()->HasSameValues(*handMade));
    Model().ChoosePreset(m_corvane, LastPreset(m_corvane), 0);
    EXPECT_TRUE(doc.GetMethod()->HasSameValues(*handMade));
    EXPECT_EQ(Model().GetPresetSelection(m_corvane), LastPreset(m_corvane));
}

TEST_F(MethodViewModelTest, TurningAGroupOnGivesEveryDocumentTheFirstDocumentsValues) {
    ImageDoc& a = AddGreyImage("a.tga", 20, 20);
    ImageDoc& b = AddGreyImage("b.tga", 20, 20);
    // Both documents start with the switch and its dependents off. b's hidden radius of 7.0 shows
    // whether b keeps its own values when the switch is turned on.
    for (ImageDoc* doc : {&a, &b}) {
        doc->GetMethod()->GetValueAt(kUsm)->Set(Value::kOff, 0.0f);
        doc->GetMethod()->GetValueAt(kIntensity)->SetDefined(Value::kOff);
        doc->GetMethod()->GetValueAt(kRadius)->SetDefined(Value::kOff);
    }
    b.GetMethod()->GetValueAt(kRadius)->SetValue(7.0f);
    Select({&a, &b});
    Model().ShowSelection(0);
    // Turning the group on copies the first document's values to all. The expected radius is
    // therefore 2.5, a's value, and never b's 7.0.
    Model().ClickCheckBox(m_corvane, kUsm, true);
    for (ImageDoc* doc : {&a, &b}) {
        EXPECT_EQ(doc->GetMethod()->GetValueAt(kUsm)->GetDefinedState(), Value::kOn);
        EXPECT_EQ(doc->GetMethod()->GetValueAt(kRadius)->GetDefinedState(), Value::kOn);
        EXPECT_EQ(doc->GetMethod()->GetValue(kRadius), 2.5f);
    }
    EXPECT_EQ(Widget(kRadius).GetDefinedState(), Value::kOn);

    // A checked box stores 1.0 as its value.
    Model().ClickCheckBox(m_corvane, kAntiAlias, true);
    EXPECT_EQ(b.GetMethod()->GetValue(kAntiAlias), 1.0f);
}

TEST_F(MethodViewModelTest, AMethodChosenOnAMixedPageGivesDefinedStatesOnly) {
    const int lanczos = PageNamed("Lanczos");
    ImageDoc& a = AddGreyImage("a.tga", 20, 20);
    ImageDoc& b = AddGreyImage("b.tga", 20, 20);
    // a and b both use Lanczos, with b's switch off, so the Lanczos page first shows kMixed.
    for (ImageDoc* doc : {&a, &b})
        doc->SetMethodByIndex(lanczos);
    b.GetMethod()->GetValueAt(kUsm)->Set(Value::kOff, 0.0f);
    b.GetMethod()->GetValueAt(kIntensity)->SetDefined(Value::kOff);
    b.GetMethod()->GetValueAt(kRadius)->Set(Value::kOff, 6.0f);
    Select({&a, &b});
    Model().ShowSelection(0);
    ASSERT_EQ(m_tested->Widget(lanczos, kUsm).GetDefinedState(), Value::kMixed);

    ImageDoc& c = AddGreyImage("c.tga", 20, 20);
    ImageDoc& d = AddGreyImage("d.tga", 20, 20);
    Select({&c, &d});
    Model().ShowSelection(0);
    // Fresh documents c and d, chosen after that mixed page was shown, must end with every value
    // kOn and the switch at 1.0. No kMixed or kOff carries over from the earlier selection.
    Model().ChooseMethod(lanczos, 1);
    for (ImageDoc* doc : {&c, &d}) {
        const ResizeMethod& method = *doc->GetMethod();
        for (std::uint32_t k = 0; k < method.GetValueCount(); ++k)
            EXPECT_EQ(method.GetValueAt(k)->GetDefinedState(), Value::kOn) << k;
        EXPECT_EQ(method.GetValue(kUsm), 1.0f);
    }
    EXPECT_EQ(Model().GetPresetSelection(lanczos), 0);  // "With Unsharp masking"
    EXPECT_EQ(m_tested->Widget(lanczos, kUsm).GetDefinedState(), Value::kOn);

    // Saved and read back, the batch shows the same page.
    const wxString path = wxString::FromUTF8(FilePath("batch.ovb").string());
    // The batch is saved and loaded into a separate document with its own view and model, so the
    // comparison rests on the file alone.
    ASSERT_TRUE(Batch().DoSaveDocument(path));
    PromptBatchAdapter prompt;
    TestBatch reread(nullptr, prompt);
    ASSERT_TRUE(reread.LoadBatch(path));
    RecordingView view;
    view.SetDocument(&reread);
    ModelUnderTest second(view);
    // Entries keep the order they were added, so indices 2 and 3 are c and d.
    reread.SetSelection({reread.GetEntries().At(2), reread.GetEntries().At(3)});
    second.model.ShowSelection(0);
    EXPECT_EQ(second.model.GetCurrentPage(), lanczos);
    EXPECT_EQ(second.model.GetPresetSelection(lanczos), Model().GetPresetSelection(lanczos));
    for (std::size_t k = 0; k < ResizeMethod::GetSettingInfos(lanczos).size(); ++k) {
        EXPECT_EQ(second.Widget(lanczos, k).GetDefinedState(), m_tested->Widget(lanczos, k).GetDefinedState());
        EXPECT_EQ(second.Widget(lanczos, k).GetValue(), m_tested->Widget(lanczos, k).GetValue());
    }
    // The second model dies before view does, and view.forward captures it, so the lambda is
    // cleared here.
    view.forward = nullptr;
}

TEST_F(MethodViewModelTest, SavedPresetsAreOneGroupEachAndComeBack) {
    ImageDoc& doc = AddGreyImage("a.tga", 20, 20);
    Select({&doc});
    Model().ShowSelection(0);
    Widget(kDetail).SetValue(42.0f);
    Model().EditValue(m_corvane, kDetail);
    const std::size_t presets = ResizeMethod::GetPresets(m_corvane).size();

    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    // Reserved names are refused even when they differ in case. Each attempt returns false and
    // stores nothing.
    prompt.AnswerText(wxString("custom-MADE"), "Specify a preset name:").AnswerMessage(wxOK, "can't be overwritten");
    EXPECT_FALSE(Model().SavePreset(m_corvane));
    prompt.AnswerText(wxString("generic")).AnswerMessage(wxOK, "can't be overwritten");
    EXPECT_FALSE(Model().SavePreset(m_corvane));
    EXPECT_EQ(CountStoredPresets(ReadText(ProductFile())), 0);

    // "a/b" is refused as invalid and the name is asked again, and "Mine" is then accepted.
    prompt.AnswerText(wxString("a/b"))
        .AnswerMessage(wxOK, "is not a valid preset name")
        .AnswerText(wxString("Mine"), "Specify a preset name:");
    EXPECT_TRUE(Model().SavePreset(m_corvane));
    // Counting the prompts: custom-MADE (0), its message (1), generic (2), its message (3), a/b
    // (4), invalid (5), then the repeated question at 6.
    EXPECT_EQ(prompt.Asked()[6].message, "Specify a preset name:");
    EXPECT_EQ(CountStoredPresets(ReadText(ProductFile())), 1);
    EXPECT_EQ(ResizeMethod::GetPresets(m_corvane).size(), presets + 1);
    // A new custom preset goes in at presets - 1, ahead of Custom-made, which stays last, and
    // becomes the selection.
    EXPECT_EQ(Model().GetPresetNames(m_corvane)[presets - 1], "Mine");
    EXPECT_EQ(Model().GetPresetSelection(m_corvane), static_cast<int>(presets) - 1);

    // The same name again: No asks once more, Cancel stops.
    prompt.AnswerText(wxString("MINE")).AnswerMessage(wxNO, "overwrite").AnswerText(std::nullopt);
    EXPECT_FALSE(Model().SavePreset(m_corvane));
    EXPECT_EQ(CountStoredPresets(ReadText(ProductFile())), 1);

    // A registry built anew reads it back.
    m_tested.reset();
    DestroyMethodRegistry();
    RegisterResizeMethods();
    doc.SetMethodByIndex(m_corvane);
    m_tested = std::make_unique<ModelUnderTest>(OwnView());
    ASSERT_EQ(Model().GetPresetNames(m_corvane)[presets - 1], "Mine");
    Model().ToggleDetails();
    Model().ChoosePreset(m_corvane, static_cast<int>(presets) - 1, 0);
    EXPECT_EQ(doc.GetMethod()->GetValue(kDetail), 42.0f);
    EXPECT_TRUE(Model().IsRemoveEnabled(m_corvane));
    // Removing deletes the group from the file and the entry from the list. The selection then
    // falls back to the last preset.
    EXPECT_TRUE(Model().RemovePreset(m_corvane));
    EXPECT_EQ(CountStoredPresets(ReadText(ProductFile())), 0);
    EXPECT_EQ(ResizeMethod::GetPresets(m_corvane).size(), presets);
    EXPECT_EQ(Model().GetPresetSelection(m_corvane), LastPreset(m_corvane));
}

TEST_F(MethodViewModelTest, YesOverwritesTheCustomPresetOfThatNameInItsPlace) {
    ImageDoc& doc = AddGreyImage("a.tga", 20, 20);
    Select({&doc});
    Model().ShowSelection(0);
    const std::size_t presets = ResizeMethod::GetPresets(m_corvane).size();
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    // Two custom presets, so that the one overwritten is told from its neighbour.
    for (const char* name : {"Mine", "Other"}) {
        Widget(kDetail).SetValue(42.0f);
        Model().EditValue(m_corvane, kDetail);
        prompt.AnswerText(wxString(name));
        ASSERT_TRUE(Model().SavePreset(m_corvane));
    }
    Widget(kDetail).SetValue(7.0f);
    Model().EditValue(m_corvane, kDetail);
    // Yes replaces Mine's values (7) in its own slot and keeps its stored spelling. The file still
    // holds two groups.
    prompt.AnswerText(wxString("MINE")).AnswerMessage(wxYES, "overwrite");
    EXPECT_TRUE(Model().SavePreset(m_corvane));
    EXPECT_EQ(CountStoredPresets(ReadText(ProductFile())), 2);
    const ResizeMethod::PresetList& list = ResizeMethod::GetPresets(m_corvane);
    ASSERT_EQ(list.size(), presets + 2);
    EXPECT_EQ(list[presets - 1]->GetName(), "Mine");
    EXPECT_EQ(list[presets - 1]->GetValue(kDetail), 7.0f);
    EXPECT_EQ(list[presets]->GetName(), "Other");
    EXPECT_EQ(list[presets]->GetValue(kDetail), 42.0f);
}

TEST_F(MethodViewModelTest, APresetThatCannotBeStoredSaysSoAndStaysForTheRun) {
    ImageDoc& doc = AddGreyImage("a.tga", 20, 20);
    Select({&doc});
    Model().ShowSelection(0);
    // A file where the maker's folder should be: no preference file can be written there.
    std::filesystem::remove_all(VendorFolder());
    WriteText(VendorFolder(), "not a folder\n");
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerText(wxString("Kept")).AnswerMessage(wxOK, "Could not create file");
    // Silences wx log output while the save fails to write.
    wxLogNull quiet;
    // Saving still returns true. The message names the preference file, and the preset is kept in
    // the list just before Custom-made for the rest of the run.
    EXPECT_TRUE(Model().SavePreset(m_corvane));
    EXPECT_NE(prompt.Asked().back().message.Find("Orvale Professional.conf"), wxNOT_FOUND);
    EXPECT_EQ(Model().GetPresetNames(m_corvane)[ResizeMethod::GetPresets(m_corvane).size() - 2], "Kept");
}

TEST_F(MethodViewModelTest, PanelEditsLeaveTheUndoHistoryAsItWas) {
    ImageDoc& doc = AddGreyImage("a.tga", 20, 20);
    Select({&doc});
    // One rotate command makes the history non-empty. CanUndo then shows the panel edits did not
    // clear it, and the command count shows they added nothing.
    doc.SubmitRotateRight(nullptr);
    wxCommandProcessor& history = *doc.GetCommandProcessor();
    const std::size_t commands = history.GetCommands().GetCount();
    Model().ShowSelection(0);
    Widget(kRadius).SetValue(5.0f);
    Model().EditValue(m_corvane, kRadius);
    Model().ClickCheckBox(m_corvane, kUsm, false);
    Model().ChoosePreset(m_corvane, 3, 0);
    Model().ChooseMethod(PageNamed("Bell"), 0);
    EXPECT_EQ(history.GetCommands().GetCount(), commands);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

// With no selection, GetSelectedMethod builds the shown page's method. Mixed states become kOn,
// and intensity, though set kOff, becomes kOn because its switch resolves to on. All values are
// kept as set.
TEST_F(MethodViewModelTest, ANewImagesMethodIsTheShownPagesWithSettledStates) {
    EXPECT_EQ(Model().GetSelectedMethod()->GetMethodIndex(), m_corvane);
    Widget(kUsm).Set(Value::kMixed, 1.0f);
    Widget(kIntensity).Set(Value::kOff, 3.0f);
    Widget(kDetail).Set(Value::kMixed, 12.0f);
    const std::unique_ptr<ResizeMethod> method = Model().GetSelectedMethod();
    EXPECT_EQ(method->GetValueAt(kUsm)->GetDefinedState(), Value::kOn);
    EXPECT_EQ(method->GetValueAt(kIntensity)->GetDefinedState(), Value::kOn);  // follows its switch
    EXPECT_EQ(method->GetValue(kIntensity), 3.0f);
    EXPECT_EQ(method->GetValueAt(kDetail)->GetDefinedState(), Value::kOn);
    EXPECT_EQ(method->GetValue(kDetail), 12.0f);
}

}  // namespace
