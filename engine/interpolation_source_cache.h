// The band of source lines that reference runs of the kernel methods read through: one per process, shared
// by every kernel-method object and alive while any of them exists.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/kernel_method_base.h"
#include "engine/scan_line_cache.h"

class KernelMethodBase::SourceCache : public ScanLineCache {
public:
    // The shared band: Acquire creates it on the first reference, Release destroys it with the last.
    static SourceCache& Acquire();
    static void Release();
    // The shared band while some kernel-method object holds a reference, else null.
    static SourceCache* GetShared();

    // Points the band at a run's source: rows of `width` pixels from column x, `channels` 16-bit samples each.
    // Forgets the lines held. False when a row would not fit in memory.
    bool BeginRun(MethodRowIO& source, std::int32_t x, std::uint32_t width, std::uint32_t channels);
    void EndRun();
    std::size_t GetRowBytes() const { return m_rowBytes; }

    // Held by a run for its whole length: the band serves one run at a time.
    std::mutex& GetRunLock() { return m_runLock; }

protected:
    // The source row y with its edges repeated (rows above and below the image repeat its first and last).
    void ReadLine(std::int64_t y, std::uint8_t* row) override;

private:
    MethodRowIO* m_source = nullptr;
    std::int32_t m_x = 0;
    std::uint32_t m_width = 0;
    std::size_t m_rowBytes = 0;
    std::int32_t m_refCount = 0;
    std::mutex m_runLock;
};
