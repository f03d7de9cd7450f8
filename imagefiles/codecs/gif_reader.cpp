/*
 * Opens a GIF by decoding its first image into a GifFrame, then hands out each row as blue, green
 * and red bytes looked up in the frame's colour table. ReadHeader answers a probe from the
 * signature alone. Otherwise it runs a GifDecoder through Decode, which reads the image header,
 * checks memory and then decodes or skips the image. On success the first image's size becomes the
 * header. Only an open keeps the frame for ReadLine. Each failing status is turned into its
 * message by Refuse.
 */
#include "imagefiles/codecs/gif_reader.h"

#include "foundation/base/stream.h"
#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/image_report.h"

namespace {

constexpr int kReadFailed = -2;

// Row y of the frame as 24-bit RGB (blue, green, red in memory).
void ExpandRow(const GifFrame& frame, std::uint32_t y, std::uint8_t* out) {
    const std::uint8_t* index = frame.Row(y);
    for (std::uint32_t x = 0; x < frame.width; ++x, out += 3) {
        // An index is at most 255, so the offset stays inside the 768-byte table: index 2 reads
        // bytes 6, 7 and 8, which are written out as 8, 7, 6.
        const std::uint8_t* rgb = &frame.colours[std::size_t{index[x]} * 3];
        out[0] = rgb[2];
        out[1] = rgb[1];
        out[2] = rgb[0];
    }
}

}  // namespace

bool GifReader::Decode(GifDecoder& decoder, ReadHeaderMode mode) {
    if (const GifStatus status = decoder.ReadFirstImageHeader(); status != GifStatus::kOk)
        return Refuse(status, 0, 0, 0);
    const GifFrame& frame = decoder.Frame();
    // The colour indexes take a byte a pixel, beside the caller's image.
    const std::uint64_t indexBytes = std::uint64_t{frame.width} * frame.height;
    GifStatus status = GifStatus::kOk;
    if (mode == ReadHeaderMode::kOpen) {
        // The index buffer is counted on top of the RGB image. A false return ends the read here
        // without passing through Refuse.
        if (!CheckImageMemory(frame.width, frame.height, kPixelFormatRGB24, indexBytes))
            return false;
        status = decoder.DecodeFirstImage();
    } else {
        // A header read checks the file's blocks but decodes no pixel.
        status = decoder.SkipFirstImage();
    }
    // Refuse always returns false, so any status but kOk fails the read after its report.
    return status == GifStatus::kOk || Refuse(status, indexBytes, frame.width, frame.height);
}

bool GifReader::Refuse(GifStatus status, std::uint64_t indexBytes, std::uint32_t width, std::uint32_t height) const {
    switch (status) {
        case GifStatus::kTruncated: ReportTranslated(Status(), kImageReportError, kFileTruncatedMessage); break;
        case GifStatus::kDamaged: ReportTranslated(Status(), kImageReportError, kDamagedGifMessage); break;
        case GifStatus::kTooManyImages: ReportTranslated(Status(), kImageReportError, kTooManyImagesMessage); break;
        case GifStatus::kOutOfMemory: ReportNoMemory(indexBytes, width, height); break;
        // kOk is listed only so every status is handled; the shown callers pass Refuse only
        // failing statuses.
        case GifStatus::kOk:
        case GifStatus::kStopped: break;
    }
    return false;
}

int GifReader::ReadHeader(ReadHeaderMode mode) {
    if (mode == ReadHeaderMode::kProbe)
        return HasGifSignature(GetStream()) ? 0 : kReadFailed;
    GifDecoder decoder(GetStream());
    if (!Decode(decoder, mode))
        return kReadFailed;
    // The header describes the first image, not the logical screen.
    SetHeaderInfo(decoder.Frame().width, decoder.Frame().height, kPixelFormatRGB24, ImageHeader::kDefaultResolution,
                  ImageHeader::kDefaultResolution);
    // A header read leaves m_frame empty, so any later ReadLine fails its first check.
    if (mode == ReadHeaderMode::kOpen)
        m_frame = decoder.TakeFrame();
    return 0;
}

int GifReader::ReadLine(ImageLine& line) {
    // ExpandRow writes exactly width x 3 bytes, so the line must be RGB24 and exactly the frame's
    // width.
    if (!m_frame || line.GetPixelType() != kPixelFormatRGB24 || line.GetWidth() != m_frame->width)
        return kReadFailed;
    ExpandRow(*m_frame, GetRow(), line.GetData());
    return 0;
}
