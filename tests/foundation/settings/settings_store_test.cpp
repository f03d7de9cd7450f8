/*
 * Tests the settings store over the application's nine-key table inside a temporary configuration
 * home supplied by the fixture. Each test builds a fresh store and checks its reads and writes two
 * ways: through its own calls and against the raw text of the product's settings file. The tests
 * cover indexed access, access by key name, indexes past the table, edits made outside the store
 * between reads, a line that is not UTF-8, and how the product name picks the file.
 */
#include "foundation/settings/settings_store.h"

#include "foundation/settings/app_setting_keys.h"
#include "support/foundation/temp_config_home.h"

namespace {

using SettingsStoreTest = TempConfigHome;

// Uses the fixture's product names, so every write lands in the temporary file that ProductFile()
// returns.
SettingsStore MakeStore() {
    return SettingsStore(kAppSettingKeys, kAppSettingKeyCount, TempConfigHome::ProductNames());
}

TEST_F(SettingsStoreTest, TheApplicationKeys) {
    const char* expected[] = {"AutoPreview", "OutputFormat", "OriginalPrintUnit", "OriginalDensityUnit",   "PixelUnit",
                              "PrintUnit",   "DensityUnit",  "BatchWasOpen",      "BatchOutputDirLocation"};
    // Checking the count first keeps the loop from reading past the nine entries of expected.
    ASSERT_EQ(kAppSettingKeyCount, 9u);
    for (unsigned i = 0; i < kAppSettingKeyCount; ++i)
        EXPECT_STREQ(kAppSettingKeys[i], expected[i]);
}

TEST_F(SettingsStoreTest, StringsRoundTripByIndex) {
    SettingsStore store = MakeStore();
    ASSERT_TRUE(store.WriteString(kSettingPrintUnit, "cm"));
    ASSERT_TRUE(store.WriteString(kSettingBatchOutputDirLocation, "/home/me/$OUT dir"));
    wxString value;
    EXPECT_TRUE(store.ReadString(kSettingPrintUnit, value, "inch"));
    EXPECT_EQ(value, "cm");
    EXPECT_TRUE(store.ReadString(kSettingBatchOutputDirLocation, value));
    EXPECT_EQ(value, "/home/me/$OUT dir");
    // DensityUnit was never written, so the read reports false and hands back the default "dpi".
    EXPECT_FALSE(store.ReadString(kSettingDensityUnit, value, "dpi"));
    EXPECT_EQ(value, "dpi");

    // Reading the raw file shows the writes reached disk, with the space and the '$' stored as
    // written.
    const std::string text = ReadText(ProductFile());
    EXPECT_NE(text.find("PrintUnit=cm"), std::string::npos);
    EXPECT_NE(text.find("BatchOutputDirLocation=/home/me/$OUT dir"), std::string::npos);
}

TEST_F(SettingsStoreTest, BooleansRoundTripByIndex) {
    SettingsStore store = MakeStore();
    bool autoPreview = true;
    // With nothing written yet, the read fails and leaves the caller's true untouched.
    EXPECT_FALSE(store.ReadBool(kSettingAutoPreview, autoPreview));
    EXPECT_TRUE(autoPreview);
    ASSERT_TRUE(store.WriteBool(kSettingAutoPreview, false));
    ASSERT_TRUE(store.WriteBool(kSettingBatchWasOpen, true));
    bool batchWasOpen = false;
    EXPECT_TRUE(store.ReadBool(kSettingAutoPreview, autoPreview));
    EXPECT_TRUE(store.ReadBool(kSettingBatchWasOpen, batchWasOpen));
    EXPECT_FALSE(autoPreview);
    EXPECT_TRUE(batchWasOpen);
}

// Index 9 equals the key count, so it is the first index out of range: reads keep their outputs,
// writes fail, GetKey gives null and no file is created.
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
    // BatchAddDirLocation is not among the nine table keys, yet access by name still writes and
    // reads it.
    ASSERT_TRUE(store.WriteStringByKey("BatchAddDirLocation", "/pictures"));
    wxString value;
    EXPECT_TRUE(store.ReadStringByKey("BatchAddDirLocation", value));
    EXPECT_EQ(value, "/pictures");
}

