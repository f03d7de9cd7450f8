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
    explicit HangGuard(std::chrono::seconds perStep) : perStep_(perStep), thread_([this] { Watch(); }) {
        thread_.detach();
    }
    void OnTestStart(const testing::TestInfo& test) override {
        std::lock_guard lock(mutex_);
        name_ = std::string(test.test_suite_name()) + "." + test.name();
        deadline_ = std::chrono::steady_clock::now() + perStep_;
        armed_ = true;
    }
    void OnTestEnd(const testing::TestInfo&) override {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    void Watch() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard lock(mutex_);
            if (armed_ && std::chrono::steady_clock::now() > deadline_) {
                const std::string folder = ScreenshotFolder().utf8_string() + "/acceptance";
                std::filesystem::create_directories(folder);
                const std::string path = folder + "/stuck_step.png";
                SaveWholeScreen(path);
                fprintf(stderr, "%s is stuck (past its deadline); the screen is in %s\n", name_.c_str(), path.c_str());
                fflush(stderr);
                _exit(1);
            }
        }
    }

    std::chrono::seconds perStep_;
    std::mutex mutex_;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    std::thread thread_;
};

}  // namespace

void InstallHangGuard(std::chrono::seconds perStep) {
    testing::UnitTest::GetInstance()->listeners().Append(new HangGuard(perStep));
}

}  // namespace acceptance
