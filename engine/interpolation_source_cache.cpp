#include "engine/interpolation_source_cache.h"

#include <memory>

#include "engine/method_row_io.h"
#include "engine/resample_geometry.h"
#include "foundation/base/memory.h"

namespace {

// Guards the shared pointer and its reference count: objects are made on the main thread, but a test or a
// later caller must not be able to race them.
std::mutex g_sharedLock;
std::unique_ptr<KernelMethodBase::SourceCache> g_shared;

}  // namespace

KernelMethodBase::SourceCache& KernelMethodBase::SourceCache::Acquire() {
    std::lock_guard lock(g_sharedLock);
    if (!g_shared)
        g_shared = std::make_unique<SourceCache>();
    ++g_shared->m_refCount;
    return *g_shared;
}

void KernelMethodBase::SourceCache::Release() {
    std::lock_guard lock(g_sharedLock);
    if (g_shared && --g_shared->m_refCount == 0)
        g_shared.reset();
}

KernelMethodBase::SourceCache* KernelMethodBase::SourceCache::GetShared() {
    std::lock_guard lock(g_sharedLock);
    return g_shared.get();
}

bool KernelMethodBase::SourceCache::BeginRun(MethodRowIO& source, std::int32_t x, std::uint32_t width,
                                             std::uint32_t channels) {
    const auto rowBytes = CheckedMultiply(width, channels, sizeof(std::uint16_t));
    if (!rowBytes)
        return false;
    m_source = &source;
    m_x = x;
    m_width = width;
    m_rowBytes = *rowBytes;
    Invalidate();
    return true;
}

void KernelMethodBase::SourceCache::EndRun() {
    m_source = nullptr;
    Invalidate();
}

void KernelMethodBase::SourceCache::ReadLine(std::int64_t y, std::uint8_t* row) {
    m_source->ReadRowClamped(m_x, m_width, SourceRowIndex(y), reinterpret_cast<std::uint16_t*>(row));
}
