#include "app/core/updates/service_address.h"

#include <gtest/gtest.h>

namespace {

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
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptedServiceAddress(c.address), c.accepted) << c.address;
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
    for (const auto& c : cases)
        EXPECT_EQ(IsServicePage(c.page, service), c.accepted) << c.page;
}

TEST(ServiceAddress, PagesAndTheSiteLieBelowTheService) {
    EXPECT_EQ(ServicePageAddress("https://a.example.com/orvale/", "check.php?x=1"),
              "https://a.example.com/orvale/check.php?x=1");
    EXPECT_EQ(ServicePageAddress("http://127.0.0.1:8080", "visit.php"), "http://127.0.0.1:8080/visit.php");
    EXPECT_EQ(ServiceSiteAddress("https://a.example.com:8443/orvale/"), "https://a.example.com:8443/");
    EXPECT_EQ(ServiceSiteAddress("http://[::1]:81"), "http://[::1]:81/");
}

TEST(ServiceAddress, QueryValuesKeepOnlyUnreservedCharacters) {
    EXPECT_EQ(EncodeQueryValue("Orvale_Professional-1.2~8"), "Orvale_Professional-1.2~8");
    EXPECT_EQ(EncodeQueryValue("de&lang=x#y\r\n /"), "de%26lang%3Dx%23y%0D%0A%20%2F");
    EXPECT_EQ(EncodeQueryValue(wxString::FromUTF8("\xc3\xa9")), "%C3%A9");
}

}  // namespace
