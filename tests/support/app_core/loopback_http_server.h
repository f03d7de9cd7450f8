// A small HTTP server on 127.0.0.1 for the tests of the update check: it listens on a port the system
// chooses, answers each connection with the next canned reply, records the request lines it received, and
// stops by itself after the last reply (or when it is destroyed).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <wx/string.h>

class LoopbackHttpServer {
public:
    // One reply per connection, in order, with every "$PORT" in it replaced by the server's port;
    // std::nullopt keeps the connection open without answering until the server is destroyed (a silent
    // server).
    explicit LoopbackHttpServer(std::vector<std::optional<std::string>> replies);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    wxString Address() const;
    std::vector<std::string> RequestLines() const;

    // A complete reply with that status, a Content-Length and the body.
    static std::string Reply(int status, const std::string& body);

private:
    void Serve();
    void Answer(int connection, const std::optional<std::string>& reply);

    std::vector<std::optional<std::string>> m_replies;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requestLines;
    std::thread m_thread;
};

// A loopback port on which nothing listens (bound once by the system, then closed).
int ClosedLoopbackPort();
