// What a running resize method sees of the job that runs it. The resize jobs of the document layer
// implement it; the engine knows no documents.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"

class MethodJob {
public:
    virtual ~MethodJob() = default;

    // True when the run must stop. A method asks at least once per output line, from the thread that runs
    // it; the job may give up the processor here.
    virtual bool PollAbort() = 0;
    // Whether this job's runs look up and store their results in the preview cache (preview jobs only).
    virtual bool UsePreviewCache() = 0;
    // The preview-cache key of a run of this job's method over these rectangles: the document's change
    // hash, which covers the method, its values (ResizeMethod::HashValues) and the rectangles.
    virtual std::uint32_t ComputeCacheKey(const FloatRect& sourceRect, const IntRect& targetRect) = 0;
    // The threads the method computes with, the job's own included; 0 lets the method choose. The rows are
    // the same bytes whatever the count.
    virtual unsigned GetThreads() const { return 0; }
};
