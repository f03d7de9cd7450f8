// Every English text the program's code passes to Translate is a key of the built-in table: a text that is
// no key shows in English in every language. The scan reads the C++ sources of every layer and checks the
// string literals (adjacent ones joined) and the constants passed straight to Translate( or TranslateTo(,
// and every constant named k...Message (the messages the image files report, translated where reported).
// That every translation keeps its key's printf directives is checked by translation_data_test.cpp.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/i18n/translate.h"
#include "foundation/i18n/translation_table.h"

namespace {

namespace fs = std::filesystem;

// One piece of C++ source as far as the scan needs: a string literal (escapes resolved), a name or number,
// or one punctuation character. Comments and character literals are dropped.
struct Token {
    enum Kind { kText, kWord, kPunctuation } kind;
    std::string value;
    int line;
};

class Tokenizer {
public:
    explicit Tokenizer(const std::string& source) : m_s(source) {}

    std::vector<Token> Run() {
        while (m_at < m_s.size()) {
            const char c = m_s[m_at];
            if (m_s.compare(m_at, 2, "//") == 0)
                SkipPast("\n");
            else if (m_s.compare(m_at, 2, "/*") == 0)
                SkipPast("*/");
            else if (c == '"')
                AddText(Quoted('"'));
            else if (c == '\'')
                Quoted('\'');
            else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
                ReadWord();
            else if (std::isspace(static_cast<unsigned char>(c)))
                Take(1);
            else
                Add(Token::kPunctuation, Take(1));
        }
        return m_tokens;
    }

private:
    std::string Take(size_t count) {
        const std::string taken = m_s.substr(m_at, count);
        m_line += static_cast<int>(std::count(taken.begin(), taken.end(), '\n'));
        m_at += taken.size();
        return taken;
    }

    void SkipPast(const char* end) {
        const size_t found = m_s.find(end, m_at + 2);
        Take(found == std::string::npos ? m_s.size() - m_at : found + std::char_traits<char>::length(end) - m_at);
    }

    // A literal from its opening quote, escapes resolved (\r and \t as the table holds them).
    std::string Quoted(char quote) {
        Take(1);
        std::string text;
        while (m_at < m_s.size() && m_s[m_at] != quote) {
            if (m_s[m_at] != '\\') {
                text += Take(1);
                continue;
            }
            const char escaped = m_s[m_at + 1];
            Take(2);
            text += escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped;
        }
        Take(1);
        return text;
    }

    // Names and numbers; u8"..." and R"delimiter(...)delimiter" become text.
    void ReadWord() {
        const size_t start = m_at;
        const bool number = std::isdigit(static_cast<unsigned char>(m_s[m_at]));
        while (m_at < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[m_at])) || m_s[m_at] == '_' ||
                                     (number && (m_s[m_at] == '\'' || m_s[m_at] == '.'))))
            ++m_at;
        const std::string word = m_s.substr(start, m_at - start);
        if (m_at < m_s.size() && m_s[m_at] == '"' && !number) {
            if (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR") {
                const size_t open = m_s.find('(', m_at);
                const std::string end = ")" + m_s.substr(m_at + 1, open - m_at - 1) + "\"";
                const size_t close = m_s.find(end, open);
                Take(open + 1 - m_at);
                AddText(Take(close - m_at));
                Take(end.size());
            } else {
                AddText(Quoted('"'));
            }
            return;
        }
        Add(Token::kWord, word);
    }

    void Add(Token::Kind kind, std::string value) { m_tokens.push_back({kind, std::move(value), m_line}); }

    // Adjacent literals are one text.
    void AddText(const std::string& text) {
        if (!m_tokens.empty() && m_tokens.back().kind == Token::kText)
            m_tokens.back().value += text;
        else
            Add(Token::kText, text);
    }

    const std::string& m_s;
    size_t m_at = 0;
    int m_line = 1;
    std::vector<Token> m_tokens;
};

struct Source {
    std::string name;
    std::vector<Token> tokens;
};

struct FoundText {
    std::string where;
    std::string text;
};

bool Is(const std::vector<Token>& tokens, size_t i, Token::Kind kind, const char* value = nullptr) {
    return i < tokens.size() && tokens[i].kind == kind && (value == nullptr || tokens[i].value == value);
}

