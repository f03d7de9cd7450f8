// The output rows of the last preview runs, each under the 32-bit key of its run, most recently used first.
// A preview run replays the rows held under its key into its sink and computes only the rest.
//
// No lock: only one preview run exists at a time, on the preview thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "foundation/base/geometry.h"

class MethodRowIO;

// One step of the key hash: h = rotl32(h xor HashBytes(bytes, count), 11) + 666.
std::uint32_t HashStep(std::uint32_t h, const void* bytes, std::size_t count);

class PreviewCache {
public:
    static constexpr std::size_t kMaxEntries = 11;

    // Writes the rows held under key into the sink at (at.x, at.y), (at.y + 1), ...; returns how many
    // (0 when the key is not held). A hit becomes the most recently used entry.
    std::uint32_t Lookup(MethodRowIO& sink, const IntPoint& at, std::uint32_t key);
    // Keeps the first rect.height rows of rect as they now are in the sink, under key, replacing any
    // entry of that key and dropping the least recently used one beyond the limit.
    void Store(MethodRowIO& sink, const IntRect& rect, std::uint32_t key);
    void Clear() { m_entries.clear(); }

    std::size_t GetEntryCount() const { return m_entries.size(); }

private:
    struct CacheImage {
        std::uint32_t width = 0;
        std::uint32_t height = 0;  // 0 when nothing could be stored
        std::size_t lineBytes = 0;
        std::uint32_t key = 0;
        std::unique_ptr<std::uint16_t[]> pixels;
    };

    static CacheImage ReadFromSink(MethodRowIO& sink, const IntRect& rect, std::uint32_t key);

    std::list<CacheImage> m_entries;
};
