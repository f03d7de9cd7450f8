/*
 * Parses and checks the update service's address, taken from the settings, and builds its page and
 * site addresses. ParseWebOrigin reduces an address to its scheme, lowercased host and port,
 * filling in the default port; the fault checks, the page comparison and the message text all
 * build on it. An address counts as usable only over https, or over http to a loopback host, and
 * it may hold no query or fragment. The fault message quotes the address in a bounded, one-line
 * form.
 */
#include "app/core/updates/service_address.h"

#include <cctype>
#include <wx/tokenzr.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "app/core/updates/percent_encoding.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/config_scope.h"

namespace {

// Only printable ASCII is allowed; a space, a control character, DEL or any non-ASCII character
// rejects the whole address.
bool IsAddressCharacter(wxUniChar c) { return c.IsAscii() && c > ' ' && c != 0x7F; }

bool IsHostName(const wxString& host) {
    if (host.empty())
        return false;
    for (wxUniChar c : host)
        if (!(c.IsAscii() && (std::isalnum(static_cast<unsigned char>(c.GetValue())) || c == '-' || c == '.')))
            return false;
    return true;
}

bool IsBracketedIpv6(const wxString& host) {
    if (host.length() < 3 || !host.StartsWith("[") || !host.EndsWith("]"))
        return false;
    // Only the characters between the brackets are checked, each one a hex digit, ':' or '.'; the
    // arrangement of the groups is not checked.
    for (wxUniChar c : host.Mid(1, host.length() - 2))
        if (!(c.IsAscii() && (std::isxdigit(static_cast<unsigned char>(c.GetValue())) || c == ':' || c == '.')))
            return false;
    return true;
}

std::optional<int> ParsePort(const wxString& text) {
    // The length and sign checks come before ToLong, so "+80" and "-1" fail. For example, "08080"
    // passes as 8080, while "70000" fails the range check.
    if (text.empty() || text.length() > 5 || !text.IsNumber() || text.StartsWith("-") || text.StartsWith("+"))
        return std::nullopt;
    long port = 0;
    if (!text.ToLong(&port) || port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<int>(port);
}

// 127.0.0.0/8 written as four decimal parts.
bool IsLoopbackIpv4(const wxString& host) {
    // A '\0' escape means no escape character. "127.1" splits into two parts and is rejected, so
    // only the full four-part form counts.
    wxArrayString parts = wxSplit(host, '.', '\0');
    if (parts.size() != 4 || parts[0] != "127")
        return false;
    for (const wxString& part : parts) {
        unsigned long value = 0;
        if (part.empty() || part.length() > 3 || !part.IsNumber() || !part.ToULong(&value) || value > 255)
            return false;
    }
    return true;
}

// "[::1]" must match exactly; other spellings of the IPv6 loopback are not accepted as loopback.
bool IsLoopbackHost(const wxString& host) { return host == "[::1]" || IsLoopbackIpv4(host); }

// The address's authority: what lies between "://" and the first '/', '?' or '#'.
wxString AuthorityOf(const wxString& address, size_t start) {
    const size_t end = address.find_first_of("/?#", start);
    return address.substr(start, end == wxString::npos ? wxString::npos : end - start);
}

}  // namespace

std::optional<WebOrigin> ParseWebOrigin(const wxString& address) {
    for (wxUniChar c : address)
        if (!IsAddressCharacter(c))
            return std::nullopt;
    const size_t schemeEnd = address.find("://");
    if (schemeEnd == wxString::npos)
        return std::nullopt;
    WebOrigin origin;
    origin.scheme = address.substr(0, schemeEnd).Lower();
    if (origin.scheme != "http" && origin.scheme != "https")
        return std::nullopt;
    const wxString authority = AuthorityOf(address, schemeEnd + 3);
    // Any user information before an '@' rejects the address.
    if (authority.Contains("@"))
        return std::nullopt;
    // The port follows the last ':' outside an IPv6 host's brackets.
    const size_t colon = authority.find_last_of(':');
    // In "[::1]:8080" no ']' follows the last colon, so there is a port. In "[::1]" a ']' follows
    // it, so there is none.
    const bool hasPort = colon != wxString::npos && authority.find(']', colon) == wxString::npos;
    origin.host = (hasPort ? authority.substr(0, colon) : authority).Lower();
    if (!IsHostName(origin.host) && !IsBracketedIpv6(origin.host))
        return std::nullopt;
    if (hasPort) {
        const auto port = ParsePort(authority.substr(colon + 1));
        if (!port)
            return std::nullopt;
        origin.port = *port;
    } else {
        origin.port = origin.scheme == "https" ? 443 : 80;
    }
    return origin;
}

ServiceAddressFault FindServiceAddressFault(const wxString& address) {
    if (address.empty())
        return ServiceAddressFault::kNotSet;
    const auto origin = ParseWebOrigin(address);
    // A '?' or '#' anywhere in the address makes it malformed.
    if (!origin || address.find_first_of("?#") != wxString::npos)
        return ServiceAddressFault::kMalformed;
    // Plain http is allowed only for 127.x.x.x and [::1].
    if (origin->scheme != "https" && !IsLoopbackHost(origin->host))
        return ServiceAddressFault::kPlainHttp;
    return ServiceAddressFault::kNone;
}

bool IsServicePage(const wxString& page, const wxString& serviceAddress) {
    const auto pageOrigin = ParseWebOrigin(page);
    const auto serviceOrigin = ParseWebOrigin(serviceAddress);
    return pageOrigin && serviceOrigin && pageOrigin->scheme == serviceOrigin->scheme &&
           pageOrigin->host == serviceOrigin->host && pageOrigin->port == serviceOrigin->port;
}

wxString ReadSetServiceAddress() {
    wxString address;
    ReadProductString(kServiceAddressKey, address);
    // Surrounding white space in the settings value is dropped before any check.
    return address.Trim(true).Trim(false);
}

wxString ReadServiceAddress() {
    const wxString address = ReadSetServiceAddress();
    return IsAcceptedServiceAddress(address) ? address : wxString();
}

wxString ServicePageAddress(const wxString& serviceAddress, const wxString& page) {
    wxString base = serviceAddress;
    while (base.EndsWith("/"))
        base.RemoveLast();
    return base + "/" + page;
}

wxString ServiceSiteAddress(const wxString& serviceAddress) {
    const size_t schemeEnd = serviceAddress.find("://");
    if (schemeEnd == wxString::npos)
        return wxString();
    return serviceAddress.substr(0, schemeEnd + 3) + AuthorityOf(serviceAddress, schemeEnd + 3) + "/";
}

wxString EncodeQueryValue(const wxString& value) { return PercentEncode(value, &IsUnreservedInAddress); }

wxString DescribeServiceAddressFault(const wxString& address) {
    // The address as the message quotes it: one line of a bounded length.
    constexpr std::size_t kQuotedLength = 200;
    wxString quoted = address.Left(kQuotedLength);
    for (std::size_t i = 0; i < quoted.length(); ++i) {
        const wxUniChar::value_type c = quoted[i].GetValue();
        // Controls, C1 characters and the Unicode line and paragraph separators become '?', so the
        // quote stays on one line.
        if (c < ' ' || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029)
            quoted[i] = '?';
    }
    if (address.length() > kQuotedLength)
        quoted += "...";
    switch (FindServiceAddressFault(address)) {
        case ServiceAddressFault::kNotSet:
            return Translate("No update service address has been set (\"UpdateServiceAddress\" in the settings file).");
        case ServiceAddressFault::kPlainHttp:
            return wxString::Format(Translate("The update service address '%s' is not used: http:// is accepted only "
                                              "for this computer (127.0.0.1 or [::1]). Any other service needs an "
                                              "https:// address."),
                                    quoted);
        case ServiceAddressFault::kMalformed:
            return wxString::Format(Translate("The update service address '%s' is not used: it must be an https:// "
                                              "address without a query or a fragment, such as "
                                              "https://updates.example.com/orvale."),
                                    quoted);
        case ServiceAddressFault::kNone: break;
    }
    // A usable address has no fault to describe, so the text is empty.
    return wxString();
}

void ShowNoServiceAddress() {
    // The message quotes the address as set, not the accepted one, which is empty whenever the set
    // address is refused.
    const MessageRequest request{DescribeServiceAddressFault(ReadSetServiceAddress()), GetApplicationName(),
                                 wxOK | wxCENTRE | wxICON_INFORMATION, nullptr};
    GetPrompt().ShowMessage(request);
}
