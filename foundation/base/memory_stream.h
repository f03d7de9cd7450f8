// MemoryStream: a stream over a block of memory, either its own growable block or the
// caller's memory, which it reads and writes in place until a write goes past the caller's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base/stream.h"

class MemoryStream final : public Stream {
public:
    enum Mode : std::uint32_t {
        kGrowable = 0,  // the stream's own block (none until the first write)
        kOverCallerMemory = 2,
    };

    // The first capacity of a growing block; it doubles from here.
    static constexpr std::size_t kFirstCapacity = 4096;

    void Release() override;
    Stream* Buffered() override { return this; }
    std::size_t Read(void* buffer, std::size_t n) override;
    std::size_t Write(const void* buffer, std::size_t n) override;
    std::uint64_t Tell() override { return m_position; }
    std::uint64_t Size() override { return m_size; }
    // Sets the size to the position; true.
    bool Truncate() override;
    // Clamps the new position to 0..size.
    std::uint64_t Seek(std::int64_t offset, int whence) override;
    // The content (null while a growable stream has never been written).
    const std::uint8_t* Map() override { return m_data; }

    // Makes room for a content of n bytes: when n exceeds the capacity, a new block of 4096 bytes doubled
    // until it holds n (exactly n when doubling would overflow) takes the content and belongs to the
    // stream from then on; the caller's memory is never freed. False (nothing changed) when n cannot be
    // allocated. Does not change the size.
    bool Grow(std::size_t n);
    // The capacity Grow chooses for a content of n bytes beyond the current capacity.
    static std::size_t NextCapacity(std::size_t n);

    Mode GetMode() const { return m_mode; }
    std::uint8_t* Data() { return m_data; }
    std::size_t Capacity() const { return m_capacity; }
    bool Owned() const { return m_owned; }

private:
    friend MemoryStream* NewMemoryStream();
    friend MemoryStream* NewMemoryStreamOn(void* data, std::size_t size);

    MemoryStream() = default;
    ~MemoryStream() override;

    Mode m_mode = kGrowable;
    std::uint8_t* m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    bool m_owned = false;
};

// An empty growable stream (no data, capacity 0, not owned); null when out of memory.
MemoryStream* NewMemoryStream();
// A stream over the caller's size bytes at data (mode kOverCallerMemory): size and capacity are size, the
// position 0, the memory not owned. Writes inside the size change the caller's bytes; the first write past
// them moves the content to a block of the stream's own. Null when out of memory.
MemoryStream* NewMemoryStreamOn(void* data, std::size_t size);
