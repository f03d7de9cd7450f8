// Uncompressed TGA files of the tests, top row first, built byte by byte so that no writer under test makes
// the input of another test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

// A grey 8-bit TGA whose pixel (x, y) has the value grey(x, y). With truncated set, the header promises more
// pixels than follow (only the first row is there), so that the header reads but the pixels fail.
void WriteGreyTga(const std::filesystem::path& path, int width, int height,
                  const std::function<std::uint8_t(int, int)>& grey, bool truncated = false);

// A 24-bit colour TGA whose pixel (x, y) is rgb(x, y) as 0xRRGGBB.
void WriteRgbTga(const std::filesystem::path& path, int width, int height,
                 const std::function<std::uint32_t(int, int)>& rgb);
// A 32-bit colour TGA with alpha whose pixel (x, y) is argb(x, y) as 0xAARRGGBB.
void WriteArgbTga(const std::filesystem::path& path, int width, int height,
                  const std::function<std::uint32_t(int, int)>& argb);
