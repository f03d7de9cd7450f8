// The application markers the JPEG codecs carry besides the pixels: an EXIF block in one APP1 marker, and an
// ICC profile split over APP2 markers of at most 65519 profile bytes each, behind the 14-byte prefix
// "ICC_PROFILE", 0, the marker's sequence number (from 1) and the number of markers. The writer splits the
// profile with libjpeg (jpeg_write_icc_profile). The reader gathers both itself while libjpeg reads the
// header: libjpeg's own keeping of markers appends each to a list it walks from the start, so a file of many
// small markers would take time growing with the square of their number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "imagefiles/codecs/jpeg_library.h"

inline constexpr int kExifMarker = JPEG_APP0 + 1;
inline constexpr int kIccMarker = JPEG_APP0 + 2;
// A marker's data: 65535 bytes less its two length bytes.
inline constexpr std::size_t kLargestMarkerData = 65533;
inline constexpr std::size_t kIccBytesPerMarker = 65519;
// Sequence numbers are bytes.
inline constexpr std::size_t kMostIccMarkers = 255;
inline constexpr std::size_t kLargestIccProfile = kMostIccMarkers * kIccBytesPerMarker;

// What the reader gathers from the application markers: plain data in libjpeg's image pool, so that a
// library error may leave at any point, and gone with the decompression structure.
struct JpegAppMarkers {
    struct Piece {
        const JOCTET* data = nullptr;
        unsigned size = 0;
    };

    Piece exif;  // the block of the first APP1 marker that holds one
    std::array<Piece, kMostIccMarkers + 1> iccPieces{};  // by sequence number, 1..iccCount
    int iccCount = -1;  // the number of markers the first ICC marker states; -1 before it
    bool iccBroken = false;  // the numbering does not add up: no profile
};

// Library step before the header is read: the markers' processors gather into `markers` (which must outlive
// the header's reading; the structure's client_data points at it).
void GatherApplicationMarkers(j_decompress_ptr info, JpegAppMarkers& markers);
// The EXIF block ("Exif", two 0 bytes, a TIFF structure); empty when there is none.
std::span<const std::uint8_t> ExifBlockOf(const JpegAppMarkers& markers);
// The profile joined in sequence order; empty, after a library warning when the numbering was broken (counts
// that differ, a sequence number of 0, above the count, repeated or missing), when there is none.
std::vector<std::uint8_t> JoinIccProfile(j_decompress_ptr info, const JpegAppMarkers& markers);
