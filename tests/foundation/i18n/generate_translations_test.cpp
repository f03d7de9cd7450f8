// The generator of the translation table (data/generate_translations.py) fails the build, naming the
// file and the line, on bad translation files. Skipped where the build's Python is missing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder with a shared keys.txt and languages.txt, adds its own
// language files, and calls Run as often as it needs.
class GenerateTranslationsTest : public testing::Test {
protected:
    void SetUp() override {
        // ORVALE_PYTHON is a path fixed at build time. When it is absent the test is skipped
        // before any folder is made, which is why TearDown checks m_folder for emptiness.
        if (!fs::exists(ORVALE_PYTHON))
            GTEST_SKIP() << "python3 is not available";
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a
        // std::string. A null result fails setup.
        std::string pattern = (fs::temp_directory_path() / "orvale-translations-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // "# Keys." is a comment, but "#10 Envelope" is a key because a digit follows '#', which
        // gives the five keys the good test counts. The keys are in order ignoring case, include
        // an escaped \r and printf directives, and end with two keys that differ only in case.
        Write("keys.txt",
              "# Keys.\n"
              "#10 Envelope\n"
              "%d of %d\n"
              "Line\\rbreak\n"
              "Original size\n"
              "Original Size\n");
        // Fields are separated by tabs: code, English name, native name. fr_FR gets no file in the
        // good test, so it reports 0 keys.
        Write("languages.txt",
              "en_GB\tEnglish\tEnglish\n"
              "de_DE\tGerman\tDeutsch\n"
              "fr_FR\tFrench\tFran\xc3\xa7"
              "ais\n");
    }

    // Errors from remove_all are ignored so that cleanup never fails a test.
    void TearDown() override {
        std::error_code ignored;
        if (!m_folder.empty())
            fs::remove_all(m_folder, ignored);
    }

    // Truncation lets a test rewrite a file between runs, as ChangedDirectivesFail does. Binary
    // mode keeps the bytes exactly as given.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_folder / name, std::ios::binary | std::ios::trunc) << text;
    }

    // Runs the generator; returns its exit code and keeps its messages and its output.
    int Run() {
        const fs::path output = m_folder / "table.cpp";
        const fs::path messages = m_folder / "messages.txt";
        // stderr goes to messages.txt, so the assertions can print the generator's messages when
        // they fail.
        const std::string command = "'" ORVALE_PYTHON "' '" ORVALE_SOURCE_DIR "/data/generate_translations.py' '" +
                                    m_folder.string() + "' '" + output.string() + "' 2>'" + messages.string() + "'";
        const int status = std::system(command.c_str());
        m_messages = Read(messages);
        m_source = Read(output);
        // std::system returns a wait status. A normal exit yields its exit code, and a run ended
        // by a signal yields -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A missing file reads as an empty string, so a run that wrote nothing leaves m_source empty.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_folder;
    std::string m_messages;
    std::string m_source;
};

// de_DE translates three of the five keys, and its comment line and blank line are skipped.
// Escapes stay escaped in the generated source, and the non-ASCII native name comes out as octal
// escapes.
TEST_F(GenerateTranslationsTest, GoodFilesAndMissingLanguageFile) {
    Write("de_DE.txt",
          "# German\n"
          "\n"
          "#10 Envelope\tUmschlag #10\n"
          "%d of %d\t%d von %d\n"
          "Line\\rbreak\tZeilen\\rumbruch\n");
    ASSERT_EQ(Run(), 0) << m_messages;
    EXPECT_NE(m_source.find("\"Umschlag #10\""), std::string::npos);
    EXPECT_NE(m_source.find("\"Zeilen\\rumbruch\""), std::string::npos);
    EXPECT_NE(m_source.find("\"Fran\\303\\247ais\""), std::string::npos);
    EXPECT_NE(m_source.find("// fr_FR French: 0 of 5 keys"), std::string::npos);  // no file: untranslated
    EXPECT_NE(m_source.find("// de_DE German: 3 of 5 keys"), std::string::npos);
}

TEST_F(GenerateTranslationsTest, UnknownKeyFails) {
    Write("de_DE.txt",
          "%d of %d\t%d von %d\nOriginal SIZE\tOriginalgr\xc3\xb6\xc3\x9f"
          "e\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("de_DE.txt:2: error:"), std::string::npos) << m_messages;
    EXPECT_NE(m_messages.find("not a key"), std::string::npos) << m_messages;
}

TEST_F(GenerateTranslationsTest, MalformedLineFails) {
    Write("fr_FR.txt", "# French\n%d of %d\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("fr_FR.txt:2: error:"), std::string::npos) << m_messages;
}

// The key has only \r, and the translation's \n makes the run fail with "bad escape".
TEST_F(GenerateTranslationsTest, BadEscapeFails) {
    Write("fr_FR.txt",
          "Line\\rbreak\tLigne\\ncoup\\r\xc3\xa9"
          "e\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("fr_FR.txt:1: error: bad escape"), std::string::npos) << m_messages;
}

// There are three ways to break the key's two %d: a changed conversion, a missing directive, and a
// stray '%'. Each run overwrites de_DE.txt.
TEST_F(GenerateTranslationsTest, ChangedDirectivesFail) {
    Write("de_DE.txt", "%d of %d\t%s von %d\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("de_DE.txt:1: error: the printf directives"), std::string::npos) << m_messages;
    Write("de_DE.txt", "%d of %d\t%d von\n");
    EXPECT_EQ(Run(), 1);
    Write("de_DE.txt", "%d of %d\t%d von %d (100%)\n");
    EXPECT_EQ(Run(), 1);
}

TEST_F(GenerateTranslationsTest, ChangedLineBreaksFail) {
    Write("de_DE.txt", "#10 Envelope\tUmschlag\n\nLine\\rbreak\tZeilenumbruch\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("de_DE.txt:3: error: the translation has 0 line breaks"), std::string::npos)
        << m_messages;
}

// The second occurrence of a key is the one reported.
TEST_F(GenerateTranslationsTest, RepeatedKeyFails) {
    Write("de_DE.txt", "#10 Envelope\tUmschlag\n#10 Envelope\tKuvert\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("de_DE.txt:2: error:"), std::string::npos) << m_messages;
}

// A byte above 0x7F that begins no complete UTF-8 sequence makes the file invalid, and the error
// names the line.
TEST_F(GenerateTranslationsTest, InvalidUtf8Fails) {
    Write("de_DE.txt", "#10 Envelope\tUmschl\xe4g\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("de_DE.txt:1: error: invalid UTF-8"), std::string::npos) << m_messages;
}

// keys.txt is checked too: Apple after Zebra breaks the order and is reported at its own line.
TEST_F(GenerateTranslationsTest, KeysOutOfOrderFail) {
    Write("keys.txt", "Zebra\nApple\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(m_messages.find("keys.txt:2: error:"), std::string::npos) << m_messages;
}

}  // namespace
