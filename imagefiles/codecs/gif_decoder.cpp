/*
 * Reads the first image of a GIF file. ReadFirstImageHeader checks the signature, reads the screen
 * descriptor and any global table, walks past extensions to the first image and reads its
 * descriptor into m_frame. DecodeFirstImage or SkipFirstImage then handles the image data, so
 * ReadFirstImageHeader must succeed first. Both end in CheckRestOfFile, which walks every later
 * block to the trailer. ReadBytes reads the stream directly, while walkers read ahead and seek
 * back when destroyed, so each walker's scope ends before the next direct read.
 */
#include "imagefiles/codecs/gif_decoder.h"

#include <algorithm>
#include <cstring>

#include "foundation/base/memory.h"
#include "foundation/base/stream.h"
#include "imagefiles/codecs/gif_block_walker.h"
#include "imagefiles/codecs/gif_lzw.h"

namespace {

constexpr std::uint8_t kImageIntroducer = 0x2C;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kTrailer = 0x3B;

constexpr std::size_t kHeaderBytes = 6;  // "GIF" and the version, which changes nothing
constexpr std::size_t kScreenDescriptorBytes = 7;  // width, height, flags, background, aspect ratio
constexpr std::size_t kImageDescriptorBytes = 9;  // left, top, width, height, flags

constexpr std::uint8_t kColourTableFlag = 0x80;  // in the screen's and the image's flags
constexpr std::uint8_t kInterlacedFlag = 0x40;  // in the image's flags
constexpr std::uint8_t kColourTableSizeMask = 0x07;

// The GIF's 16-bit fields are little-endian.
std::uint32_t ReadLittle16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

// Example: size bits 2 give 8 entries of 3 bytes, 24 bytes.
std::size_t ColourTableBytes(unsigned sizeBits) { return (std::size_t{2} << sizeBits) * 3; }

}  // namespace

bool HasGifSignature(Stream& stream) {
    const std::uint64_t position = stream.Tell();
    char signature[3] = {};
    const bool isGif = stream.Read(signature, sizeof signature) == sizeof signature &&
                       std::memcmp(signature, "GIF", sizeof signature) == 0;
    // The position is restored whether or not the read worked, so the caller reads the signature
    // again as part of the header.
    stream.SeekTo(position);
    return isGif;
}

bool GifDecoder::ReadBytes(void* buffer, std::size_t count) { return m_stream.Read(buffer, count) == count; }

bool GifDecoder::ReadColourTable(unsigned sizeBits, GifColourTable& table) {
    return ReadBytes(table.data(), ColourTableBytes(sizeBits));
}

GifStatus GifDecoder::ReadFirstImageHeader() {
    std::array<std::uint8_t, kHeaderBytes + kScreenDescriptorBytes> start;
    if (!HasGifSignature(m_stream))
        return GifStatus::kDamaged;
    if (!ReadBytes(start.data(), start.size()))
        return GifStatus::kTruncated;
    // The flags follow the screen's 2-byte width and 2-byte height.
    const std::uint8_t screenFlags = start[kHeaderBytes + 4];
    if ((screenFlags & kColourTableFlag) && !ReadColourTable(screenFlags & kColourTableSizeMask, m_globalColours))
        return GifStatus::kTruncated;
    const GifStatus found = FindFirstImage();
    // The walker in FindFirstImage is gone by now; it has sought back to just after the 0x2C byte,
    // so the descriptor is read directly from there.
    return found == GifStatus::kOk ? ReadImageDescriptor() : found;
}

GifStatus GifDecoder::FindFirstImage() {
    GifBlockWalker blocks(m_stream);
    for (;;) {
        const int introducer = blocks.NextByte();
        // Checked before the -1 test, since NextByte returns -1 both at a stop and at the end of
        // the stream.
        if (blocks.Stopped())
            return GifStatus::kStopped;
        if (introducer < 0)
            return GifStatus::kTruncated;
        // A trailer before any image means the file has no image.
        if (introducer == kTrailer)
            return GifStatus::kDamaged;  // no image
        if (introducer == kImageIntroducer)
            return GifStatus::kOk;
        if (introducer == kExtensionIntroducer && !blocks.SkipExtension())
            return blocks.Stopped() ? GifStatus::kStopped : GifStatus::kTruncated;
        // Any other byte between blocks is skipped.
    }
}

