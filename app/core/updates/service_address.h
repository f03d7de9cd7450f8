// The maker's web service: its address is one setting of the product's file, empty (off) by default. It
// answers the update check and gives the support page and the site named in the about box.
//
// Only an https:// address is accepted for real use; http:// is accepted with a literal loopback host
// (127.0.0.0/8 or [::1]) so that a test service can answer on this machine. Any other address is not used,
// and the user who asks for the service is told why.
#pragma once

#include <optional>
#include <wx/string.h>

// The key of the address in the product's settings file.
inline constexpr char kServiceAddressKey[] = "UpdateServiceAddress";

// The parts of an http:// or https:// address that decide where a request goes.
struct WebOrigin {
    wxString scheme;  // "http" or "https", lower-cased
    wxString host;  // lower-cased; an IPv6 host keeps its brackets
    int port = 0;  // the explicit port, else the scheme's own
};

// The origin of an http:// or https:// address; none when the address has another scheme, user
// information, blanks or control characters, or no valid host or port.
std::optional<WebOrigin> ParseWebOrigin(const wxString& address);

// Why an address is not used as the service's.
enum class ServiceAddressFault {
    kNone,  // accepted
    kNotSet,  // empty
    kPlainHttp,  // http:// with a host that is not this machine's loopback
    kMalformed,  // no http:// or https:// address, or one with a query or a fragment
};
ServiceAddressFault FindServiceAddressFault(const wxString& address);

// Whether the address may be the service's (see above); it must not carry a query or a fragment.
inline bool IsAcceptedServiceAddress(const wxString& address) {
    return FindServiceAddressFault(address) == ServiceAddressFault::kNone;
}

// Whether a page named by the service lies on the service itself: same scheme, host and port.
bool IsServicePage(const wxString& page, const wxString& serviceAddress);

// The service address of the settings, blanks around it dropped, as it is written.
wxString ReadSetServiceAddress();
// The service address of the settings when it is accepted, else "".
wxString ReadServiceAddress();

// service + "/" + page, with any trailing '/' of the service dropped first.
wxString ServicePageAddress(const wxString& serviceAddress, const wxString& page);
// The root of the service's site: scheme, host and port followed by "/".
wxString ServiceSiteAddress(const wxString& serviceAddress);

// A query value percent-encoded as UTF-8 bytes: only letters, digits and "-._~" stay.
wxString EncodeQueryValue(const wxString& value);

// The translated message saying why the address is not used; empty for an accepted one.
wxString DescribeServiceAddressFault(const wxString& address);
// Tells the user why there is no service to ask: no address is set, or the one set is not used, and why.
void ShowNoServiceAddress();
