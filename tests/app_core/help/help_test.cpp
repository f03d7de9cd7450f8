/*
 * Tests how the help is found and opened. FindHelpFile searches a base folder's Help tree for the
 * interface language's index, and HelpLanguageCode gives the language's two-letter lower-case
 * code. ShowHelp opens the file it finds through the browser launcher, or reports through the
 * prompt when there is no file or no browser. A fixture gives each test a fresh temporary folder
 * and restores the language, and a last test walks the shipped help to check each language's index
 * and every local link.
 */
#include "app/core/help/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/core/help/browser.h"
#include "foundation/i18n/translate.h"
#include "support/app_core/scripted_prompt.h"

namespace {

namespace fs = std::filesystem;

// Finds a language by its exact locale code, returning -1 when none matches.
int LanguageIndex(const char* code) {
    for (int language = 0; language < GetLanguageCount(); ++language)
        if (wxString(GetLanguageLocaleCode(language)) == code)
            return language;
    return -1;
}

// A temporary folder, and the interface language of the test, both put back afterwards.
class HelpTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvale-help-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
        // std::string passed through data().
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_previousLanguage = GetCurrentLanguage();
    }
    void TearDown() override {
        SetCurrentLanguage(m_previousLanguage);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "<html></html>";
    }

    fs::path m_folder;
    int m_previousLanguage = 0;
};

TEST_F(HelpTest, ModulesThenContentThenTheIndexAreFound) {
    SetCurrentLanguage(LanguageIndex("de_DE"));
    EXPECT_EQ(HelpLanguageCode(), "de");
    wxString path;
    EXPECT_FALSE(FindHelpFile(path, m_folder.string())) << "no help files";

    const fs::path help = m_folder / "Help";
    const struct {
        fs::path file;
    } steps[] = {{help / "index.html"}, {help / "content" / "index_de.html"}, {help / "modules" / "index_de.html"}};
    for (const auto& step : steps) {
        Touch(step.file);
        ASSERT_TRUE(FindHelpFile(path, m_folder.string()));
        EXPECT_EQ(path, step.file.string()) << "the file added last is preferred";
    }
}

TEST_F(HelpTest, TheLanguageCodeIsTheInterfacesInLowerCase) {
    SetCurrentLanguage(0);
    EXPECT_EQ(HelpLanguageCode(), "en");
    // A file named after the settings' default "EN_US" is not what English asks for.
    Touch(m_folder / "Help" / "content" / "index_EN.html");
    Touch(m_folder / "Help" / "index.html");
    wxString path;
    ASSERT_TRUE(FindHelpFile(path, m_folder.string()));
    // The upper-case file is passed over, so the plain index stays chosen until a lower-case one
    // appears.
    EXPECT_EQ(path, (m_folder / "Help" / "index.html").string());
    Touch(m_folder / "Help" / "content" / "index_en.html");
    ASSERT_TRUE(FindHelpFile(path, m_folder.string()));
    EXPECT_EQ(path, (m_folder / "Help" / "content" / "index_en.html").string());
}

TEST_F(HelpTest, ShowHelpOpensAnEncodedFileAddress) {
    const fs::path odd = m_folder / "a b#c";
    Touch(odd / "Help" / "index.html");
    std::vector<wxString> opened;
    ScopedBrowserLauncher browser([&](const wxString& url, const BrowserFailure&) { opened.push_back(url); });
    ShowHelp(odd.string());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].StartsWith("file:///")) << opened[0];
    // The space and the # must be percent-encoded, because an unencoded # would be read as a
    // fragment and cut the path short.
    EXPECT_TRUE(opened[0].EndsWith("/a%20b%23c/Help/index.html")) << opened[0];
}

TEST_F(HelpTest, WithoutHelpFilesOneMessageIsShown) {
    ScriptedPrompt prompt;
    prompt.AnswerMessage(wxOK, "Could not find help file.");
    ScopedPrompt scoped(prompt);
    ScopedBrowserLauncher browser(
        [](const wxString& url, const BrowserFailure&) { ADD_FAILURE() << "opened " << url; });
    ShowHelp(m_folder.string());
    EXPECT_EQ(prompt.Asked().size(), 1u);
}

// A desktop without a browser: the user is told so, and where the help is, instead of nothing happening.
TEST_F(HelpTest, WithoutABrowserTheMessageNamesTheHelpFile) {
    const fs::path index = m_folder / "Help" / "index.html";
    Touch(index);
    ScriptedPrompt prompt;
    prompt.AnswerMessage(wxOK, index.string());
    ScopedPrompt scoped(prompt);
    // The launcher reports failure at once, as happens when no browser can be started.
    ScopedBrowserLauncher browser([](const wxString&, const BrowserFailure& failed) { failed(); });
    ShowHelp(m_folder.string());
    ASSERT_EQ(prompt.Asked().size(), 1u);
    EXPECT_TRUE(prompt.Asked()[0].message.Contains("browser")) << prompt.Asked()[0].message;
}

TEST(HelpMenu, TheLabelNamesTheApplicationAndCarriesTheAccelerator) {
    EXPECT_TRUE(GetHelpMenuLabel().EndsWith(" Help\tCtrl+?")) << GetHelpMenuLabel();
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BuiltHelp, EveryLanguageHasItsIndexAndEveryLinkResolves) {
    const fs::path help = fs::path(ORVALE_RESOURCES_DIR) / "Help";
    ASSERT_TRUE(fs::is_regular_file(help / "index.html"));
    for (int language = 1; language < GetLanguageCount(); ++language) {
        // The content index is named by the locale's first two letters in lower case. Language 0
        // is left out of this loop, so only the other languages must have a content index of their
        // own.
        const std::string code = wxString(GetLanguageLocaleCode(language)).Left(2).Lower().ToStdString();
        EXPECT_TRUE(fs::is_regular_file(help / "content" / ("index_" + code + ".html"))) << code;
    }
    // Captures each href or src target up to any fragment, so a link to an anchor is checked by
    // its file alone.
    const std::regex link(R"((?:href|src)="([^"#]*)(#[^"]*)?")");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(help)) {
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            // Web links, and pure in-page anchors whose captured target is empty, are not checked
            // against the disk.
            if (target.rfind("http", 0) == 0 || target.empty())
                continue;
            EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / target))
                << entry.path() << " links to " << target;
        }
    }
    // The lower bound on pages keeps the walk from passing without checks when it finds few or no
    // files.
    EXPECT_GE(pages, 27);
}

}  // namespace
