// Fetching one page over HTTP or HTTPS. The update check asks through this interface, so that its
// handling of replies can be tested without a network; the program's transport is libcurl's.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <wx/string.h>

struct HttpReply {
    bool received = false;  // a whole reply with status 200 and a body within the bound
    std::string body;  // the bytes of the body, as sent
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // GET of the address. Anything but a complete status-200 reply within the limits is not received.
    virtual HttpReply Get(const wxString& address) = 0;
};

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{20000};
    std::size_t maxBodyBytes = 64 * 1024;
};

// libcurl: http and https only, no redirects followed, certificates and host names verified against the
// system's certificate authorities, no proxy for loopback hosts.
std::unique_ptr<HttpTransport> CreateCurlTransport(const HttpLimits& limits = HttpLimits());
