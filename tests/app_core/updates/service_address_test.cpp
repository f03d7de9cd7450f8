/*
 * Checks the rules for the update service address and the pages built from it.
 * IsAcceptedServiceAddress admits https addresses with a valid port and no query or fragment, and
 * plain http only for this computer. A refused setting reads back empty and makes
 * ShowNoServiceAddress tell the user why in a single message. Pages are accepted only on the
 * service's scheme, host and port, page and site addresses are joined from the service's path, and
 * query values are percent-encoded.
 */
#include "app/core/updates/service_address.h"

#include <gtest/gtest.h>

#include "app/core/prompt/prompt.h"
#include "foundation/settings/config_scope.h"
#include "support/app_core/scripted_prompt.h"
#include "support/foundation/temp_config_home.h"

namespace {

using ServiceAddressSetting = TempConfigHome;

TEST(ServiceAddress, OnlyHttpsOrLoopbackHttpIsAccepted) {
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {
        {"https://updates.example.com", true},
        {"https://updates.example.com:8443/orvale/", true},
        {"HTTPS://Updates.Example.com/orvale", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.45.6.7/service", true},
        {"http://[::1]:8080/", true},
        {"", false},
        {"http://updates.example.com", false},
        {"http://10.0.0.1:8080", false},
        {"http://128.0.0.1", false},
        {"http://127.0.0.256", false},
        {"http://127.0.0.1.example.com", false},
        {"http://127.0.0.1@updates.example.com/", false},
        {"file:///etc/passwd", false},
        {"ftp://updates.example.com", false},
        {"https://", false},
        {"https://updates.example.com:0", false},
        {"https://updates.example.com:99999", false},
        {"https://updates.example.com/check?x=1", false},
        {"https://updates.example.com/#part", false},
        {"https://updates example.com", false},
        {"https://updates.example.com/\r\nHost: other", false},
    };
    // Plain http is accepted for any 127.x.y.z with octets up to 255 and for [::1]. It is refused
    // for text after the address, user info before another host, a port of 0 or 99999, spaces, CR
    // or LF, a query or a fragment.
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptedServiceAddress(c.address), c.accepted) << c.address;
}

// The user who asks for the service (Check for Updates, Support) is told why there is none: no address, or an
// address that is not used and what would be.
TEST_F(ServiceAddressSetting, ARefusedAddressIsToldWhy) {
    const struct {
        const char* setting;
        ServiceAddressFault fault;
        const char* told;
    } cases[] = {
        {"", ServiceAddressFault::kNotSet, "No update service address has been set"},
        {"   ", ServiceAddressFault::kNotSet, "No update service address has been set"},
        {"http://updates.example.com/orvale", ServiceAddressFault::kPlainHttp,
         "The update service address 'http://updates.example.com/orvale' is not used: http:// is accepted only for "
         "this computer (127.0.0.1 or [::1])"},
        {"http://10.0.0.1:8080", ServiceAddressFault::kPlainHttp, "Any other service needs an https:// address."},
        {"updates.example.com", ServiceAddressFault::kMalformed,
         "'updates.example.com' is not used: it must be an https:// address without a query or a fragment"},
        {"https://updates.example.com/check?x=1", ServiceAddressFault::kMalformed, "without a query or a fragment"},
        {"ftp://updates.example.com", ServiceAddressFault::kMalformed, "such as https://updates.example.com/orvale"},
    };
    for (const auto& c : cases) {
        // The setting is stored raw and the fault is found on the trimmed text, so blanks alone
        // count as not set.
        ASSERT_TRUE(WriteProductString(kServiceAddressKey, c.setting));
        EXPECT_EQ(FindServiceAddressFault(wxString(c.setting).Trim().Trim(false)), c.fault) << c.setting;
        // A refused address reads back empty.
        EXPECT_EQ(ReadServiceAddress(), "") << c.setting;
        ScriptedPrompt prompt;
        ScopedPrompt scoped(prompt);
        // c.told is only a piece of the expected message text, and exactly one message must be
        // asked.
        prompt.AnswerMessage(wxOK, c.told);
        ShowNoServiceAddress();
        ASSERT_EQ(prompt.Asked().size(), 1u) << c.setting;
    }
    // A hostile address is quoted on one short line.
    const wxString hostile = "http://a\r\n\tb/" + wxString('a', 5000);
    const wxString told = DescribeServiceAddressFault(hostile);
    EXPECT_LT(told.length(), 600u);
    EXPECT_EQ(told.find_first_of("\r\n\t"), wxString::npos);
    // An accepted address has no fault to describe.
    EXPECT_EQ(DescribeServiceAddressFault("https://updates.example.com"), "");
}

TEST(ServiceAddress, APageIsTheServicesOnlyWithItsSchemeHostAndPort) {
    const wxString service = "https://updates.example.com/orvale";
    const struct {
        const char* page;
        bool accepted;
    } cases[] = {
        {"https://updates.example.com/download?v=1.3", true},
        {"https://UPDATES.example.com:443/download", true},
        {"https://updates.example.com", true},
        {"http://updates.example.com/download", false},
        {"https://updates.example.com:8443/download", false},
        {"https://other.example.com/download", false},
        {"https://updates.example.com.other.net/download", false},
        {"https://updates.example.com@other.net/download", false},
        {"file:///home/user/.bashrc", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    // The host compares ignoring case, and an explicit 443 equals the default https port. A
    // different scheme, port or host, a host that only begins with the service's, or user info
    // before another host is refused.
    for (const auto& c : cases)
        EXPECT_EQ(IsServicePage(c.page, service), c.accepted) << c.page;
}

TEST(ServiceAddress, PagesAndTheSiteLieBelowTheService) {
    // A page is joined to the service path with exactly one slash. The site address keeps the
    // scheme, host and port, drops the path and ends with a slash.
    EXPECT_EQ(ServicePageAddress("https://a.example.com/orvale/", "check.php?x=1"),
              "https://a.example.com/orvale/check.php?x=1");
    EXPECT_EQ(ServicePageAddress("http://127.0.0.1:8080", "visit.php"), "http://127.0.0.1:8080/visit.php");
    EXPECT_EQ(ServiceSiteAddress("https://a.example.com:8443/orvale/"), "https://a.example.com:8443/");
    EXPECT_EQ(ServiceSiteAddress("http://[::1]:81"), "http://[::1]:81/");
}

TEST(ServiceAddress, QueryValuesKeepOnlyUnreservedCharacters) {
    // Letters, digits and - _ . ~ pass unchanged. Everything else, including each UTF-8 byte of
    // non-ASCII text, becomes % with two upper-case hex digits.
    EXPECT_EQ(EncodeQueryValue("Orvale_Professional-1.2~8"), "Orvale_Professional-1.2~8");
    EXPECT_EQ(EncodeQueryValue("de&lang=x#y\r\n /"), "de%26lang%3Dx%23y%0D%0A%20%2F");
    EXPECT_EQ(EncodeQueryValue(wxString::FromUTF8("\xc3\xa9")), "%C3%A9");
}

}  // namespace
