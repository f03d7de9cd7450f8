// The maker's web service: its address is one setting of the product's file, empty (off) by default. It
// answers the update check and gives the support page and the site named in the about box.
//
// Only an https:// address is accepted for real use; http:// is accepted with a literal loopback host
// (127.0.0.0/8 or [::1]) so that tests can answer on this machine. Any other address counts as not set.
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

// Whether the address may be the service's (see above); it must not carry a query or a fragment.
bool IsAcceptedServiceAddress(const wxString& address);

// Whether a page named by the service lies on the service itself: same scheme, host and port.
bool IsServicePage(const wxString& page, const wxString& serviceAddress);

// The service address of the settings when it is accepted, else "".
wxString ReadServiceAddress();

// service + "/" + page, with any trailing '/' of the service dropped first.
wxString ServicePageAddress(const wxString& serviceAddress, const wxString& page);
// The root of the service's site: scheme, host and port followed by "/".
wxString ServiceSiteAddress(const wxString& serviceAddress);

// A query value percent-encoded as UTF-8 bytes: only letters, digits and "-._~" stay.
wxString EncodeQueryValue(const wxString& value);

// Tells the user that no service address is set (one translated message).
void ShowNoServiceAddress();
