#include "app/core/batch/batch_settings.h"

#include <gtest/gtest.h>

#include "app/core/application/platform.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/settings_store.h"
#include "tests/app_core/batch/batch_core_test.h"

namespace {

class BatchSettingsTest : public BatchCoreTest {
protected:
    SettingsStore settings{kAppSettingKeys, AppSettingKeyCount, ProductNames()};
    LogRecorder errors;

    wxString Stored() const {
        wxString folder;
        settings.ReadString(SettingBatchOutputDirLocation, folder);
        return folder;
    }
    wxString Folder(const std::string& name) const { return wxString::FromUTF8((Home() / name).string()); }
};

TEST_F(BatchSettingsTest, FolderTexts) {
    EXPECT_FALSE(ParseOutputFolder(""));
    EXPECT_FALSE(ParseOutputFolder("out"));
    EXPECT_FALSE(ParseOutputFolder("./out"));
    EXPECT_EQ(ParseOutputFolder("~/out")->GetPath(), wxFileName::GetHomeDir() + "/out");
    EXPECT_EQ(ParseOutputFolder("/tmp/a/../b/")->GetPath(), "/tmp/b");
}

TEST_F(BatchSettingsTest, LargeImagesAreCheckedBeforeTheFolder) {
    EXPECT_FALSE(AcceptBatchSettings({true, "tga", ""}, nullptr, &settings));
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0], "The selected output format does not support large images.");
    EXPECT_TRUE(AcceptBatchSettings({true, "tif", Folder("")}, nullptr, &settings));
}

TEST_F(BatchSettingsTest, EmptyAndRelativeFoldersAreRefused) {
    for (const char* text : {"", "out", "~user/out"}) {
        EXPECT_FALSE(AcceptBatchSettings({false, "png", text}, nullptr, &settings)) << text;
    }
    EXPECT_EQ(errors.CountContaining("is not a valid folder name."), 3u);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(BatchSettingsTest, AMissingFolderIsCreatedOnlyOnYes) {
    const wxString missing = Folder("new/out");
    prompt.AnswerMessage(wxNO, "doesn't exist.");
    EXPECT_FALSE(AcceptBatchSettings({false, "png", missing}, nullptr, &settings));
    EXPECT_FALSE(wxDirExists(missing));
    EXPECT_TRUE(errors.Messages().empty());

    prompt.AnswerMessage(wxYES, "doesn't exist.");
    EXPECT_EQ(AcceptBatchSettings({false, "png", missing + "/"}, nullptr, &settings), missing);
    EXPECT_TRUE(wxDirExists(missing));
    EXPECT_EQ(Stored(), missing);
}

TEST_F(BatchSettingsTest, AFolderThatCannotBeCreatedIsLogged) {
    std::ofstream(Home() / "file") << "x";
    prompt.AnswerMessage(wxYES, "doesn't exist.");
    EXPECT_FALSE(AcceptBatchSettings({false, "png", Folder("file/out")}, nullptr, &settings));
    EXPECT_EQ(errors.CountContaining("Could not create folder"), 1u);
}

TEST_F(BatchSettingsTest, TheProposedFolder) {
    EXPECT_EQ(ProposeOutputFolder("/given", &settings), "/given");
    EXPECT_EQ(ProposeOutputFolder("", &settings), GetStandardFolderPath(FolderDocuments).GetPathWithSep());
    EXPECT_TRUE(AcceptBatchSettings({false, "png", Folder("")}, nullptr, &settings));
    EXPECT_EQ(ProposeOutputFolder("", &settings), Stored());
}

TEST_F(BatchSettingsTest, TheSettingsReachEveryEntry) {
    ImageDoc& tiff = AddEntry("first.tga");
    ImageDoc& big = AddEntry("second.tga", 4, 4);
    EXPECT_FALSE(BatchNeedsLargeImages(*batch));
    big.SetWidth(70000, UnitPixels);
    EXPECT_TRUE(BatchNeedsLargeImages(*batch));
    batch->Modify(false);
    ApplyBatchOutputSettings(*batch, ReadBatchOutputSettings(*batch));
    EXPECT_FALSE(batch->IsModified());  // nothing changed

    ApplyBatchOutputSettings(*batch, {Folder("out"), false, "png", FileExistsUniqueName});
    EXPECT_TRUE(batch->IsModified());
    EXPECT_EQ(batch->GetOutputFormat(), "png");
    EXPECT_EQ(tiff.GetOutputPath(), Folder("out/first.png"));
    EXPECT_EQ(big.GetFileExistsAction(), FileExistsUniqueName);
    ApplyBatchOutputSettings(*batch, {Folder("out"), false, "", FileExistsSkip});
    EXPECT_EQ(tiff.GetOutputPath(), Folder("out/first"));  // the input's own format, no extension
}

}  // namespace
