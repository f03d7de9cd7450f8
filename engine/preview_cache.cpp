/*
 * Keeps a short most-recently-used list of output blocks read back from a preview sink, each held
 * as 16-bit samples under a run key. Store copies the block out of the sink through ReadRowClamped
 * and puts it at the front, dropping the back entry once the list is full. Lookup moves a hit to
 * the front and writes its rows back into a sink. HashStep folds bytes into such a key.
 */
#include "engine/preview_cache.h"

#include <algorithm>
#include <bit>
#include <new>

#include "engine/method_row_io.h"
#include "foundation/base/hash.h"
#include "foundation/base/memory.h"

std::uint32_t HashStep(std::uint32_t h, const void* bytes, std::size_t count) {
    return std::rotl(h ^ HashBytes(bytes, count), 11) + 666;
}

std::uint32_t PreviewCache::Lookup(MethodRowIO& sink, const IntPoint& at, std::uint32_t key) {
    auto hit = std::find_if(m_entries.begin(), m_entries.end(), [key](const CacheImage& e) { return e.key == key; });
    if (hit == m_entries.end())
        return 0;
    // splice relinks the node without copying its pixels, so even a hit holding no rows becomes
    // the most recently used.
    m_entries.splice(m_entries.begin(), m_entries, hit);
    const CacheImage& image = m_entries.front();
    if (!image.pixels)
        return 0;
    const std::size_t rowSamples = image.lineBytes / sizeof(std::uint16_t);
    for (std::uint32_t i = 0; i < image.height; ++i)
        sink.WriteRow(at.x, image.width, static_cast<std::int32_t>(std::int64_t{at.y} + i),
                      image.pixels.get() + rowSamples * i);
    return image.height;
}

void PreviewCache::Store(MethodRowIO& sink, const IntRect& rect, std::uint32_t key) {
    if (rect.height <= 0)
        return;
    // Removing the old entry first keeps a repeated key from taking two places toward the limit.
    m_entries.remove_if([key](const CacheImage& e) { return e.key == key; });
    if (m_entries.size() >= kMaxEntries)
        m_entries.pop_back();
    m_entries.push_front(ReadFromSink(sink, rect, key));
}

// A new entry with the sink's rows; no rows when the block cannot be had.
PreviewCache::CacheImage PreviewCache::ReadFromSink(MethodRowIO& sink, const IntRect& rect, std::uint32_t key) {
    CacheImage image;
    image.key = key;
    image.width = rect.width > 0 ? static_cast<std::uint32_t>(rect.width) : 0;
    // Bytes per row are width × channels × 2, so 100 RGBA pixels give 800. With no product or a
    // zero-byte block, the entry keeps height 0.
    const auto lineBytes = CheckedMultiply(image.width, sink.GetChannelCount(), sizeof(std::uint16_t));
    const auto blockBytes = lineBytes ? CheckedMultiply(*lineBytes, rect.height) : std::nullopt;
    if (!blockBytes || *blockBytes == 0)
        return image;
    // A failed allocation still gives an entry that gets stored, and a later Lookup of its key
    // returns 0.
    image.pixels.reset(new (std::nothrow) std::uint16_t[*blockBytes / sizeof(std::uint16_t)]);
    if (!image.pixels)
        return image;
    image.lineBytes = *lineBytes;
    image.height = static_cast<std::uint32_t>(rect.height);
    const std::size_t rowSamples = image.lineBytes / sizeof(std::uint16_t);
    for (std::uint32_t i = 0; i < image.height; ++i)
        sink.ReadRowClamped(rect.x, image.width, static_cast<std::int32_t>(std::int64_t{rect.y} + i),
                            image.pixels.get() + rowSamples * i);
    return image;
}
