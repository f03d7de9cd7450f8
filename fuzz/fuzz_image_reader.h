// What every reader's fuzz target does with one input: probe it, and when the reader accepts it, open it and
// read every row, alternately in the reader's own pixel format and converted to 32-bit ARGB.
#pragma once

#include <cstddef>
#include <cstdint>

class ImageFormat;

// Small enough that a hostile header can neither push the process past libFuzzer's memory limit nor slow
// every run down, large enough for every seed.
inline constexpr std::uint64_t kFuzzImageMemoryLimit = std::uint64_t{16} << 20;

// Registers the program's formats and lowers the image memory limit; call once from LLVMFuzzerInitialize.
void SetUpImageFuzzing();
// Runs one input through the format's reader; a null format (a codec not built in) does nothing.
void FuzzImageReader(const ImageFormat* format, const std::uint8_t* data, std::size_t size);
