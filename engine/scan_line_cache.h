// A band of consecutive source lines for a separable resampler. When the band moves, the lines it already
// holds are kept and only the missing ones are read; rows are never copied, only the table of row pointers
// is rotated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class ScanLineCache {
public:
    ScanLineCache() = default;
    ScanLineCache(const ScanLineCache&) = delete;
    ScanLineCache& operator=(const ScanLineCache&) = delete;
    virtual ~ScanLineCache() = default;

    // Afterwards GetRows()[i] points at a row of lineBytes bytes holding source line first + i, for i below
    // count. False when the block for the band cannot be allocated; the band then holds nothing.
    bool FetchLines(std::int64_t first, std::size_t lineBytes, std::int32_t count);
    // Forgets the lines held; the block is kept for the next fetch.
    void Invalidate();
    void FreeBuffer();

    // The row table of the band (valid after a successful fetch until the next one).
    std::uint8_t* const* GetRows() const { return m_rowTable; }
    std::size_t GetBufferSize() const { return m_bufferSize; }

protected:
    // Reads source line y into row (the line size of the current fetch).
    virtual void ReadLine(std::int64_t y, std::uint8_t* row) = 0;

private:
    struct BlockDeleter {
        void operator()(std::uint8_t* block) const;
    };

    bool Reserve(std::size_t lineBytes, std::int32_t count);
    void PointAtRowArea();
    void MoveUp(std::int32_t shift);
    void MoveDown(std::int32_t shift);
    void ReadBandLines(std::int32_t from, std::int32_t to);

    // One block: the row table (count pointers), a scratch table of the same size used while the band
    // moves, then count rows of lineBytes bytes.
    std::unique_ptr<std::uint8_t[], BlockDeleter> m_buffer;
    std::size_t m_bufferSize = 0;
    std::uint8_t** m_rowTable = nullptr;
    std::uint8_t** m_scratchTable = nullptr;
    std::uint8_t* m_rowArea = nullptr;
    std::int64_t m_firstLine = 0;  // meaningful only while count_ > 0
    std::size_t m_lineBytes = 0;
    std::int32_t m_count = 0;  // 0 when the band holds nothing
};
