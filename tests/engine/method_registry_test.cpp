/*
 * Checks the method registry through the RegistryTest fixture. Methods get indexes in registration
 * order, and the default index is chosen by id. New instances start from preset zero, while clones
 * may or may not carry values. Each preset list ends in a custom entry, and destroying the
 * registry resets counts and the preview cache. Tests that register several lists call
 * DestroyMethodRegistry between them so each starts from index 0.
 */
#include "engine/method_registry.h"

#include <gtest/gtest.h>

#include "engine/preview_cache.h"
#include "registry_fixture.h"

TEST_F(RegistryTest, TenMethodsTakeTheirIndexesAndCorvaneIsTheDefault) {
    RegisterKernelLike({"near", "bili", "herm", "bell", "mitc", "catm", "bspl", "bicu", "lanc", "corv"});
    ASSERT_EQ(GetMethodCount(), 10);
    EXPECT_EQ(ResizeMethod::GetMethodListCount(), 10);
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(GetRegisteredMethod(i).GetMethodIndex(), i);
    EXPECT_EQ(GetDefaultMethodIndex(), 9);
    // An index of −1 asks for the default method, here index 9.
    const std::unique_ptr<ResizeMethod> instance = CreateMethod(-1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetMethodId(), MakeMethodId("corv"));
    EXPECT_EQ(instance->GetMethodIndex(), 9);
    EXPECT_NE(dynamic_cast<KernelLikeMethod*>(instance.get()), nullptr);
}

TEST_F(RegistryTest, DefaultPrefersTheLastCvmxThenTheLastCorvThenTheLastMethod) {
    struct Case {
        std::initializer_list<const char*> ids;
        std::int32_t expected;
    };
    // For example, {"cvmx","corv","cvmx","bbbb","corv"} gives 2: the last "cvmx" wins even though
    // a "corv" follows it. {"corv","corv","aaaa"} gives 1, the last "corv".
    const Case cases[] = {
        {{"aaaa", "bbbb", "cccc"}, 2},
        {{"corv", "aaaa"}, 0},
        {{"corv", "corv", "aaaa"}, 1},
        {{"cvmx", "corv", "cvmx", "bbbb", "corv"}, 2},
        {{"aaaa"}, 0},
    };
    for (const Case& c : cases) {
        RegisterKernelLike(c.ids);
        EXPECT_EQ(GetDefaultMethodIndex(), c.expected) << *c.ids.begin() << " ... (" << c.ids.size() << ")";
        // Clearing between cases lets each id list be registered from index 0.
        DestroyMethodRegistry();
    }
}

TEST_F(RegistryTest, NewInstancesStartFromPresetZeroAndClonesCarryTheirValues) {
    RegisterKernelLike({"aaaa", "bbbb"});
    ResizeMethod& prototype = GetRegisteredMethod(1);
    EXPECT_TRUE(prototype.HasSameValues(*ResizeMethod::GetPresets(1)[0]));
    prototype.GetValueAt(kKernelSettingRadius)->SetValue(7.0f);

    const std::unique_ptr<ResizeMethod> instance = CreateMethod(1);
    ASSERT_EQ(instance->GetValueCount(), 3u);
    // Setting the prototype's radius to 7 does not reach new instances, which start from preset
    // zero's 2.5.
    EXPECT_EQ(instance->GetValue(kKernelSettingRadius), 2.5f);
    EXPECT_EQ(instance->GetMethodIndex(), 1);

    instance->GetValueAt(kKernelSettingNoUnsharpMask)->Set(0, 0.0f);
    instance->GetValueAt(kKernelSettingIntensity)->SetValue(4.0f);
    const std::unique_ptr<ResizeMethod> copy = instance->CloneWithValues();
    EXPECT_TRUE(copy->HasSameValues(*instance));
    EXPECT_EQ(copy->GetValue(kKernelSettingIntensity), 4.0f);
    EXPECT_EQ(copy->GetMethodIndex(), 1);
    // Clone carries no values, unlike CloneWithValues.
    EXPECT_EQ(instance->Clone()->GetValueCount(), 0u);

    // Index 2 is past the two registered methods and −2 is below the default marker, so both give
    // nullptr.
    EXPECT_EQ(CreateMethod(2), nullptr);
    EXPECT_EQ(CreateMethod(-2), nullptr);
}

TEST_F(RegistryTest, PresetListsEndWithCustomMadeEqualToTheFirst) {
    RegisterKernelLike({"aaaa"});
    const ResizeMethod::PresetList& presets = ResizeMethod::GetPresets(0);
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[0]->GetName(), "With Unsharp masking");
    EXPECT_EQ(presets[1]->GetName(), "Without Unsharp masking");
    EXPECT_EQ(presets[2]->GetName(), "Custom-made");
    EXPECT_TRUE(presets[2]->IsCustom());
    EXPECT_FALSE(presets[0]->IsCustom());
    EXPECT_TRUE(presets[2]->HasSameValues(*presets[0]));
    EXPECT_EQ(presets[2]->GetMethodIndex(), 0);
    EXPECT_EQ(ResizeMethod::GetSettingInfos(0).size(), 3u);
}

TEST_F(RegistryTest, DestroyingEmptiesEverythingAndARebuiltRegistryStartsAtZero) {
    // The preview cache exists only while methods are registered. It is absent before, created on
    // registering, gone after destroying, and back with the next RegisterMethod.
    EXPECT_EQ(GetPreviewCache(), nullptr);
    RegisterKernelLike({"aaaa", "bbbb"});
    EXPECT_NE(GetPreviewCache(), nullptr);
    DestroyMethodRegistry();
    EXPECT_EQ(GetMethodCount(), 0);
    EXPECT_EQ(ResizeMethod::GetMethodListCount(), 0);
    EXPECT_EQ(GetPreviewCache(), nullptr);

    ResizeMethod& again = RegisterMethod(std::make_unique<MixedSettingsMethod>());
    EXPECT_EQ(again.GetMethodIndex(), 0);
    EXPECT_EQ(again.GetValueCount(), 5u);
    EXPECT_NE(GetPreviewCache(), nullptr);
}
