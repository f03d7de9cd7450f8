// BufferedStream: a stream over another stream with a 128 KB read window that follows the
// direction of recent reads, so readers that seek back reuse the window instead of refilling it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/memory.h"
#include "foundation/base/stream.h"

class BufferedStream final : public Stream {
public:
    // The read window's storage once allocated.
    static constexpr std::size_t kWindowCapacity = 0x20000;

    // Releases the inner stream too.
    void Release() override;
    Stream* Buffered() override { return this; }
    std::size_t Read(void* buffer, std::size_t n) override;
    std::size_t Write(const void* buffer, std::size_t n) override;
    std::uint64_t Tell() override { return m_position; }
    std::uint64_t Size() override { return m_size; }
    // Clamps the new position to 0..size; the inner stream is not touched.
    std::uint64_t Seek(std::int64_t offset, int whence) override;
    // The whole content, read from position 0 of the inner stream into a block of its own. The block
    // stays valid and unchanged until the stream is released: later reads and writes never touch it (a
    // write only stops reads from being served out of it), and a later Map after a write hands out a new
    // block while the earlier ones stay until the release. Null when the content does not fit in memory,
    // cannot be allocated or cannot be read whole.
    const std::uint8_t* Map() override;
    // GetName is the base's (empty).
    bool Flush() override { return m_inner->Flush(); }

    // ---- Observers (for tests and diagnostics) ----------------------------------------------------
    std::uint64_t WindowStart() const { return m_windowStart; }
    std::size_t WindowLength() const { return m_windowLength; }
    float Direction() const { return m_direction; }
    Stream* Inner() const { return m_inner; }

    // ---- The window's placement rules, as pure functions ---------------------------------------------
    // The smoothed direction after a refill at p with the window at windowStart.
    static float NextDirection(float direction, std::uint64_t p, std::uint64_t windowStart);
    // How far before p a window of bufferCapacity bytes starts for this direction: -direction * 80% of the
    // capacity, truncated, limited to 0..80% of the capacity and to p.
    static std::uint64_t LookBack(float direction, std::size_t bufferCapacity, std::uint64_t p);

private:
    friend BufferedStream* NewBufferedStream(Stream* inner);

    explicit BufferedStream(Stream* inner);
    ~BufferedStream() override;

    // One pass of the read algorithm for n > 0 bytes with position + n <= size; returns the bytes it
    // delivered (0: nothing more can be delivered).
    std::size_t ReadStep(std::uint8_t* dest, std::size_t n);
    // Copies what the window holds from the position (which lies in it), up to n bytes.
    std::size_t CopyFromWindow(std::uint8_t* dest, std::size_t n);
    // Reads n bytes straight from the inner stream at the position.
    std::size_t ReadDirect(std::uint8_t* dest, std::size_t n);
    // Places the window around p and fills it; false when the inner stream came up short.
    bool Refill(std::uint64_t p);
    // Positions the inner stream at p (only when it is believed to be elsewhere); false when it could not.
    bool PositionInner(std::uint64_t p);
    bool InWindow(std::uint64_t p) const { return p >= m_windowStart && p - m_windowStart < m_windowLength; }
    std::uint64_t WindowEnd() const { return m_windowStart + m_windowLength; }

    struct FreeBlock {
        void operator()(std::uint8_t* p) const { MemFree(p); }
    };
    using Block = std::unique_ptr<std::uint8_t, FreeBlock>;

    Stream* m_inner;
    std::uint64_t m_innerPosition = 0;
    std::uint64_t m_size = 0;
    Block m_buffer;  // the read window's storage, allocated on first need
    std::uint64_t m_windowStart = 0;
    std::size_t m_windowLength = 0;
    std::size_t m_bufferCapacity = 0;
    float m_direction = 0.0f;
    std::uint64_t m_position = 0;

    // Blocks handed out by Map, the current one last; alive until the release.
    std::vector<Block> m_maps;
    // True while the last mapped block equals the content (no write since it was read).
    bool m_mapCurrent = false;
};

// A buffered stream over inner, taking it over; its size is inner->Size() now. Null (inner untouched)
// when inner is null or memory is short.
BufferedStream* NewBufferedStream(Stream* inner);
