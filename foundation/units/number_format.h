// The texts of numbers shown to the user and kept in settings: sizes, resolutions, percentages and byte
// counts. Numbers always use "." as decimal separator, whatever the process's locale.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "foundation/base/pixel_format.h"

// The value rounded to at most maxFracDigits fraction digits (half away from zero, helped by a nudge of
// 1e-12 away from zero; values within 1e-12 of zero are 0), with at least minIntDigits integer digits
// (padded with "0" on the left) and at least minFracDigits fraction digits (trailing zeros beyond them
// are removed, and a "." left without digits). No "+" is written and a value that rounds to zero has no
// "-". Any double is served: the text of 1e300 has all its 301 integer digits, NaN gives "0" and the
// infinities "inf" and "-inf". The digit counts are clamped to 0..30 fraction and 0..330 integer digits,
// and minFracDigits to maxFracDigits.
//   FormatNumber(2.5, 0, 0, 2) = "2.5", FormatNumber(7, 3, 0, 2) = "007", FormatNumber(1.5, 0, 2, 4) = "1.50"
wxString FormatNumber(double value, int minIntDigits, int minFracDigits, int maxFracDigits);

// A byte count in the largest fitting unit of "bytes", "KB", "MB", "GB" and "TB" (powers of 1024), at
// most two fraction digits and the translated unit name: 0 -> "0 bytes", 1536 -> "1.5 KB". Counts below
// 1024, negative ones included, use "bytes".
wxString FormatByteSize(std::int64_t count);

// The memory of an image: width * height * bits per pixel / 8 bytes, rounded half up. Saturates at the
// largest 64-bit value.
std::uint64_t EstimateImageBytes(std::uint32_t width, std::uint32_t height, PixelFormat format);
