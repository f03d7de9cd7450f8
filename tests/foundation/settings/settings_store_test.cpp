#include "foundation/settings/settings_store.h"

#include "foundation/settings/app_setting_keys.h"
#include "support/foundation/temp_config_home.h"

namespace {

using SettingsStoreTest = TempConfigHome;

SettingsStore MakeStore() { return SettingsStore(kAppSettingKeys, AppSettingKeyCount, TempConfigHome::ProductNames()); }

TEST_F(SettingsStoreTest, TheApplicationKeys) {
    const char* expected[] = {"AutoPreview", "OutputFormat", "OriginalPrintUnit", "OriginalDensityUnit",   "PixelUnit",
                              "PrintUnit",   "DensityUnit",  "BatchWasOpen",      "BatchOutputDirLocation"};
    ASSERT_EQ(AppSettingKeyCount, 9u);
    for (unsigned i = 0; i < AppSettingKeyCount; ++i)
        EXPECT_STREQ(kAppSettingKeys[i], expected[i]);
}

TEST_F(SettingsStoreTest, StringsRoundTripByIndex) {
    SettingsStore store = MakeStore();
    ASSERT_TRUE(store.WriteString(SettingPrintUnit, "cm"));
    ASSERT_TRUE(store.WriteString(SettingBatchOutputDirLocation, "/home/me/$OUT dir"));
    wxString value;
    EXPECT_TRUE(store.ReadString(SettingPrintUnit, value, "inch"));
    EXPECT_EQ(value, "cm");
    EXPECT_TRUE(store.ReadString(SettingBatchOutputDirLocation, value));
    EXPECT_EQ(value, "/home/me/$OUT dir");
    EXPECT_FALSE(store.ReadString(SettingDensityUnit, value, "dpi"));
    EXPECT_EQ(value, "dpi");

    const std::string text = ReadText(ProductFile());
    EXPECT_NE(text.find("PrintUnit=cm"), std::string::npos);
    EXPECT_NE(text.find("BatchOutputDirLocation=/home/me/$OUT dir"), std::string::npos);
}

TEST_F(SettingsStoreTest, BooleansRoundTripByIndex) {
    SettingsStore store = MakeStore();
    bool autoPreview = true;
    EXPECT_FALSE(store.ReadBool(SettingAutoPreview, autoPreview));
    EXPECT_TRUE(autoPreview);
    ASSERT_TRUE(store.WriteBool(SettingAutoPreview, false));
    ASSERT_TRUE(store.WriteBool(SettingBatchWasOpen, true));
    bool batchWasOpen = false;
    EXPECT_TRUE(store.ReadBool(SettingAutoPreview, autoPreview));
    EXPECT_TRUE(store.ReadBool(SettingBatchWasOpen, batchWasOpen));
    EXPECT_FALSE(autoPreview);
    EXPECT_TRUE(batchWasOpen);
}

TEST_F(SettingsStoreTest, AnIndexBeyondTheKeysReadsAndWritesNothing) {
    SettingsStore store = MakeStore();
    wxString value = "unchanged";
    EXPECT_FALSE(store.ReadString(9, value));
    EXPECT_FALSE(store.ReadString(9, value, "default"));
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(store.WriteString(9, "x"));
    EXPECT_FALSE(store.WriteBool(9, true));
    bool flag = true;
    EXPECT_FALSE(store.ReadBool(9, flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(store.GetKey(9), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ProductFile()));
}

TEST_F(SettingsStoreTest, KeysByName) {
    SettingsStore store = MakeStore();
    ASSERT_TRUE(store.WriteStringByKey("BatchAddDirLocation", "/pictures"));
    wxString value;
    EXPECT_TRUE(store.ReadStringByKey("BatchAddDirLocation", value));
    EXPECT_EQ(value, "/pictures");
}

TEST_F(SettingsStoreTest, AnOutsideEditBetweenTwoReadsIsSeen) {
    SettingsStore store = MakeStore();
    ASSERT_TRUE(store.WriteString(SettingPixelUnit, "pixels"));
    wxString value;
    ASSERT_TRUE(store.ReadString(SettingPixelUnit, value));
    EXPECT_EQ(value, "pixels");

    // Another program of the maker, with its own store over the same file.
    {
        SettingsStore other(kAppSettingKeys, AppSettingKeyCount, ProductNames());
        ASSERT_TRUE(other.WriteString(SettingPixelUnit, "%"));
    }
    EXPECT_TRUE(store.ReadString(SettingPixelUnit, value));
    EXPECT_EQ(value, "%");

    WriteText(ProductFile(), "PixelUnit=pixels\nAutoPreview=0\n");
    EXPECT_TRUE(store.ReadString(SettingPixelUnit, value));
    EXPECT_EQ(value, "pixels");
    bool autoPreview = true;
    EXPECT_TRUE(store.ReadBool(SettingAutoPreview, autoPreview));
    EXPECT_FALSE(autoPreview);
}

TEST_F(SettingsStoreTest, TheStoreSetsTheNamesOfTheFiles) {
    SettingsNames names = ProductNames();
    names.product = "Another Product";
    SettingsStore store(kAppSettingKeys, AppSettingKeyCount, names);
    ASSERT_TRUE(store.WriteString(SettingOutputFormat, "png"));
    EXPECT_TRUE(std::filesystem::exists(FileOf("Another Product")));
    EXPECT_FALSE(std::filesystem::exists(ProductFile()));
}

}  // namespace
