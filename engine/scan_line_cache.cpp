#include "engine/scan_line_cache.h"

#include <algorithm>

#include "foundation/base/memory.h"

void ScanLineCache::BlockDeleter::operator()(std::uint8_t* block) const { MemFree(block); }

bool ScanLineCache::FetchLines(std::int64_t first, std::size_t lineBytes, std::int32_t count) {
    if (count <= 0 || !Reserve(lineBytes, count)) {
        Invalidate();
        return false;
    }
    if (m_count > 0 && first == m_firstLine)
        return true;
    const std::int64_t oldFirst = m_firstLine;
    const std::int64_t oldEnd = oldFirst + m_count;
    const bool held = m_count > 0;
    m_firstLine = first;
    m_lineBytes = lineBytes;
    m_count = count;
    const auto inOldBand = [&](std::int64_t line) { return held && line >= oldFirst && line < oldEnd; };
    if (inOldBand(first))
        MoveDown(static_cast<std::int32_t>(first - oldFirst));
    else if (inOldBand(first + count))
        MoveUp(static_cast<std::int32_t>(oldFirst - first));
    else {
        PointAtRowArea();
        ReadBandLines(0, count);
    }
    return true;
}

void ScanLineCache::Invalidate() { m_count = 0; }

void ScanLineCache::FreeBuffer() {
    Invalidate();
    m_buffer.reset();
    m_bufferSize = 0;
    m_rowTable = m_scratchTable = nullptr;
    m_rowArea = nullptr;
}

// Makes the block big enough for the band; a band of another shape starts empty.
bool ScanLineCache::Reserve(std::size_t lineBytes, std::int32_t count) {
    const auto perLine = CheckedAdd(lineBytes, 2 * sizeof(std::uint8_t*));
    const auto needed = perLine ? CheckedMultiply(*perLine, count) : std::nullopt;
    if (!needed)
        return false;
    if (!m_buffer || m_bufferSize < *needed) {
        FreeBuffer();
        m_buffer.reset(static_cast<std::uint8_t*>(MemAlloc(*needed)));
        if (!m_buffer)
            return false;
        m_bufferSize = *needed;
    } else if (lineBytes != m_lineBytes || count != m_count) {
        Invalidate();
    }
    m_rowTable = reinterpret_cast<std::uint8_t**>(m_buffer.get());
    m_scratchTable = m_rowTable + count;
    m_rowArea = reinterpret_cast<std::uint8_t*>(m_scratchTable + count);
    return true;
}

void ScanLineCache::PointAtRowArea() {
    for (std::int32_t i = 0; i < m_count; ++i)
        m_rowTable[i] = m_rowArea + static_cast<std::size_t>(i) * m_lineBytes;
}

// The band moved up by shift lines: the kept rows move down the table, the rows that fell out at the bottom
// take the new lines at the top.
void ScanLineCache::MoveUp(std::int32_t shift) {
    const std::int32_t kept = m_count - shift;
    std::copy_n(m_rowTable, m_count, m_scratchTable);
    std::copy_n(m_scratchTable, kept, m_rowTable + shift);
    std::copy_n(m_scratchTable + kept, shift, m_rowTable);
    ReadBandLines(0, shift);
}

// The band moved down by shift lines: the kept rows move up the table, the rows that fell out at the top
// take the new lines at the bottom.
void ScanLineCache::MoveDown(std::int32_t shift) {
    const std::int32_t kept = m_count - shift;
    std::copy_n(m_rowTable, m_count, m_scratchTable);
    std::copy_n(m_scratchTable + shift, kept, m_rowTable);
    std::copy_n(m_scratchTable, shift, m_rowTable + kept);
    ReadBandLines(kept, m_count);
}

void ScanLineCache::ReadBandLines(std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i < to; ++i)
        ReadLine(m_firstLine + i, m_rowTable[i]);
}
