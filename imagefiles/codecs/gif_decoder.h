// The GIF parser: finds the first image of a GIF87a/89a file, decodes its colour indexes and checks the
// block structure of the rest of the file. Animation, transparency and the image's place on the logical
// screen are not used, so later images are only skipped.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/base/memory.h"

class Stream;

// One colour table: 256 entries of red, green and blue; entries a file does not give stay black.
using GifColourTable = std::array<std::uint8_t, 256 * 3>;

// The first image of a file.
struct GifFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool interlaced = false;
    GifColourTable colours{};  // the image's local table, else the file's global one
    // width x height colour indexes, row by row; zero-filled, so pixels the data never reaches use entry 0.
    // Fresh zeroed memory keeps a large buffer's untouched pages from being committed.
    MemBytes indexes;

    const std::uint8_t* Row(std::uint32_t y) const { return indexes.get() + std::size_t{y} * width; }
};

enum class GifStatus : std::uint8_t {
    kOk,
    kTruncated,  // the file ends before its first image, or before its trailer
    kDamaged,  // not a GIF, a zero size, a bad LZW code size, no image, or a block of no known kind
    kOutOfMemory,  // the index buffer could not be allocated
    kTooManyImages,  // more images follow than any real file holds
    kStopped,  // the thread's reading was to stop (ReadStopRequested)
};

// The most images a file may hold, the first included. The longest animations real tools make hold a few
// thousand frames; 100 000 would play for over 16 minutes even at the shortest delay the format states
// (1/100 s). Past that the file is built to keep the reader walking.
inline constexpr std::uint32_t kMostGifImages = 100000;

class GifBlockWalker;

// True when the stream holds "GIF" at its position; the position is restored.
bool HasGifSignature(Stream& stream);

class GifDecoder {
public:
    explicit GifDecoder(Stream& stream) : m_stream(stream) {}

    // Reads the signature, the logical screen, the global colour table and the blocks up to the first image
    // descriptor and its local colour table. Afterwards Frame() has the image's size and colours.
    GifStatus ReadFirstImageHeader();
    // Decodes the first image's indexes, then checks the blocks after it: the file must end in its trailer
    // and hold at most kMostGifImages images.
    GifStatus DecodeFirstImage();
    // Instead of decoding: passes over the first image's data and checks the blocks after it as
    // DecodeFirstImage does, holding nothing of the image's size.
    GifStatus SkipFirstImage();

    const GifFrame& Frame() const { return *m_frame; }
    // Hands over the decoded image.
    std::unique_ptr<GifFrame> TakeFrame() { return std::move(m_frame); }

private:
    bool ReadBytes(void* buffer, std::size_t count);
    // Reads a colour table of 2 << sizeBits entries into table.
    bool ReadColourTable(unsigned sizeBits, GifColourTable& table);
    // From the blocks after the screen to the first image's introducer (the stream then after it).
    GifStatus FindFirstImage();
    GifStatus ReadImageDescriptor();
    GifStatus CheckRestOfFile(GifBlockWalker& blocks);

    Stream& m_stream;
    GifColourTable m_globalColours{};
    std::unique_ptr<GifFrame> m_frame;
};
