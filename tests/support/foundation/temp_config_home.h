// A fresh configuration folder for one test: XDG_CONFIG_HOME points at a new temporary folder and the
// settings names are the product's; both are restored and the folder removed afterwards. No failed settings
// write or unused settings file of another test is pending meanwhile.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/settings/config_scope.h"

class TempConfigHome : public testing::Test {
public:
    // The names the application gives: vendor "Quorbel", product "Orvale Professional".
    static SettingsNames ProductNames() {
        SettingsNames names;
        names.vendor = "Quorbel";
        names.product = "Orvale Professional";
        return names;
    }

protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvale-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            m_previousXdg = previous;
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        m_previousNames = GetSettingsNames();
        SetSettingsNames(ProductNames());
        TakeSettingsWriteFailures();  // another test's failed writes and unused files are not this one's
        TakeUnusedSettingsFiles();
    }

    void TearDown() override {
        TakeSettingsWriteFailures();
        TakeUnusedSettingsFiles();
        SetSettingsNames(m_previousNames);
        if (m_previousXdg)
            setenv("XDG_CONFIG_HOME", m_previousXdg->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::permissions(m_home, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_home, ignored);
    }

    const std::filesystem::path& Home() const { return m_home; }
    std::filesystem::path VendorFolder() const { return m_home / "Quorbel"; }
    std::filesystem::path FileOf(const std::string& name) const { return VendorFolder() / (name + ".conf"); }
    std::filesystem::path ProductFile() const { return FileOf("Orvale Professional"); }
    std::filesystem::path CommonFile() const { return FileOf("Common"); }

    static std::string ReadText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes a whole file as another program (or the user with an editor) would.
    static void WriteText(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path m_home;
    std::optional<std::string> m_previousXdg;
    SettingsNames m_previousNames;
};
