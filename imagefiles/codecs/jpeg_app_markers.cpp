#include "imagefiles/codecs/jpeg_app_markers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::array<std::uint8_t, 6> kExifPrefix{'E', 'x', 'i', 'f', 0, 0};
constexpr std::array<std::uint8_t, 12> kIccPrefix{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
// The prefix, the sequence number and the number of markers.
constexpr std::size_t kIccOverhead = kIccPrefix.size() + 2;

JpegAppMarkers& MarkersOf(j_decompress_ptr info) { return *static_cast<JpegAppMarkers*>(info->client_data); }

// Our source manager never suspends; one that did could not be read from a marker's processor.
void FillIfEmpty(j_decompress_ptr info) {
    if (info->src->bytes_in_buffer == 0 && !info->src->fill_input_buffer(info))
        ERREXIT(info, JERR_CANT_SUSPEND);
}

void ReadMarkerBytes(j_decompress_ptr info, JOCTET* out, std::size_t count) {
    jpeg_source_mgr& source = *info->src;
    while (count > 0) {
        FillIfEmpty(info);
        const std::size_t n = std::min(count, source.bytes_in_buffer);
        std::memcpy(out, source.next_input_byte, n);
        source.next_input_byte += n;
        source.bytes_in_buffer -= n;
        out += n;
        count -= n;
    }
}

void SkipMarkerBytes(j_decompress_ptr info, std::size_t count) {
    if (count > 0)
        info->src->skip_input_data(info, static_cast<long>(count));
}

// The length field read: the bytes of data after it (a bogus length below 2 has none).
std::size_t ReadMarkerLength(j_decompress_ptr info) {
    std::array<JOCTET, 2> field{};
    ReadMarkerBytes(info, field.data(), field.size());
    const std::size_t length = std::size_t{field[0]} << 8 | field[1];
    return length >= 2 ? length - 2 : 0;
}

// The first bytes of a marker's data, as many as it has up to prefix.size(); the count read.
template <std::size_t N>
std::size_t ReadPrefix(j_decompress_ptr info, std::size_t length, std::array<JOCTET, N>& prefix) {
    const std::size_t count = std::min(length, N);
    ReadMarkerBytes(info, prefix.data(), count);
    return count;
}

// The rest of a marker's data, copied into the image pool after the bytes already read.
const JOCTET* KeepMarkerData(j_decompress_ptr info, const JOCTET* head, std::size_t headSize, std::size_t length) {
    auto* data = static_cast<JOCTET*>(
        info->mem->alloc_large(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, std::max<std::size_t>(length, 1)));
    std::memcpy(data, head, headSize);
    ReadMarkerBytes(info, data + headSize, length - headSize);
    return data;
}

// Once a marker kind has given all it can, libjpeg skips the rest of that kind by their lengths itself.
void LeaveToLibrary(j_decompress_ptr info, int marker) { jpeg_save_markers(info, marker, 0); }

boolean GatherExif(j_decompress_ptr info) noexcept {
    LeaveIfReadStopped(reinterpret_cast<j_common_ptr>(info));
    const std::size_t length = ReadMarkerLength(info);
    std::array<JOCTET, kExifPrefix.size()> prefix{};
    const std::size_t read = ReadPrefix(info, length, prefix);
    if (length <= prefix.size() || prefix != kExifPrefix) {
        SkipMarkerBytes(info, length - read);
        return TRUE;
    }
    MarkersOf(info).exif = {KeepMarkerData(info, prefix.data(), read, length), static_cast<unsigned>(length)};
    LeaveToLibrary(info, kExifMarker);
    return TRUE;
}

// Takes one ICC marker's numbering; false when it breaks the profile.
bool TakeIccNumbering(JpegAppMarkers& markers, int number, int count) {
    if (markers.iccCount < 0)
        markers.iccCount = count;
    return count == markers.iccCount && number >= 1 && number <= count && !markers.iccPieces[number].data;
}

boolean GatherIccPiece(j_decompress_ptr info) noexcept {
    LeaveIfReadStopped(reinterpret_cast<j_common_ptr>(info));
    const std::size_t length = ReadMarkerLength(info);
    std::array<JOCTET, kIccOverhead> prefix{};
    const std::size_t read = ReadPrefix(info, length, prefix);
    if (read < kIccOverhead || !std::equal(kIccPrefix.begin(), kIccPrefix.end(), prefix.begin())) {
        SkipMarkerBytes(info, length - read);
        return TRUE;
    }
    JpegAppMarkers& markers = MarkersOf(info);
    const int number = prefix[kIccPrefix.size()];
    if (!TakeIccNumbering(markers, number, prefix[kIccPrefix.size() + 1])) {
        // Nothing later can mend the profile: every further APP2 marker is passed over unread.
        markers.iccBroken = true;
        SkipMarkerBytes(info, length - read);
        LeaveToLibrary(info, kIccMarker);
        return TRUE;
    }
    const JOCTET* data = KeepMarkerData(info, prefix.data(), read, length);
    markers.iccPieces[static_cast<std::size_t>(number)] = {data + kIccOverhead,
                                                           static_cast<unsigned>(length - kIccOverhead)};
    return TRUE;
}

}  // namespace

void GatherApplicationMarkers(j_decompress_ptr info, JpegAppMarkers& markers) {
    info->client_data = &markers;
    jpeg_set_marker_processor(info, kExifMarker, GatherExif);
    jpeg_set_marker_processor(info, kIccMarker, GatherIccPiece);
}

std::span<const std::uint8_t> ExifBlockOf(const JpegAppMarkers& markers) {
    return {markers.exif.data, markers.exif.size};
}

std::vector<std::uint8_t> JoinIccProfile(j_decompress_ptr info, const JpegAppMarkers& markers) {
    if (markers.iccCount < 0)
        return {};
    const auto count = static_cast<std::size_t>(markers.iccCount);
    const auto pieces = std::span(markers.iccPieces).subspan(1, count);
    const bool missing = std::any_of(pieces.begin(), pieces.end(), [](const auto& piece) { return !piece.data; });
    if (markers.iccBroken || count == 0 || missing) {
        WARNMS(info, JWRN_BOGUS_ICC);
        return {};
    }
    std::vector<std::uint8_t> profile;
    for (const JpegAppMarkers::Piece& piece : pieces)
        profile.insert(profile.end(), piece.data, piece.data + piece.size);
    return profile;
}
