/*
 * Checks the batch output settings. It covers parsing a folder text, and accepting a set of
 * settings, where large-image support is checked first and a missing folder is created only after
 * a Yes. It also covers the folder proposed next time and copying output settings into each entry
 * of a batch. Errors are caught by a log recorder, and questions are answered by the fixture's
 * scripted prompt. An accepted folder is stored in the settings store the fixture owns.
 */
#include "app/core/batch/batch_settings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "app/core/application/platform.h"
#include "foundation/i18n/shown_file_name.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/settings_store.h"
#include "tests/app_core/batch/batch_core_test.h"

namespace {

class BatchSettingsTest : public BatchCoreTest {
protected:
    SettingsStore m_settings{kAppSettingKeys, kAppSettingKeyCount, ProductNames()};
    LogRecorder m_errors;

    // Gives the stored output folder, or an empty text when none was stored.
    wxString Stored() const {
        wxString folder;
        m_settings.ReadString(kSettingBatchOutputDirLocation, folder);
        return folder;
    }
    // A folder under the test's home folder.
    wxString Folder(const std::string& name) const { return wxString::FromUTF8((Home() / name).string()); }
};

TEST_F(BatchSettingsTest, FolderTexts) {
    // Only absolute paths and paths starting with "~/" are accepted. The result is normalized, so
    // ".." is resolved and a trailing separator dropped.
    EXPECT_FALSE(ParseOutputFolder(""));
    EXPECT_FALSE(ParseOutputFolder("out"));
    EXPECT_FALSE(ParseOutputFolder("./out"));
    EXPECT_EQ(ParseOutputFolder("~/out")->GetPath(), wxFileName::GetHomeDir() + "/out");
    EXPECT_EQ(ParseOutputFolder("/tmp/a/../b/")->GetPath(), "/tmp/b");
}

TEST_F(BatchSettingsTest, LargeImagesAreCheckedBeforeTheFolder) {
    // With large images needed, tga is refused before the empty folder is looked at, so only one
    // error is logged; tif with a real folder passes.
    EXPECT_FALSE(AcceptBatchSettings({true, "tga", ""}, nullptr, &m_settings));
    ASSERT_EQ(m_errors.Messages().size(), 1u);
    EXPECT_EQ(m_errors.Messages()[0], "The selected output format does not support large images.");
    EXPECT_TRUE(AcceptBatchSettings({true, "tif", Folder("")}, nullptr, &m_settings));
}

TEST_F(BatchSettingsTest, EmptyAndRelativeFoldersAreRefused) {
    // A tilde followed by a user name is refused as well, and each refusal logs one message.
    for (const char* text : {"", "out", "~user/out"}) {
        EXPECT_FALSE(AcceptBatchSettings({false, "png", text}, nullptr, &m_settings)) << text;
    }
    EXPECT_EQ(m_errors.CountContaining("is not a valid folder name."), 3u);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(BatchSettingsTest, AMissingFolderIsCreatedOnlyOnYes) {
    const wxString missing = Folder("new/out");
    // A No to creating the missing folder makes nothing and logs nothing.
    m_prompt.AnswerMessage(wxNO, "doesn't exist.");
    EXPECT_FALSE(AcceptBatchSettings({false, "png", missing}, nullptr, &m_settings));
    EXPECT_FALSE(wxDirExists(missing));
    EXPECT_TRUE(m_errors.Messages().empty());

    m_prompt.AnswerMessage(wxYES, "doesn't exist.");
    // After a Yes the folder is made and stored, and the returned path has no trailing separator.
    EXPECT_EQ(AcceptBatchSettings({false, "png", missing + "/"}, nullptr, &m_settings), missing);
    EXPECT_TRUE(wxDirExists(missing));
    EXPECT_EQ(Stored(), missing);
}

TEST_F(BatchSettingsTest, AFolderThatCannotBeCreatedIsLogged) {
    // A plain file where a parent folder should be makes creating file/out fail even after a Yes.
    std::ofstream(Home() / "file") << "x";
    m_prompt.AnswerMessage(wxYES, "doesn't exist.");
    EXPECT_FALSE(AcceptBatchSettings({false, "png", Folder("file/out")}, nullptr, &m_settings));
    EXPECT_EQ(m_errors.CountContaining("Could not create folder"), 1u);
}

// A folder whose name is no UTF-8 fails every entry, since output paths go to the file system as UTF-8: one
// remembered in the settings (its bytes kept) or chosen in the toolkit's chooser (its bytes decoded as Latin-1)
// is refused as resize-job refuses such a name, remembered is not proposed, and nothing is made.
TEST_F(BatchSettingsTest, AFolderWhoseNameIsNoUtf8IsRefusedAndNotProposed) {
    const std::string bytes = Home().string() + "/Gr\xF6\xDF\x65";  // "Größe" in Latin-1
    std::filesystem::create_directory(bytes);
    // Holds the same bytes in two ways: kept through ByteKeepingUtf8, and latin1 mapping each byte
    // to the character of the same number.
    const wxString kept(bytes.data(), ByteKeepingUtf8(), bytes.size());
    wxString latin1;
    for (const char c : bytes)
        latin1 += wxUniChar(static_cast<unsigned>(static_cast<unsigned char>(c)));
    for (const wxString& text : {kept, latin1, kept + "/sub"}) {
        EXPECT_FALSE(AcceptBatchSettings({false, "png", text}, nullptr, &m_settings));
    }
    const std::string refusal = "is not in UTF-8, and the program cannot use it.";
    // Two of the three refusals name the folder as ShownFileName shows it, and all three carry the
    // refusal sentence.
    EXPECT_EQ(m_errors.CountContaining("The name of '" + ShownFileName(bytes).utf8_string() + "' " + refusal), 2u);
    EXPECT_EQ(m_errors.CountContaining(refusal), 3u);
    EXPECT_TRUE(Stored().empty());
    EXPECT_FALSE(std::filesystem::exists(bytes + "/sub"));

    m_settings.WriteString(kSettingBatchOutputDirLocation, kept);
    // A stored folder with such a name is passed over, and the documents folder is proposed
    // instead.
    EXPECT_EQ(ProposeOutputFolder("", &m_settings), GetStandardFolderPath(kFolderDocuments).GetPathWithSep());
}

TEST_F(BatchSettingsTest, TheProposedFolder) {
    EXPECT_EQ(ProposeOutputFolder("/given", &m_settings), "/given");
    // With no folder given and none stored, the documents folder is proposed with a trailing
    // separator; once one is accepted, the stored folder is proposed.
    EXPECT_EQ(ProposeOutputFolder("", &m_settings), GetStandardFolderPath(kFolderDocuments).GetPathWithSep());
    EXPECT_TRUE(AcceptBatchSettings({false, "png", Folder("")}, nullptr, &m_settings));
    EXPECT_EQ(ProposeOutputFolder("", &m_settings), Stored());
}

TEST_F(BatchSettingsTest, TheSettingsReachEveryEntry) {
    ImageDoc& tiff = AddEntry("first.tga");
    ImageDoc& big = AddEntry("second.tga", 4, 4);
    EXPECT_FALSE(BatchNeedsLargeImages(*m_batch));
    big.SetWidth(70000, kUnitPixels);
    // At 70000 pixels wide the batch needs large images; before that, neither entry did.
    EXPECT_TRUE(BatchNeedsLargeImages(*m_batch));
    m_batch->Modify(false);
    ApplyBatchOutputSettings(*m_batch, ReadBatchOutputSettings(*m_batch));
    // Applying the settings just read back from the batch changes nothing, so the modified flag
    // stays clear.
    EXPECT_FALSE(m_batch->IsModified());  // nothing changed

    ApplyBatchOutputSettings(*m_batch, {Folder("out"), false, "png", kFileExistsUniqueName});
    EXPECT_TRUE(m_batch->IsModified());
    EXPECT_EQ(m_batch->GetOutputFormat(), "png");
    // The output path is the folder plus the input's name with the output format's extension.
    EXPECT_EQ(tiff.GetOutputPath(), Folder("out/first.png"));
    EXPECT_EQ(big.GetFileExistsAction(), kFileExistsUniqueName);
    ApplyBatchOutputSettings(*m_batch, {Folder("out"), false, "", kFileExistsSkip});
    // An empty format keeps each input's own format and gives no extension.
    EXPECT_EQ(tiff.GetOutputPath(), Folder("out/first"));  // the input's own format, no extension
}

}  // namespace