GifStatus GifDecoder::ReadImageDescriptor() {
    std::array<std::uint8_t, kImageDescriptorBytes> descriptor;
    if (!ReadBytes(descriptor.data(), descriptor.size()))
        return GifStatus::kTruncated;
    auto frame = std::make_unique<GifFrame>();
    // The width and height follow the 2-byte left and top offsets.
    frame->width = ReadLittle16(&descriptor[4]);
    frame->height = ReadLittle16(&descriptor[6]);
    const std::uint8_t flags = descriptor[8];
    frame->interlaced = (flags & kInterlacedFlag) != 0;
    // A zero side is refused before any colour table is read.
    if (frame->width == 0 || frame->height == 0)
        return GifStatus::kDamaged;
    if (flags & kColourTableFlag) {
        if (!ReadColourTable(flags & kColourTableSizeMask, frame->colours))
            return GifStatus::kTruncated;
    } else {
        // Without a local table, the frame takes the screen's global table.
        frame->colours = m_globalColours;
    }
    // m_frame is replaced only when the whole descriptor was good.
    m_frame = std::move(frame);
    return GifStatus::kOk;
}

GifStatus GifDecoder::DecodeFirstImage() {
    GifFrame& frame = *m_frame;
    // Each side is at most 65535, so the count can reach about 4.3 billion. CheckedMultiply
    // reports an overflow, which counts as out of memory.
    const auto pixels = CheckedMultiply(frame.width, frame.height);
    if (!pixels)
        return GifStatus::kOutOfMemory;
    // The buffer is zeroed, so pixels that stopped or damaged data never reaches stay index 0.
    frame.indexes.reset(static_cast<std::uint8_t*>(MemAllocZeroed(*pixels)));
    if (!frame.indexes)
        return GifStatus::kOutOfMemory;
    GifBlockWalker bytes(m_stream);
    const int minCodeSize = bytes.NextByte();
    if (minCodeSize < 0)
        return bytes.Stopped() ? GifStatus::kStopped : GifStatus::kTruncated;
    GifCodeReader codes(bytes);
    GifIndexSink sink(frame.indexes.get(), frame.width, frame.height, frame.interlaced);
    // The first failure of the decode is reported as damage, whatever its cause.
    if (!DecodeGifLzw(codes, static_cast<unsigned>(minCodeSize), sink))
        return GifStatus::kDamaged;
    // The data may stop early (end code, damage) or carry bytes past the last pixel: either way the next
    // block starts after its 0-length sub-block.
    codes.SkipRest();
    // The same walker goes on, so the bytes it buffered past the image data are not read twice.
    return CheckRestOfFile(bytes);
}

GifStatus GifDecoder::SkipFirstImage() {
    GifBlockWalker blocks(m_stream);
    const int minCodeSize = blocks.NextByte();
    if (minCodeSize < 0)
        return blocks.Stopped() ? GifStatus::kStopped : GifStatus::kTruncated;
    // The code size is checked here, since the data itself is only skipped.
    if (minCodeSize < static_cast<int>(kGifMinCodeSizeLowest) || minCodeSize > static_cast<int>(kGifMinCodeSizeHighest))
        return GifStatus::kDamaged;
    if (!blocks.SkipSubBlocks())
        return blocks.Stopped() ? GifStatus::kStopped : GifStatus::kTruncated;
    return CheckRestOfFile(blocks);
}

GifStatus GifDecoder::CheckRestOfFile(GifBlockWalker& blocks) {
    // Only the trailer vouches for the file: one cut short anywhere after the first image, even one whose
    // first image is whole, does not open.
    std::uint32_t images = 1;
    for (;;) {
        const int introducer = blocks.NextByte();
        if (blocks.Stopped())
            return GifStatus::kStopped;
        if (introducer < 0)
            return GifStatus::kTruncated;
        // Stays true for a trailer or a zero byte, which consume nothing more.
        bool whole = true;
        switch (introducer) {
            case kTrailer: return GifStatus::kOk;
            case kExtensionIntroducer: whole = blocks.SkipExtension(); break;
            case kImageIntroducer:
                // The count starts at 1 for the first image, so the limit counts every image in
                // the file.
                if (++images > kMostGifImages)
                    return GifStatus::kTooManyImages;
                whole = blocks.SkipImage();
                break;
            // A zero byte between blocks is passed over, but any other unknown byte is damage.
            // FindFirstImage, by contrast, skips every unknown byte.
            case 0: break;
            default: return GifStatus::kDamaged;
        }
        if (!whole)
            return blocks.Stopped() ? GifStatus::kStopped : GifStatus::kTruncated;
    }
}