TEST_F(SettingsStoreTest, AnOutsideEditBetweenTwoReadsIsSeen) {
    SettingsStore store = MakeStore();
    ASSERT_TRUE(store.WriteString(kSettingPixelUnit, "pixels"));
    wxString value;
    ASSERT_TRUE(store.ReadString(kSettingPixelUnit, value));
    EXPECT_EQ(value, "pixels");

    // Another program of the maker, with its own store over the same file.
    {
        // This store goes out of scope before the next read, and the first store then sees "%", so
        // a value is not kept from its first read.
        SettingsStore other(kAppSettingKeys, kAppSettingKeyCount, ProductNames());
        ASSERT_TRUE(other.WriteString(kSettingPixelUnit, "%"));
    }
    EXPECT_TRUE(store.ReadString(kSettingPixelUnit, value));
    EXPECT_EQ(value, "%");

    // A plain-text rewrite is picked up as well; AutoPreview=0 reads back as false.
    WriteText(ProductFile(), "PixelUnit=pixels\nAutoPreview=0\n");
    EXPECT_TRUE(store.ReadString(kSettingPixelUnit, value));
    EXPECT_EQ(value, "pixels");
    bool autoPreview = true;
    EXPECT_TRUE(store.ReadBool(kSettingAutoPreview, autoPreview));
    EXPECT_FALSE(autoPreview);
}

// Another program wrote a recent image's name in its own encoding: the file is read all the same, every other
// setting with it, and a write keeps that line's bytes as they were.
TEST_F(SettingsStoreTest, ALineThatIsNoUtf8KeepsItsBytesAndTheRestIsRead) {
    // The two escaped bytes in this line do not form valid UTF-8.
    const std::string latin1Line =
        "file2=/home/me/Gr\xf6\xdf"
        "e.png\n";
    WriteText(ProductFile(), "AutoPreview=0\nOutputFormat=tif\n[Recent Images]\nfile1=/home/me/a.png\n" + latin1Line +
                                 "file3=/home/me/c.png\n");
    SettingsStore store = MakeStore();
    wxString format;
    EXPECT_TRUE(store.ReadString(kSettingOutputFormat, format, "png"));
    EXPECT_EQ(format, "tif");
    bool autoPreview = true;
    EXPECT_TRUE(store.ReadBool(kSettingAutoPreview, autoPreview));
    EXPECT_FALSE(autoPreview);
    wxString third;
    // Reads the group path through the fixture to show that the entry after the bad line still
    // loads.
    EXPECT_TRUE(ReadProductString("/Recent Images/file3", third));
    EXPECT_EQ(third, "/home/me/c.png");

    // As the window's Quit writes its settings.
    ASSERT_TRUE(store.WriteString(kSettingOutputFormat, format));
    ASSERT_TRUE(store.WriteString(kSettingPixelUnit, "pixels"));
    const std::string text = ReadText(ProductFile());
    // Every earlier line, the non-UTF-8 one included, must survive byte for byte next to the newly
    // added PixelUnit line.
    for (const std::string& line :
         {std::string("AutoPreview=0\n"), std::string("OutputFormat=tif\n"), std::string("file1=/home/me/a.png\n"),
          latin1Line, std::string("file3=/home/me/c.png\n"), std::string("PixelUnit=pixels\n")})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The file was read rather than rejected, so no set-aside copy exists and none is queued.
    EXPECT_FALSE(std::filesystem::exists(ProductFile().string() + kSetAsideSuffix));
    EXPECT_TRUE(TakeSetAsideSettingsFiles().empty());
}

TEST_F(SettingsStoreTest, TheStoreSetsTheNamesOfTheFiles) {
    // Only the product name changes here, and that alone moves the file the store writes.
    SettingsNames names = ProductNames();
    names.product = "Another Product";
    SettingsStore store(kAppSettingKeys, kAppSettingKeyCount, names);
    ASSERT_TRUE(store.WriteString(kSettingOutputFormat, "png"));
    EXPECT_TRUE(std::filesystem::exists(FileOf("Another Product")));
    EXPECT_FALSE(std::filesystem::exists(ProductFile()));
}

}  // namespace
