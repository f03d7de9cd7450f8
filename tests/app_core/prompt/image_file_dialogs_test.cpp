/*
 * Tests the image open, select and save-as choosers against a ScriptedPrompt. Each test scripts
 * the answer, or the cancel, that the next captioned request receives, then calls a chooser. It
 * checks both what the chooser returns and the request the prompt recorded in Asked(). The fixture
 * registers the image formats and clears the remembered image folder before each test, and
 * unregisters the formats afterwards, so every test starts from the same first writable format and
 * from no remembered folder.
 */
#include "app/core/prompt/image_file_dialogs.h"

#include <fstream>
#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include "imagefiles/image_format_registry.h"
#include "support/app_core/scripted_prompt.h"
#include "support/imagefiles/temp_folder.h"

namespace {

// m_scoped is declared after m_prompt, so it is built after the prompt it installs and destroyed
// before it.
class ImageFileDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterImageFormats();
        SetLastImageFolder(wxString());
    }
    void TearDown() override { ImageFormatRegistry::UnregisterAll(); }

    // Builds an absolute path inside the temporary folder, the form in which a dialog answer is
    // returned.
    wxString InFolder(const char* name) const { return wxString::FromUTF8((m_folder.Path() / name).c_str()); }

    TempFolder m_folder;
    ScriptedPrompt m_prompt;
    ScopedPrompt m_scoped{m_prompt};
};

TEST_F(ImageFileDialogsTest, EmptyFormatProposesAndPreselectsTheFirstWritableFormat) {
    m_prompt.CancelFiles("Save As");
    wxFileName file("/elsewhere/photo.jpg");
    wxString format;
    // The cancel still makes the call return false, but the format has already been set to the
    // proposed one: the empty format took the first writable format's extension, tif, and
    // "photo.jpg" was proposed as "photo.tif" under filter 0.
    EXPECT_FALSE(ChooseSaveImageFile(nullptr, file, format));
    const FileRequest& asked = m_prompt.Asked().at(0).file;
    EXPECT_EQ(asked.file, "photo.tif");
    EXPECT_EQ(asked.filterIndex, 0);
    EXPECT_TRUE(asked.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(format, "tif");
}

TEST_F(ImageFileDialogsTest, TheFormatFollowsTheName) {
    // The filter indexes are looked up rather than written as numbers, so the cases do not depend
    // on the order in which formats were registered.
    const int jpegFilter = ImageFormatRegistry::FindWritableIndex("jpg");
    const int pngFilter = ImageFormatRegistry::FindWritableIndex("png");
    const struct {
        const char* typed;
        int filter;
        const char* written;
        const char* format;
    } cases[] = {
        {"photo.png", jpegFilter, "photo.png", "png"},  // a typed writable extension wins over the filter
        {"photo", pngFilter, "photo.png", "png"},  // no extension: the filter's is added
        {"photo.JPEG", pngFilter, "photo.JPEG", "jpg"},  // any extension of the format, any case
        {"photo.gif", jpegFilter, "photo.gif.jpg", "jpg"},  // not writable: the filter's extension is added
        {"photo.v2", jpegFilter, "photo.v2.jpg", "jpg"},
    };
    // The file and format are reset each round so that no case inherits the previous case's
    // outcome.
    for (const auto& c : cases) {
        m_prompt.AnswerFile(InFolder(c.typed), c.filter);
        wxFileName file("photo");
        wxString format = "tif";
        ASSERT_TRUE(ChooseSaveImageFile(nullptr, file, format)) << c.typed;
        EXPECT_EQ(file.GetFullName(), c.written) << c.typed;
        EXPECT_EQ(format, c.format) << c.typed;
        // The remembered folder is the folder of the answered path, not the "photo" the call
        // started with.
        EXPECT_EQ(GetLastImageFolder(), wxString::FromUTF8(m_folder.Path().c_str()));
    }
}

TEST_F(ImageFileDialogsTest, CompletedNameThatExistsIsAskedAbout) {
    std::ofstream(m_folder.Path() / "photo.png") << "old";
    const int pngFilter = ImageFormatRegistry::FindWritableIndex("png");
    wxString format = "png";
    wxFileName file("photo");

    // The typed "photo" is completed to "photo.png", which exists, so a yes/no question naming it
    // follows. Answering No makes the whole choice fail.
    m_prompt.AnswerFile(InFolder("photo"), pngFilter).AnswerMessage(wxNO, "photo.png");
    EXPECT_FALSE(ChooseSaveImageFile(nullptr, file, format));

    m_prompt.AnswerFile(InFolder("photo"), pngFilter).AnswerMessage(wxYES, "photo.png");
    ASSERT_TRUE(ChooseSaveImageFile(nullptr, file, format));
    EXPECT_EQ(file.GetFullName(), "photo.png");
    // Entry 1 is the first overwrite question, because entry 0 is the first file request.
    EXPECT_TRUE(m_prompt.Asked().at(1).style & wxYES_NO);
}

TEST_F(ImageFileDialogsTest, OpenAndSelectRememberTheFolder) {
    m_prompt.AnswerFile(InFolder("a.png"), 0, "Open Image");
    wxString path;
    ASSERT_TRUE(ChooseImageFile(nullptr, path));
    EXPECT_EQ(path, InFolder("a.png"));
    // The open dialog's filter list begins with an entry covering every format.
    EXPECT_TRUE(m_prompt.Asked().at(0).file.wildcard.StartsWith("All Formats ("));

    wxArrayString chosen;
    chosen.push_back("/tmp/x/one.png");
    chosen.push_back("/tmp/x/two.png");
    m_prompt.AnswerFiles(chosen, 0, "Select Images");
    wxArrayString paths;
    ASSERT_TRUE(ChooseImageFiles(nullptr, paths));
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(GetLastImageFolder(), "/tmp/x");
    EXPECT_TRUE(m_prompt.Asked().at(1).file.style & wxFD_MULTIPLE);
    // The select dialog opens in the folder the earlier open remembered, and only afterwards
    // remembers "/tmp/x".
    EXPECT_EQ(m_prompt.Asked().at(1).file.folder, wxString::FromUTF8(m_folder.Path().c_str()));

    // A cancelled open leaves the remembered folder unchanged.
    m_prompt.CancelFiles("Open Image");
    EXPECT_FALSE(ChooseImageFile(nullptr, path));
    EXPECT_EQ(GetLastImageFolder(), "/tmp/x");
}

}  // namespace
