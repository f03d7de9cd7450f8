/*
 * Makes a unique folder under the temporary folder with mkdtemp, creates its .config, and points
 * HOME and XDG_CONFIG_HOME there even when that creation fails, returning false then.
 */
#include "isolated_home.h"

#include <cstdlib>
#include <filesystem>
#include <string>

bool IsolateUserFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvale-home-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return false;
    const std::filesystem::path config = std::filesystem::path(pattern) / ".config";
    std::error_code error;
    std::filesystem::create_directories(config, error);
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    return !error;
}
