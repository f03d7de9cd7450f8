/*
 * A gtest listener with a detached watcher thread that ends the whole process when a test, or a
 * named step inside it, runs past a fixed time. Each test start and each StartStep set a fresh
 * deadline under the mutex, and a test's end disarms it. Every 200 ms the watcher checks the
 * deadline. Once past it, the watcher saves a whole-screen picture, prints the stuck name to
 * stderr and exits with status 1.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <wx/image.h>

#include "session_support.h"
#include "support/app_gui/screenshot.h"
#include "whole_screen.h"

namespace acceptance {
namespace {

class HangGuard : public testing::EmptyTestEventListener {
public:
    // Members are built in declaration order and m_thread is declared last, so the mutex and the
    // other fields exist before Watch runs; the thread is detached because nothing ever joins it.
    explicit HangGuard(std::chrono::seconds perStep) : m_perStep(perStep), m_thread([this] { Watch(); }) {
        m_thread.detach();
    }
    void OnTestStart(const testing::TestInfo& test) override {
        m_test = std::string(test.test_suite_name()) + "." + test.name();
        StartStep(m_test);
    }
    void StartStep(const std::string& name) {
        std::lock_guard lock(m_mutex);
        // For test "Suite.Case" and step "Step7", the name becomes "Suite.Case, Step7"; the test's
        // own start keeps just "Suite.Case".
        m_name = name == m_test ? name : m_test + ", " + name;
        m_deadline = std::chrono::steady_clock::now() + m_perStep;
        m_armed = true;
    }
    void OnTestEnd(const testing::TestInfo&) override {
        std::lock_guard lock(m_mutex);
        m_armed = false;
    }

private:
    void Watch() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard lock(m_mutex);
            if (m_armed && std::chrono::steady_clock::now() > m_deadline) {
                const std::string folder = ScreenshotFolder().utf8_string() + "/acceptance";
                std::filesystem::create_directories(folder);
                const std::string path = folder + "/stuck_step.png";
                SaveWholeScreen(path);
                fprintf(stderr, "%s is stuck (past its deadline); the screen is in %s\n", m_name.c_str(), path.c_str());
                fflush(stderr);
                // _exit skips destructors and atexit handlers, so a main thread stuck while
                // holding other locks cannot block the exit.
                _exit(1);
            }
        }
    }

    std::chrono::seconds m_perStep;
    std::string m_test;  // on the main thread
    std::mutex m_mutex;
    std::string m_name;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    std::thread m_thread;
};

HangGuard* g_hangGuard = nullptr;

}  // namespace

void InstallHangGuard(std::chrono::seconds perStep) {
    g_hangGuard = new HangGuard(perStep);
    // The gtest listener list owns what is appended, so the pointer stays valid for the run.
    testing::UnitTest::GetInstance()->listeners().Append(g_hangGuard);
}

void StartHangGuardStep(const std::string& name) {
    if (g_hangGuard)
        g_hangGuard->StartStep(name);
}

}  // namespace acceptance
