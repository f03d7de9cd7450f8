// The filter libpng picks for a row when it may use all five: the one whose filtered bytes, each taken as
// a distance from zero (bytes from 128 up count as negative), add up to the least, the first of None, Sub,
// Up, Average and Paeth on a tie. Worked out here in one vectorised pass, so that libpng, told the answer,
// filters the row once instead of trying every filter in turn; the file's bytes stay the same.
#pragma once

#include <cstddef>

// The PNG_FILTER_* flag of the filter for `row` under `previous` (the row above, unfiltered), rowBytes bytes
// each with pixels of bytesPerPixel bytes. The rows may be in memory order rather than the file's: libpng
// reorders the bytes within each pixel alike (colour order, 16-bit byte order), which leaves every sum as it
// is.
int ChoosePngRowFilter(const unsigned char* row, const unsigned char* previous, std::size_t rowBytes,
                       std::size_t bytesPerPixel);

// The bytes of `row` under `filter` (a PNG_FILTER_* flag) with `previous` above it, written to out: the
// filtered row that follows the filter's type byte in the image data. The rows are in the file's byte order.
void FilterPngRow(int filter, const unsigned char* row, const unsigned char* previous, std::size_t rowBytes,
                  std::size_t bytesPerPixel, unsigned char* out);
