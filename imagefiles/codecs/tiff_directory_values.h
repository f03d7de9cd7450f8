// What libtiff holds of a file's first directory once it has opened it: it reads the value of every entry,
// whether it knows the tag or not, and keeps it until the file is closed. libtiff bounds each value alone,
// so a small file whose many entries all point at the same bytes could make it take any amount of memory;
// the values are summed here from the file before libtiff reads them.
#pragma once

#include <cstdint>

class Stream;

// The most bytes of tag values a first directory may hold by default. Real files hold at most tens of megabytes
// there (an ICC profile, XMP packets, a camera's notes); past this the file is refused before libtiff reads them,
// however much the memory limit leaves.
inline constexpr std::uint64_t kDefaultLargestDirectoryValues = std::uint64_t{1} << 30;

// The bound in force; a test sets it small to show it with a small file.
std::uint64_t GetLargestDirectoryValues();
void SetLargestDirectoryValues(std::uint64_t bytes);

struct TiffDirectoryValues {
    std::uint32_t width = 0;  // the image's, for messages; 0 when the directory has none
    std::uint32_t height = 0;
    // Of the tag values stored apart from their entries and lying within the file, the chunk tables aside.
    std::uint64_t bytes = 0;
    // The strip or tile offsets and byte counts: libtiff holds each table at 8 bytes an entry, whatever type
    // the file stores them in and whether the tables share their bytes.
    std::uint64_t chunkTables = 0;
    // The largest table that libtiff reads as stored and then widens, holding both at once.
    std::uint64_t largestWidenedTable = 0;

    // What libtiff keeps of the directory while the file is open.
    std::uint64_t HeldBytes() const;
    // The most it holds at once while it reads the directory.
    std::uint64_t PeakBytes() const;
};

// The first directory's values; zeros when the file has no directory that can be read.
TiffDirectoryValues MeasureFirstDirectory(Stream& stream);
