// The update check against a server on this machine: the request as it arrives, and which replies count as
// answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <openssl/ssl.h>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/core/updates/http_transport.h"
#include "app/core/updates/update_check.h"
#include "support/app_core/loopback_http_server.h"
#include "support/foundation/temp_config_home.h"

namespace {

using namespace std::chrono_literals;

// The clock of every check reads kNow, and kEarlier is stored as the last check time before it, so
// reading back kNow means the check recorded an answer and kEarlier means it did not.
constexpr std::int64_t kNow = 1700000000;
constexpr std::int64_t kEarlier = 1600000000;

class UpdateTransportTest : public TempConfigHome {
protected:
    // Runs one update check against address with a new curl transport: the last check time is
    // first set to kEarlier, connecting may take 2000 ms but the whole exchange is bounded at 1000
    // ms, the build is passed empty, and the time source always returns kNow.
    UpdateCheckResult Check(const wxString& address) {
        WriteLastUpdateCheckTime(kEarlier);
        HttpLimits limits;
        limits.connectTimeout = 2000ms;
        limits.totalTimeout = 1000ms;
        const auto transport = CreateCurlTransport(limits);
        UpdateCheckServices services;
        // The services hold the transport by raw pointer; its owner is a local that lives until
        // RunUpdateCheck returns.
        services.transport = transport.get();
        services.clock = [] { return kNow; };
        return RunUpdateCheck("Orvale Professional", "1.2.8", "", address, services);
    }
};

// Both a newer version and the version being run count as answers, and each records kNow. The page
// in the first body stays on the loopback host, unlike the "page elsewhere" case of the next test.
TEST_F(UpdateTransportTest, AValidAnswerIsParsedAndItsTimeRecorded) {
    const struct {
        std::string body;
        std::uint32_t status;
    } cases[] = {
        {"latestversion=1.3\r\npage=http://127.0.0.1:$PORT/download?v=1.3\r\ninfo=New", kUpdateAvailable},
        {"latestversion=1.2.8\n", kUpdateNone},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server({LoopbackHttpServer::Reply(200, c.body)});
        const UpdateCheckResult result = Check(server.Address() + "/");
        EXPECT_EQ(result.status, c.status) << c.body;
        EXPECT_EQ(ReadLastUpdateCheckTime(), kNow);
        const auto lines = server.RequestLines();
        ASSERT_EQ(lines.size(), 1u);
        // The product name arrives with its blank dropped, build= stays empty because Check passes
        // none, and the wildcards after platform=linux and lang= match whatever the machine adds.
        EXPECT_TRUE(
            wxString(lines[0]).Matches("GET /check.php?product=OrvaleProfessional&version=1.2.8&build=&"
                                       "platform=linux*&lang=* HTTP/1.1"))
            << lines[0];
    }
}

// Every case must end in kUpdateNoReply with the stored time still kEarlier: error statuses, a
// redirect, a body past its size bound, a body that is no UTF-8, a download page off the loopback
// host or on file:, and a server that sends no reply.
TEST_F(UpdateTransportTest, WhatIsNoValidAnswerLeavesTheCheckTimeAlone) {
    const struct {
        const char* what;
        std::optional<std::string> reply;
    } cases[] = {
        {"not found", LoopbackHttpServer::Reply(404, "latestversion=1.3\npage=http://127.0.0.1:$PORT/\n")},
        {"server error", LoopbackHttpServer::Reply(500, "latestversion=1.2.8\n")},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:$PORT/x\r\nContent-Length: 0\r\n\r\n"},
        {"over the bound", LoopbackHttpServer::Reply(200, "latestversion=1.2.8\n" + std::string(70000, 'x'))},
        {"not UTF-8", LoopbackHttpServer::Reply(200, "latestversion=1.2.8\ninfo=\xff\xfe\n")},
        {"page elsewhere", LoopbackHttpServer::Reply(200, "latestversion=1.3\npage=https://other.example.com/\n")},
        {"page on file:", LoopbackHttpServer::Reply(200, "latestversion=1.3\npage=file:///etc/passwd\n")},
        {"silent", std::nullopt},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server({c.reply});
        EXPECT_EQ(Check(server.Address()).status, kUpdateNoReply) << c.what;
        EXPECT_EQ(ReadLastUpdateCheckTime(), kEarlier) << c.what;
    }
}

TEST_F(UpdateTransportTest, AClosedPortIsNoAnswer) {
    EXPECT_EQ(Check(wxString::Format("http://127.0.0.1:%d", ClosedLoopbackPort())).status, kUpdateNoReply);
    EXPECT_EQ(ReadLastUpdateCheckTime(), kEarlier);
}

// The stored language holds '&', '=', '#' and a CR LF before a header name; the server must see
// one request line whose lang value carries them percent-encoded, so none of them starts a
// parameter, a fragment or a header.
TEST_F(UpdateTransportTest, AHostileLanguageArrivesAsOneEncodedRequestLine) {
    WriteCommonString("/Language", "de&product=x#\r\nHost: evil");
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "latestversion=1.2.8\n")});
    Check(server.Address());
    const auto lines = server.RequestLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(wxString(lines[0]).EndsWith("&lang=de%26product%3Dx%23%0D%0AHost%3Aevil HTTP/1.1")) << lines[0];
}

// A TLS server on 127.0.0.1 with a self-signed certificate (made with the openssl tool) for one connection.
class SelfSignedTlsServer {
public:
    explicit SelfSignedTlsServer(const std::filesystem::path& folder) {
        const std::filesystem::path key = folder / "key.pem", certificate = folder / "cert.pem";
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key.string() + "' -out '" + certificate.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        m_context = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_file(m_context, certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_context, key.c_str(), SSL_FILETYPE_PEM) != 1)
            return;
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port in address is still 0, so bind lets the system choose a free port, and
        // getsockname reads the chosen one back.
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || listen(m_listener, 1) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The thread starts only after every earlier step succeeded, so ServeOne always has a
        // listening socket and a loaded context.
        m_thread = std::thread([this] { ServeOne(); });
    }

    // Joining comes first because ServeOne uses the listener and the context, which are released
    // only after it has returned.
    ~SelfSignedTlsServer() {
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
        SSL_CTX_free(m_context);
    }

    int Port() const { return m_port; }

private:
    // Waits at most 10 s for one client, so the destructor's join cannot hang if no check
    // connects. A finished handshake gets a valid answer, so a check that still reports no reply
    // must have refused the certificate itself.
    void ServeOne() {
        pollfd waiting{m_listener, POLLIN, 0};
        if (poll(&waiting, 1, 10000) <= 0)
            return;
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        SSL* tls = SSL_new(m_context);
        SSL_set_fd(tls, connection);
        if (SSL_accept(tls) == 1) {
            const std::string reply = LoopbackHttpServer::Reply(200, "latestversion=1.2.8\n");
            SSL_write(tls, reply.data(), static_cast<int>(reply.size()));
        }
        SSL_free(tls);
        close(connection);
    }

    SSL_CTX* m_context = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

TEST_F(UpdateTransportTest, ACertificateNobodyVouchesForIsRefused) {
    SelfSignedTlsServer server(Home());
    if (server.Port() == 0)
        GTEST_SKIP() << "the openssl tool could not make a certificate";
    EXPECT_EQ(Check(wxString::Format("https://127.0.0.1:%d", server.Port())).status, kUpdateNoReply);
    EXPECT_EQ(ReadLastUpdateCheckTime(), kEarlier);
}

}  // namespace
