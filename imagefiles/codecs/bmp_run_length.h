// Run-length encoded 8-bit BMP data (RLE8): runs of one byte, literal runs, end-of-line, end-of-bitmap and
// position deltas.
#pragma once

#include <cstdint>

class Stream;

// Decodes RLE8 data from the stream into height stored rows of width bytes each, the first stored row first
// (for a bottom-up file, the image's bottom row). Nothing is written outside the rows: bytes for columns past
// the width are read and dropped, and a delta or end-of-line past the last row ends the data. Pixels the data
// never reaches keep their value. False when the stream ends before the data does.
bool DecodeBmpRunLength8(Stream& stream, std::uint8_t* rows, std::uint32_t width, std::uint32_t height);
