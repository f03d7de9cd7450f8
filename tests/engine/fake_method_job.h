// A job for method runs in tests: it answers the cache question and the key as told, and asks to stop
// after a given number of polls.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/method_job.h"

class FakeMethodJob : public MethodJob {
public:
    explicit FakeMethodJob(bool useCache = false, std::uint32_t key = 0) : m_useCache(useCache), m_key(key) {}

    // PollAbort answers true from the poll after `polls` polls on (never, by default).
    void AbortAfterPolls(std::uint64_t polls) { m_abortAfter = polls; }

    bool PollAbort() override { return ++m_pollCount > m_abortAfter; }
    bool UsePreviewCache() override { return m_useCache; }
    std::uint32_t ComputeCacheKey(const FloatRect&, const IntRect&) override { return m_key; }

    std::uint64_t GetPollCount() const { return m_pollCount; }

private:
    bool m_useCache;
    std::uint32_t m_key;
    std::uint64_t m_pollCount = 0;
    std::uint64_t m_abortAfter = std::numeric_limits<std::uint64_t>::max();
};
