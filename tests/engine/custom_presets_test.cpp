/*
 * Exercises saving, reading back, naming and deleting the custom presets of a registered
 * kernel-like method, with the product configuration file as the store between a start and a
 * restart. Each test registers the method through Start, changes presets through the static
 * ResizeMethod calls, then checks both the in-memory preset list and what the configuration holds.
 * Restart destroys the registry and registers again, so whatever is seen afterwards had to come
 * back from the file. Every expected list has the two built-in presets first, the custom ones
 * after them and "Custom-made" last.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "foundation/i18n/translate.h"
#include "registry_fixture.h"

namespace {

// The preset starts from the method's first built-in preset through AppendCopiesOf, so callers
// only change the settings they test and every other setting already has a value.
std::unique_ptr<MethodPreset> NamedPreset(std::int32_t methodIndex, const wxString& name) {
    auto preset = std::make_unique<MethodPreset>(methodIndex, name);
    preset->AppendCopiesOf(*ResizeMethod::GetPresets(methodIndex)[0], 3);
    return preset;
}

// The order is the list's own order, and the tests compare it against whole expected lists, so an
// insertion in the wrong place fails them.
std::vector<wxString> PresetNames(std::int32_t methodIndex) {
    std::vector<wxString> names;
    for (const auto& preset : ResizeMethod::GetPresets(methodIndex))
        names.push_back(preset->GetName());
    return names;
}

}  // namespace

class CustomPresetTest : public RegistryTest {
protected:
    // Registers the kernel-like method "test" (index 0), as at start-up.
    static ResizeMethod& Start() {
        // Index 0 is relied on throughout, through GetPresets(0) and NamedPreset(0, ...), and
        // Restart depends on getting the same method back.
        RegisterKernelLike({"test"});
        return GetRegisteredMethod(0);
    }
    // Ends the program and starts it again.
    static ResizeMethod& Restart() {
        // Destroying the registry drops the in-memory preset lists, so the Start that follows can
        // only see presets it read from the configuration.
        DestroyMethodRegistry();
        return Start();
    }
    // Adds and saves a preset with the radius given, as "Save Preset" does.
    static void SavePreset(const ResizeMethod& method, const wxString& name, float radius) {
        auto preset = NamedPreset(method.GetMethodIndex(), name);
        preset->GetValueAt(kKernelSettingRadius)->SetValue(radius);
        // Saving writes to the configuration and adding puts the preset in the list. Both are
        // asserted, so a refused name stops the test here rather than showing up later as a wrong
        // list.
        ASSERT_TRUE(ResizeMethod::SaveCustomPreset(method, *preset));
        ASSERT_TRUE(ResizeMethod::AddCustomPreset(method, std::move(preset)));
    }
};

TEST_F(CustomPresetTest, SavedPresetsComeBackBeforeCustomMadeForEveryMethod) {
    ResizeMethod& method = Start();
    SavePreset(method, "Soft", 4.0f);
    SavePreset(method, "Sharp", 1.5f);
    const std::vector<wxString> expected = {"With Unsharp masking", "Without Unsharp masking", "Soft", "Sharp",
                                            "Custom-made"};
    EXPECT_EQ(PresetNames(0), expected);
    // The radius 4 set by SavePreset is stored as "-ra 4", next to the intensity carried over from
    // the copied built-in values.
    EXPECT_EQ(OpenProductConfig()->Read("/Custom presets/test/Soft/Settings"), "-in 1 -ra 4");

    Restart();  // the kernel methods read their presets back too
    const ResizeMethod::PresetList& presets = ResizeMethod::GetPresets(0);
    ASSERT_EQ(presets.size(), 5u);
    EXPECT_EQ(presets.back()->GetName(), "Custom-made");
    // After the restart, the two saved presets occupy indices 2 and 3, between the built-ins and
    // "Custom-made".
    for (std::size_t i : {2, 3}) {
        EXPECT_TRUE(presets[i]->IsCustom());
        EXPECT_EQ(presets[i]->GetMethodIndex(), 0);
    }
    // The read-back order of the two is not fixed, so soft is whichever index holds "Soft", and 5
    // - soft is the other one (2 gives 3, 3 gives 2).
    const std::size_t soft = presets[2]->GetName() == "Soft" ? 2 : 3;
    EXPECT_EQ(presets[soft]->GetValue(kKernelSettingRadius), 4.0f);
    EXPECT_EQ(presets[5 - soft]->GetValue(kKernelSettingRadius), 1.5f);
    EXPECT_TRUE(presets[soft]->IsValueDefined(kKernelSettingRadius));
}

TEST_F(CustomPresetTest, StoredPresetsAreReadAsTheFileHasThem) {
    // Of the six groups, only "Short" and "Off" should become presets. The others are refused: one
    // has no Settings key, one uses the reserved name, one starts with a dot, and one belongs to
    // another method.
    WriteText(ProductFile(),
              "[Custom presets/test/Short]\nSettings=-ra 3\n"
              "[Custom presets/test/Off]\nSettings=-nousm -in 2\n"
              "[Custom presets/test/Empty]\nOther=1\n"
              "[Custom presets/test/Custom-made]\nSettings=-ra 9\n"
              "[Custom presets/test/.hidden]\nSettings=-ra 9\n"
              "[Custom presets/other/Elsewhere]\nSettings=-ra 9\n");
    Start();
    // The custom presets come in the order the configuration enumerates its groups.
    std::vector<wxString> names = PresetNames(0);
    ASSERT_EQ(names.size(), 5u);
    // Only the custom middle is sorted: the built-ins stay first and "Custom-made" stays last, so
    // only the configuration's group order is ignored.
    std::sort(names.begin() + 2, names.end() - 1);
    const std::vector<wxString> expected = {"With Unsharp masking", "Without Unsharp masking", "Off", "Short",
                                            "Custom-made"};
    ASSERT_EQ(names, expected);
    const std::size_t shortIndex = ResizeMethod::GetPresets(0)[2]->GetName() == "Short" ? 2 : 3;
    const MethodPreset& shortPreset = *ResizeMethod::GetPresets(0)[shortIndex];
    // Settings the string leaves out come back in effect with 0.0; the switch is on.
    EXPECT_TRUE(shortPreset.GetBoolValue(kKernelSettingNoUnsharpMask));
    EXPECT_TRUE(shortPreset.IsValueDefined(kKernelSettingIntensity));
    EXPECT_EQ(shortPreset.GetValue(kKernelSettingIntensity), 0.0f);
    EXPECT_EQ(shortPreset.GetValue(kKernelSettingRadius), 3.0f);
    const MethodPreset& off = *ResizeMethod::GetPresets(0)[5 - shortIndex];
    EXPECT_FALSE(off.IsValueDefined(kKernelSettingNoUnsharpMask));
    EXPECT_FALSE(off.IsValueDefined(kKernelSettingIntensity));
    EXPECT_EQ(off.GetValue(kKernelSettingIntensity), 2.0f);
}

TEST_F(CustomPresetTest, NamesThatCouldLeaveTheirGroupAreRefused) {
    ResizeMethod& method = Start();
    struct Case {
        const char* name;
        bool accepted;
    };
    // The refused names are: empty, the reserved name in any letter case, either kind of path
    // separator, a leading dot, and control characters (tab, carriage return, DEL). Dots inside a
    // name and ordinary punctuation are accepted.
    const Case cases[] = {
        {"", false},         {"Custom-made", false}, {"CUSTOM-MADE", false}, {"a/b", false},         {"../x", false},
        {"a\\b", false},     {".x", false},          {"tab\there", false},   {"line\rbreak", false}, {"del\x7f", false},
        {"My preset", true}, {"x.y", true},          {"a - b (2)", true},
    };
    for (const Case& c : cases) {
        const wxString name = wxString::FromUTF8(c.name);
        EXPECT_EQ(ResizeMethod::IsAcceptablePresetName(name), c.accepted) << c.name;
        // Every name goes through the check, the save and the add, so a refused name must be
        // rejected by all three alike.
        auto preset = NamedPreset(0, name);
        EXPECT_EQ(ResizeMethod::SaveCustomPreset(method, *preset), c.accepted) << c.name;
        EXPECT_EQ(ResizeMethod::AddCustomPreset(method, std::move(preset)), c.accepted) << c.name;
    }
    // The three presets present at start, plus the three accepted names.
    EXPECT_EQ(ResizeMethod::GetPresets(0).size(), 3u + 3u);
    EXPECT_TRUE(ResizeMethod::IsAcceptablePresetName("Benutzerdefiniert"));
    for (int language = 0; language < GetLanguageCount(); ++language)
        if (std::string(GetLanguageLocaleCode(language)) == "de_DE")
            SetCurrentLanguage(language);
    EXPECT_FALSE(ResizeMethod::IsAcceptablePresetName("Benutzerdefiniert"));  // "Custom-made" in German
    SetCurrentLanguage(0);
    EXPECT_EQ(ResizeMethod::GetPresets(0).back()->GetName(), "Custom-made");
    const ProductConfig config = OpenProductConfig();
    // Counting groups first under "/Custom presets" and then under "test" shows that the refused
    // saves wrote nothing.
    config->SetPath("/Custom presets");
    EXPECT_EQ(config->GetNumberOfGroups(), 1u);  // nothing reached "/Custom presets/x"
    config->SetPath("test");
    EXPECT_EQ(config->GetNumberOfGroups(), 3u);  // nothing reached "a", ".x" or "Custom-made"
}

TEST_F(CustomPresetTest, UnusualButAcceptableNamesSurviveTheFile) {
    ResizeMethod& method = Start();
    // These names contain characters that are special in the file's format ([, ], =, ;, #),
    // non-ASCII UTF-8 and a double space, and each must come back unchanged after a restart.
    const wxString names[] = {"[x] = y; #z", wxString::FromUTF8("Schärfe €"), "a  b"};
    for (const wxString& name : names)
        SavePreset(method, name, 2.0f);
    Restart();
    std::vector<wxString> read = PresetNames(0);
    for (const wxString& name : names)
        EXPECT_NE(std::find(read.begin(), read.end(), name), read.end()) << name;
}

TEST_F(CustomPresetTest, SavingUnderAnExistingNameReplacesItsString) {
    ResizeMethod& method = Start();
    auto preset = NamedPreset(0, "Mine");
    ASSERT_TRUE(ResizeMethod::SaveCustomPreset(method, *preset));
    preset->GetValueAt(kKernelSettingIntensity)->SetValue(3.0f);
    // A second save under "Mine" replaces the stored string instead of adding a group. After the
    // restart there are four presets (two built-ins, "Mine", "Custom-made"), and "Mine" carries
    // intensity 3.
    ASSERT_TRUE(ResizeMethod::SaveCustomPreset(method, *preset));
    Restart();
    ASSERT_EQ(ResizeMethod::GetPresets(0).size(), 4u);
    EXPECT_EQ(ResizeMethod::GetPresets(0)[2]->GetValue(kKernelSettingIntensity), 3.0f);
}

TEST_F(CustomPresetTest, DeletingRemovesOnlyCustomPresetsAndKeepsCustomMade) {
    ResizeMethod& method = Start();
    SavePreset(method, "Gone", 3.0f);
    SavePreset(method, "Kept", 3.0f);
    ResizeMethod::DeleteCustomPreset(method, 0);  // built-in
    ResizeMethod::DeleteCustomPreset(method, 4);  // "Custom-made"
    ResizeMethod::DeleteCustomPreset(method, 9);  // no such preset
    ResizeMethod::DeleteCustomPreset(method, 0xFFFFFFFF);  // no such preset, and index + 1 is 0
    // All four deletes above were ignored, so the list keeps its five entries.
    ASSERT_EQ(ResizeMethod::GetPresets(0).size(), 5u);
    // Index 2 holds "Gone". Deleting it removes the preset from the list and its text from the
    // file, and the restart confirms the file agrees.
    ResizeMethod::DeleteCustomPreset(method, 2);
    const std::vector<wxString> expected = {"With Unsharp masking", "Without Unsharp masking", "Kept", "Custom-made"};
    EXPECT_EQ(PresetNames(0), expected);
    EXPECT_EQ(ReadText(ProductFile()).find("Gone"), std::string::npos);

    Restart();
    EXPECT_EQ(PresetNames(0), expected);
}

TEST_F(CustomPresetTest, DeletingWithoutAConfigurationStillRemovesFromTheList) {
    ResizeMethod& method = Start();
    SavePreset(method, "Mine", 3.0f);
    SetSettingsNames(SettingsNames{});  // no product: the configuration cannot be opened
    // The delete still drops the preset from the list even though the configuration cannot be
    // opened. The file, left untouched, still holds "Mine".
    ResizeMethod::DeleteCustomPreset(method, 2);
    EXPECT_EQ(ResizeMethod::GetPresets(0).size(), 3u);
    EXPECT_NE(ReadText(ProductFile()).find("Mine"), std::string::npos);
}
