// The part files that saves have made beside a target and not yet renamed or removed: the names
// "<target>.<six characters>.part" in the target's folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<std::string> PartFilesOf(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".";
    const std::string suffix = ".part";
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
