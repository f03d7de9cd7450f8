/*
 * Checks how the update check parses a reply, builds its query and decides when to offer a check.
 * ParseUpdateReply reads key=value lines into an UpdateCheckResult whose version must hold the
 * running version beforehand, because the status compares it with the reply's latest version.
 * ShouldOfferUpdateCheck takes a span and a clock and reads the stored times of the last question
 * and check. It needs an accepted service address and records when it asked.
 */
#include "app/core/updates/update_check.h"

#include <gtest/gtest.h>

#include "app/core/updates/service_address.h"
#include "support/app_core/scripted_prompt.h"
#include "support/foundation/temp_config_home.h"

namespace {

UpdateCheckResult Parse(const wxString& reply, const wxString& version = "1.2.8") {
    UpdateCheckResult result;
    result.version = version;
    ParseUpdateReply(reply, result);
    return result;
}

TEST(UpdateReply, StatusFollowsLengthAndLatestVersion) {
    const struct {
        const char* reply;
        std::uint32_t status;
    } cases[] = {
        {"", kUpdateNoReply},
        {"a=b", kUpdateShortReply},
        {"latestversion=1.2.8", kUpdateNone},
        {"LatestVersion=1.2.8-RC\r\n", kUpdateAvailable},
        {"latestversion=1.2.7", kUpdateAvailable},  // an older version is still offered
        {"latestversion=1.3", kUpdateAvailable},
        {"<html><body>Not Found</body></html>", kUpdateNone},
        {"latestversion=\npage=https://x", kUpdateNone},
    };
    // An empty reply and one too short to hold a key get different statuses. Any latest version
    // other than the running one, older included, is offered; a reply without one, or with an
    // empty one, offers nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.reply).status, c.status) << c.reply;
    EXPECT_EQ(Parse("latestversion=V1.2.A", "v1.2.a").status, kUpdateNone) << "compared ignoring case";
}

TEST(UpdateReply, LinesAreSplitAtAnyLineBreakAndKeysIgnoreCase) {
    const UpdateCheckResult result = Parse(
        "LATESTVERSION=1.3\r\n\r\nPage=https://u.example.com/get?a=1&b=2\rFILE=orvale.tar\n\nSize=1234\r\n"
        "info=First<br>line\ninfo=Second\nunknown=ignored\nno equals sign here\n");
    // Lines break at CR LF, CR or LF, and empty lines and lines without '=' are skipped. Each info
    // line is kept with a newline after it.
    EXPECT_EQ(result.latestVersion, "1.3");
    EXPECT_EQ(result.page, "https://u.example.com/get?a=1&b=2") << "everything after the first '='";
    EXPECT_EQ(result.file, "orvale.tar");
    EXPECT_EQ(result.size, "1234");
    EXPECT_EQ(result.info, "First<br>line\nSecond\n");
    EXPECT_EQ(result.status, kUpdateAvailable);
}

TEST(UpdateQuery, ValuesLoseTheirBlanksAndAreEncoded) {
    // Blanks are removed from every value before encoding, so the double space in the build date
    // disappears. In the second call the language's '&', '=', '#', CR, LF and ':' are
    // percent-encoded, so they cannot add parameters.
    EXPECT_EQ(BuildUpdateQuery("Orvale Professional", "1.2.8", "Aug  1 2006", "linux6.1.0", "de_DE"),
              "product=OrvaleProfessional&version=1.2.8&build=Aug12006&platform=linux6.1.0&lang=de_DE");
    EXPECT_EQ(BuildUpdateQuery("P", "1", "", "linux", "de&product=x#\r\nHost: evil"),
              "product=P&version=1&build=&platform=linux&lang=de%26product%3Dx%23%0D%0AHost%3Aevil");
}

class UpdateOfferTest : public TempConfigHome {
protected:
    // A fixed clock lets the tests set the stored times relative to it.
    static constexpr std::int64_t kNow = 1700000000;
    static constexpr std::int64_t kHour = 3600;
    static constexpr std::int64_t kDay = 24 * kHour;

    void SetUp() override {
        TempConfigHome::SetUp();
        // An accepted address is stored first, since without one nothing is offered.
        WriteProductString(kServiceAddressKey, "https://updates.example.com");
    }

    static int Offer() {
        return ShouldOfferUpdateCheck(kUpdateCheckSpan, [] { return kNow; });
    }
};

TEST_F(UpdateOfferTest, IsNotDueWhileTheLastQuestionOrCheckIsRecent) {
    const struct {
        std::int64_t askedAgo;  // 0: never
        std::int64_t checkedAgo;  // 0: never
    } cases[] = {
        {23 * kHour, 0},
        {25 * kHour, 10 * kDay},
        {0, 28 * kDay},
    };
    // Each case has a recent event: asked 23 hours ago, asked 25 hours ago but checked 10 days
    // ago, or checked 28 days ago. None of them makes the offer due, and no prompt may appear.
    for (const auto& c : cases) {
        ScriptedPrompt nothingAsked;
        ScopedPrompt scoped(nothingAsked);
        WriteLastUpdatePromptTime(c.askedAgo ? kNow - c.askedAgo : 0);
        WriteLastUpdateCheckTime(c.checkedAgo ? kNow - c.checkedAgo : 0);
        EXPECT_EQ(Offer(), kUpdateOfferNotDue) << c.askedAgo << " " << c.checkedAgo;
        EXPECT_TRUE(nothingAsked.Asked().empty());
    }
}

TEST_F(UpdateOfferTest, AsksWhenDueAndRemembersTheQuestion) {
    const struct {
        std::int64_t asked;
        std::int64_t checked;
        int answer;
        int expected;
    } cases[] = {
        {0, 0, wxYES, kUpdateOfferAccepted},
        {kNow - 25 * kHour, kNow - 30 * kDay, wxNO, kUpdateOfferDeclined},
        // A clock set back: the stored times lie in the future and block nothing.
        {kNow + 10 * kHour, kNow + 5 * kDay, wxYES, kUpdateOfferAccepted},
    };
    // The user is asked when never asked or checked, or when asked 25 hours and checked 30 days
    // ago; times later than the clock block nothing. Either answer stores the question's time as
    // now but leaves the check time unchanged.
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        prompt.AnswerMessage(c.answer, "newer version");
        ScopedPrompt scoped(prompt);
        WriteLastUpdatePromptTime(c.asked);
        WriteLastUpdateCheckTime(c.checked);
        EXPECT_EQ(Offer(), c.expected);
        EXPECT_EQ(ReadLastUpdatePromptTime(), kNow);
        EXPECT_EQ(ReadLastUpdateCheckTime(), c.checked) << "asking is no check";
    }
}

TEST_F(UpdateOfferTest, WithoutAServiceAddressNothingIsAsked) {
    for (const char* address : {"", "http://updates.example.com", "ftp://updates.example.com"}) {
        WriteProductString(kServiceAddressKey, address);
        ScriptedPrompt nothingAsked;
        ScopedPrompt scoped(nothingAsked);
        EXPECT_EQ(Offer(), kUpdateOfferNotDue) << address;
        // A refused or missing address leaves the prompt time at zero, so no question is recorded.
        EXPECT_EQ(ReadLastUpdatePromptTime(), 0);
    }
}

}  // namespace
