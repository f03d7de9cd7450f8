/*
 * Runs a one-thread canned HTTP server on a loopback port. The constructor binds a port the system
 * picks and starts Serve on a thread. For each canned reply in turn, Serve waits for a connection
 * and accepts it. Answer reads the request head, records its first line under the mutex, then
 * either sends the reply or holds the connection silent. m_stopping, set by the destructor, ends
 * every wait loop, so the join returns within about one poll period.
 */
#include "support/app_core/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every poll waits at most this long, so each loop sees m_stopping within about 20 ms.
constexpr int kPollMilliseconds = 20;
// Reading stops once this much has arrived, even if the blank line that ends the head never came.
constexpr size_t kMaxRequestBytes = 16 * 1024;

// A socket bound to 127.0.0.1 on a port of the system's choice; -1 on failure.
int BindLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back the port it chose.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool WaitReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, kPollMilliseconds) > 0;
}

void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // On an error the rest of the reply is dropped without notice.
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::vector<std::optional<std::string>> replies)
    : m_replies(std::move(replies)) {
    m_listener = BindLoopback(m_port);
    // When binding or listen fails, no thread starts and no connection is ever answered.
    if (m_listener >= 0 && listen(m_listener, 4) == 0)
        m_thread = std::thread(&LoopbackHttpServer::Serve, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Set before the join so that the thread's poll loops end.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

wxString LoopbackHttpServer::Address() const { return wxString::Format("http://127.0.0.1:%d", m_port); }

std::vector<std::string> LoopbackHttpServer::RequestLines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestLines;
}

std::string LoopbackHttpServer::Reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " Canned\r\nContent-Type: text/plain; charset=utf-8\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackHttpServer::Serve() {
    for (const auto& reply : m_replies) {
        while (!m_stopping && !WaitReadable(m_listener)) {}
        if (m_stopping)
            return;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept ends serving, and the remaining replies are never given.
        if (connection < 0)
            return;
        Answer(connection, reply);
        close(connection);
    }
}

void LoopbackHttpServer::Answer(int connection, const std::optional<std::string>& reply) {
    std::string request;
    char buffer[4096];
    while (!m_stopping && request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        if (!WaitReadable(connection))
            continue;
        const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the request line is kept, e.g. "GET /v HTTP/1.1" from "GET /v HTTP/1.1\r\nHost: …";
        // with no CRLF the whole received text is kept.
        m_requestLines.push_back(request.substr(0, request.find("\r\n")));
    }
    if (reply) {
        std::string bytes = *reply;
        // The search resumes at the spot just replaced; the port digits hold no "$PORT", so each
        // marker is replaced once, e.g. "$PORT/x" becomes "43210/x".
        for (size_t at = bytes.find("$PORT"); at != std::string::npos; at = bytes.find("$PORT", at))
            bytes.replace(at, 5, std::to_string(m_port));
        SendAll(connection, bytes);
        // Closing the write side marks the reply's end for a client that reads until end of
        // stream.
        shutdown(connection, SHUT_WR);
        return;
    }
    // A silent reply keeps the connection open until the destructor sets m_stopping.
    while (!m_stopping)
        WaitReadable(connection);
}

// The port was free while bound; after the close nothing listens on it.
int ClosedLoopbackPort() {
    int port = 0;
    const int fd = BindLoopback(port);
    if (fd >= 0)
        close(fd);
    return port;
}
