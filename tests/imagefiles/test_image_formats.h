// Test doubles of the image-file layer: a byte stream whose writes and flush can be made to fail, and small
// raw-file formats with the names, extensions and writer properties of the program's six file formats.
//
// The raw file: the format's four-character magic, width and height (native u32), the pixel type (u8),
// 2^bits palette entries (native u32) for a paletted type, then the rows, unpadded, top-down.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/base/stream.h"
#include "imagefiles/image_format.h"

// What a TestStream did, kept after the stream is released.
struct TestStreamState {
    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
    std::size_t reads = 0;  // calls of Read
    std::size_t positionCalls = 0;  // calls of Tell and Seek, each a system call on a file
    // The next write stores at most this many bytes and comes up short.
    std::optional<std::size_t> shortNextWrite;
    // The next write finds no memory: it throws std::bad_alloc, as an allocation on its way would.
    std::atomic<bool> outOfMemoryOnNextWrite{false};
    bool flushSucceeds = true;
    bool released = false;
};

class TestStream final : public Stream {
public:
    // A stream over shared state; released by its owner.
    static Stream* Open(std::shared_ptr<TestStreamState> state);
    static StreamPtr OpenOwned(std::shared_ptr<TestStreamState> state) { return StreamPtr(Open(std::move(state))); }

    void Release() override;
    std::size_t Read(void* buffer, std::size_t n) override;
    std::size_t Write(const void* buffer, std::size_t n) override;
    std::uint64_t Tell() override {
        ++m_state->positionCalls;
        return m_state->position;
    }
    std::uint64_t Seek(std::int64_t offset, int whence) override;
    const std::uint8_t* Map() override { return m_state->bytes.data(); }
    bool Flush() override { return m_state->flushSucceeds; }

private:
    explicit TestStream(std::shared_ptr<TestStreamState> state) : m_state(std::move(state)) {}
    ~TestStream() override = default;

    std::shared_ptr<TestStreamState> m_state;
};

struct TestFormatSpec {
    const char* name;
    const char* extensions;
    const char* magic;  // also the Mac type
    std::vector<PixelFormat> writerTypes;  // empty: the format cannot be written
    bool largeImages = true;
    bool hidden = false;
};

// The six file formats in registration order, over the raw file.
const std::vector<TestFormatSpec>& ProgramFormatSpecs();

// Registers the six test formats, then the real hidden in-memory format.
void RegisterProgramTestFormats();

// A raw file of the given header (its palette included) followed by the rows.
std::vector<std::uint8_t> MakeRawFile(const char* magic, const ImageHeader& header,
                                      const std::vector<std::uint8_t>& rows);

// A reader of the raw file with the given magic (the whole of a test format's reading side).
std::unique_ptr<ImageReader> CreateRawReader(const char* magic);
// A writer of the raw file with the given stored types; it fails its end when endFails is set.
std::unique_ptr<ImageWriter> CreateRawWriter(const char* magic, std::vector<PixelFormat> types, bool largeImages = true,
                                             bool endFails = false);
