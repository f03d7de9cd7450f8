/*
 * Fetches one page with libcurl's easy interface, one handle per request. The request is bounded
 * by the limits' timeouts and body size, and the body is collected into a string.
 */
#include "app/core/updates/http_transport.h"

#include <curl/curl.h>
#include <mutex>

#include "app/core/application/product.h"

namespace {

void InitialiseCurlOnce() {
    static std::once_flag once;
    // curl_global_init must run before any handle exists; call_once runs it once per process, even
    // when the first transports are built on several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BoundedBody {
    std::string bytes;
    std::size_t maxBytes;
};

// Returning less than was given makes curl stop with a write error: the body is over its bound.
size_t AppendBounded(char* data, size_t size, size_t count, void* userData) {
    auto* body = static_cast<BoundedBody*>(userData);
    const size_t length = size * count;
    // The appends keep the size at or below maxBytes, so the subtraction cannot wrap. For example,
    // with 65536 allowed and 65000 held, a chunk of 1000 bytes is refused.
    if (length > body->maxBytes - body->bytes.size())
        return 0;
    body->bytes.append(data, length);
    return length;
}

class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(const HttpLimits& limits) : m_limits(limits) { InitialiseCurlOnce(); }

    HttpReply Get(const wxString& address) override {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (!curl)
            return HttpReply();
        const wxScopedCharBuffer url = address.utf8_str();
        BoundedBody body{std::string(), m_limits.maxBodyBytes};
        CURL* handle = curl.get();
        curl_easy_setopt(handle, CURLOPT_URL, url.data());
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
        // Without signals, libcurl's timeouts do not rely on signal handlers, which matters when
        // Get runs off the main thread.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_limits.connectTimeout.count()));
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(m_limits.totalTimeout.count()));
        // Refuses at once a reply whose announced length is over the bound; AppendBounded catches
        // bodies whose length is not announced.
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_limits.maxBodyBytes));
        curl_easy_setopt(handle, CURLOPT_USERAGENT, kProductName);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBounded);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        // A failed connection, a timeout, a protocol error or the refused write all end here with
        // an empty reply.
        if (curl_easy_perform(handle) != CURLE_OK)
            return HttpReply();
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // Any other status, redirects among them since none are followed, counts as not received.
        if (status != 200)
            return HttpReply();
        return HttpReply{true, std::move(body.bytes)};
    }

private:
    HttpLimits m_limits;
};

}  // namespace

std::unique_ptr<HttpTransport> CreateCurlTransport(const HttpLimits& limits) {
    return std::make_unique<CurlTransport>(limits);
}
