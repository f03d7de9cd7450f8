#include "imagefiles/codecs/jpeg_app_markers.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 6> kExifPrefix{'E', 'x', 'i', 'f', 0, 0};

bool HoldsExif(const jpeg_marker_struct& marker) {
    return marker.marker == kExifMarker && marker.data_length > kExifPrefix.size() &&
           std::equal(kExifPrefix.begin(), kExifPrefix.end(), marker.data);
}

}  // namespace

void KeepApplicationMarkers(j_decompress_ptr info) {
    jpeg_save_markers(info, kExifMarker, kLargestMarkerData);
    jpeg_save_markers(info, kIccMarker, kLargestMarkerData);
}

std::span<const std::uint8_t> FindExifBlock(j_decompress_ptr info) {
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker; marker = marker->next) {
        if (HoldsExif(*marker))
            return {marker->data, marker->data_length};
    }
    return {};
}
