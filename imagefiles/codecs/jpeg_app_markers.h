// The application markers the JPEG codecs carry besides the pixels: an EXIF block in one APP1 marker, and an
// ICC profile split over APP2 markers of at most 65519 profile bytes each, behind the 14-byte prefix
// "ICC_PROFILE", 0, the marker's sequence number (from 1) and the number of markers. libjpeg splits and
// joins the profile (jpeg_write_icc_profile, jpeg_read_icc_profile), checking the numbering on the way in:
// differing counts, a sequence number of 0, above the count, repeated or missing give no profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "imagefiles/codecs/jpeg_library.h"

inline constexpr int kExifMarker = JPEG_APP0 + 1;
inline constexpr int kIccMarker = JPEG_APP0 + 2;
// A marker's data: 65535 bytes less its two length bytes.
inline constexpr std::size_t kLargestMarkerData = 65533;
inline constexpr std::size_t kIccBytesPerMarker = 65519;
// Sequence numbers are bytes.
inline constexpr std::size_t kLargestIccProfile = 255 * kIccBytesPerMarker;

// Library step before the header is read: keeps the EXIF and ICC markers whole.
void KeepApplicationMarkers(j_decompress_ptr info);
// The EXIF block ("Exif", two 0 bytes, a TIFF structure) of the first kept APP1 marker that holds one; empty
// when there is none. Valid while the decompression structure lives.
std::span<const std::uint8_t> FindExifBlock(j_decompress_ptr info);

struct MallocReleaser {
    void operator()(void* bytes) const { std::free(bytes); }
};
// A profile joined by jpeg_read_icc_profile, which allocates it with malloc.
using JoinedIccProfile = std::unique_ptr<JOCTET, MallocReleaser>;
