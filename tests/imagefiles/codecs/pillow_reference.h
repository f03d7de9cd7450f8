// Reference pixels from an independent decoder: Pillow, run through the system's /usr/bin/python3. Tests that
// use it skip when Pillow is not installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TempFolder;

namespace codec_test {

struct ReferenceImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // rows top-down, four bytes per pixel: red, green, blue, alpha
};

bool PillowAvailable();

// Runs a Python script with Pillow as: script <out folder> <files...>; false when it could not run.
bool RunPillowScript(const char* script, const TempFolder& out, const std::vector<std::filesystem::path>& files);
// Writes in-memory files into the folder, for a script to read; their paths.
std::vector<std::filesystem::path> WritePillowInputs(const TempFolder& folder,
                                                     const std::vector<std::vector<std::uint8_t>>& files);

// Decodes each file with Pillow (converted to RGBA); nothing for a file Pillow cannot open.
std::vector<std::optional<ReferenceImage>> DecodeWithPillow(const std::vector<std::filesystem::path>& files);
// The same for files held in memory.
std::vector<std::optional<ReferenceImage>> DecodeWithPillow(const std::vector<std::vector<std::uint8_t>>& files);

// Rows of native 32-bit ARGB values (format 22) as RGBA bytes, for comparing with a reference.
std::vector<std::uint8_t> RgbaFromArgb(const std::vector<std::uint8_t>& argbRows);

// Empty when equal, else where the first difference lies.
std::string FirstDifference(const ReferenceImage& reference, std::uint32_t width, std::uint32_t height,
                            const std::vector<std::uint8_t>& rgba);

}  // namespace codec_test
