// A job for method runs in tests: it answers the cache question and the key as told, and asks to stop
// after a given number of polls.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/method_job.h"

class FakeMethodJob : public MethodJob {
public:
    explicit FakeMethodJob(bool useCache = false, std::uint32_t key = 0) : useCache_(useCache), key_(key) {}

    // PollAbort answers true from the poll after `polls` polls on (never, by default).
    void AbortAfterPolls(std::uint64_t polls) { abortAfter_ = polls; }

    bool PollAbort() override { return ++pollCount_ > abortAfter_; }
    bool UsePreviewCache() override { return useCache_; }
    std::uint32_t ComputeCacheKey(const FloatRect&, const IntRect&) override { return key_; }

    std::uint64_t GetPollCount() const { return pollCount_; }

private:
    bool useCache_;
    std::uint32_t key_;
    std::uint64_t pollCount_ = 0;
    std::uint64_t abortAfter_ = std::numeric_limits<std::uint64_t>::max();
};