bool IsConstantName(const std::string& name) {
    return name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1]));
}

std::string Where(const Source& source, const Token& token) { return source.name + ":" + std::to_string(token.line); }

// kName = "text", kName[] = "text", by name (a name may be defined in several files).
std::multimap<std::string, FoundText> Constants(const std::vector<Source>& sources) {
    std::multimap<std::string, FoundText> constants;
    for (const Source& source : sources) {
        const std::vector<Token>& t = source.tokens;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!Is(t, i, Token::kWord) || !IsConstantName(t[i].value))
                continue;
            const size_t equals =
                Is(t, i + 1, Token::kPunctuation, "[") && Is(t, i + 2, Token::kPunctuation, "]") ? i + 3 : i + 1;
            if (Is(t, equals, Token::kPunctuation, "=") && Is(t, equals + 1, Token::kText))
                constants.emplace(t[i].value, FoundText{Where(source, t[i]), t[equals + 1].value});
        }
    }
    return constants;
}

// The texts that are shown translated: the literals and constants passed straight to Translate or
// TranslateTo, and the message constants.
std::vector<FoundText> TranslatedTexts(const std::vector<Source>& sources) {
    const std::multimap<std::string, FoundText> constants = Constants(sources);
    std::vector<FoundText> found;
    for (const auto& [name, constant] : constants) {
        if (name.ends_with("Message"))
            found.push_back(constant);
    }
    for (const Source& source : sources) {
        const std::vector<Token>& t = source.tokens;
        for (size_t i = 0; i + 2 < t.size(); ++i) {
            if (!(Is(t, i, Token::kWord, "Translate") || Is(t, i, Token::kWord, "TranslateTo")) ||
                !Is(t, i + 1, Token::kPunctuation, "("))
                continue;
            if (Is(t, i + 2, Token::kText))
                found.push_back({Where(source, t[i]), t[i + 2].value});
            const auto [first, last] = constants.equal_range(t[i + 2].value);
            for (auto constant = first; constant != last; ++constant)
                found.push_back({Where(source, t[i]), constant->second.text});
        }
    }
    return found;
}

std::vector<Source> ProgramSources() {
    std::vector<Source> sources;
    for (const char* layer : {"foundation", "engine", "imagefiles", "documents", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORVALE_SOURCE_DIR) / layer)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h")
                continue;
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            sources.push_back({fs::relative(path, ORVALE_SOURCE_DIR).string(), Tokenizer(source).Run()});
        }
    }
    return sources;
}

bool IsKey(const std::string& text) {
    const int keyCount = static_cast<int>(kTranslationTable.keyCount);
    return FindTranslationKey(text.c_str(), kTranslationTable.texts, keyCount) >= 0;
}

TEST(TranslatedSourcesTest, ScanSkipsCommentsAndJoinsAdjacentLiterals) {
    const std::string source = R"cpp(
        constexpr const char* kLostMessage = "Lost";  // Translate("in a comment")
        inline constexpr char kName[] = "Named";
        /* Translate("in a block") */ const char quote = '"';
        f(Translate("Line one.\r"
                    "Line two"),
          TranslateTo(kName, 2), Translate(text), Translate(u8"Wide"));
        g(R"x(Translate("raw"))x", Translate("Tab\there (\"%s\")"), 1'000);
    )cpp";
    std::vector<std::string> texts;
    for (const FoundText& found : TranslatedTexts({{"snippet", Tokenizer(source).Run()}}))
        texts.push_back(found.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Lost", "Line one.\rLine two", "Named", "Wide", "Tab\there (\"%s\")"}));
}

TEST(TranslatedSourcesTest, EveryTextPassedToTranslateIsAKey) {
    const std::vector<FoundText> texts = TranslatedTexts(ProgramSources());
    std::string missing;
    for (const FoundText& found : texts) {
        if (!IsKey(found.text))
            missing += "\n  " + found.where + ": \"" + found.text + "\"";
    }
    EXPECT_TRUE(missing.empty()) << "not keys of data/translations/keys.txt:" << missing;
    EXPECT_GT(texts.size(), 40u) << "the scan found too few texts to be working";
}

}  // namespace
