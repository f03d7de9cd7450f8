// What libtiff holds of a file's first directory once it has opened it: it reads the value of every entry,
// whether it knows the tag or not, and keeps it until the file is closed. libtiff bounds each value alone,
// so a small file whose many entries all point at the same bytes could make it take any amount of memory;
// the values are summed here from the file before libtiff reads them.
#pragma once

#include <cstdint>

class Stream;

// The most bytes of values a first directory may hold. Real files hold at most tens of megabytes there (an ICC
// profile, XMP packets, a camera's notes); past this the file is refused before libtiff reads them, however
// much the memory limit leaves.
inline constexpr std::uint64_t kLargestDirectoryValues = std::uint64_t{1} << 30;

struct TiffDirectoryValues {
    std::uint32_t width = 0;  // the image's, for messages; 0 when the directory has none
    std::uint32_t height = 0;
    std::uint64_t bytes = 0;  // of the values stored apart from their entries and lying within the file
};

// The first directory's values; zeros when the file has no directory that can be read.
TiffDirectoryValues MeasureFirstDirectory(Stream& stream);
