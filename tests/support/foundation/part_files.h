// The part files that saves have made beside a target and not yet renamed or removed: the names
// "<target>.<six characters>.part" in the target's folder, where a target's name too long for that keeps
// only its beginning.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The longest name a Linux file system takes, and what a part file's name adds to its target's.
inline constexpr std::size_t kLongestFileName = 255;
inline constexpr std::size_t kPartNameAddition = 12;  // "." + six characters + ".part"

inline bool IsPartFileNameOf(const std::string& name, const std::string& targetName) {
    if (name.size() < kPartNameAddition || !name.ends_with(".part"))
        return false;
    const std::string stem = name.substr(0, name.size() - kPartNameAddition);
    if (name[stem.size()] != '.')
        return false;
    if (stem == targetName)
        return true;
    const bool shortened = targetName.size() + kPartNameAddition > kLongestFileName;
    return shortened && !stem.empty() && targetName.starts_with(stem);
}

inline std::vector<std::string> PartFilesOf(const std::filesystem::path& target) {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (IsPartFileNameOf(name, target.filename().string()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
