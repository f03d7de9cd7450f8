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
    std::uint8_t* const* GetRows() const { return rowTable_; }
    std::size_t GetBufferSize() const { return bufferSize_; }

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
    std::unique_ptr<std::uint8_t[], BlockDeleter> buffer_;
    std::size_t bufferSize_ = 0;
    std::uint8_t** rowTable_ = nullptr;
    std::uint8_t** scratchTable_ = nullptr;
    std::uint8_t* rowArea_ = nullptr;
    std::int64_t firstLine_ = 0;  // meaningful only while count_ > 0
    std::size_t lineBytes_ = 0;
    std::int32_t count_ = 0;  // 0 when the band holds nothing
};
