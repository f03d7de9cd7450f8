// The Corvane engine's parameter block and its only window on the outside world: what to resample, the
// numbers the method's settings give, the line hand-over and the abort question, and the run's progress.
// The method fills it (engine/corvane/corvane_method.h); the engine reads it and reports through it.
//
// Engine lines are 8-bit pixels of kCorvanePixelBytes bytes, channel c in byte c; the bytes from `channels`
// on carry no meaning.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "foundation/base/geometry.h"

inline constexpr std::int32_t kCorvanePixelBytes = 4;

// The samplers a run can use. Horizontal reductions always use kCubic, whatever is asked.
enum class CorvaneMode : std::int32_t {
    kNearest = 0,
    kCubic = 1,  // cubic Lagrange
    kBSpline = 2,  // cubic B-spline
    kLanczos3 = 3,
    kAdaptive = 4,  // Lanczos-3 and B-spline blended by edge strength, limited by the local range
};

// The engine's threads, lent to the params for work on finished rows.
class CorvaneThreads {
public:
    using Task = std::function<void(std::size_t item, unsigned worker)>;

    // Threads that ForEachItem spreads items over, the calling one included.
    virtual unsigned Count() const = 0;
    // Runs task(item, worker) for items 0 to count - 1, worker 0 (the calling thread) to Count() - 1, and
    // returns when every item is done.
    virtual void ForEachItem(std::size_t count, const Task& task) = 0;

protected:
    ~CorvaneThreads() = default;
};

class CorvaneParams {
public:
    CorvaneParams() = default;
    CorvaneParams(const CorvaneParams&) = delete;
    CorvaneParams& operator=(const CorvaneParams&) = delete;
    virtual ~CorvaneParams() = default;

    // The engine calls the operations below only on the thread that called RunCorvaneEngine, the
    // output lines in increasing row order.

    // The source region the engine reads (source pixels): lines of ReadSourceLine are its rows.
    virtual void SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    // Fills line (the region's width of pixels) with row y of the region; false asks the engine to stop.
    virtual bool ReadSourceLine(std::int32_t y, std::uint8_t* line) = 0;
    // Takes target row y (counted from the target's first row, targetRect.width pixels); false asks the
    // engine to stop.
    virtual bool WriteOutputLine(std::int32_t y, const std::uint8_t* line) = 0;
    // True when the run must stop.
    virtual bool TestAbort() { return false; }
    // Region rows above row y are not asked for again: the source may let go of them.
    virtual void DoneWithLinesBefore(std::int32_t /*y*/) {}
    // With more than one thread, each batch of finished target rows [first, end) comes here before
    // WriteOutputLine takes them one by one, so that the threads can share the work the hand-over does on
    // them; row y lies at rows + (y - first) * rowBytes. Called on the calling thread, in row order, while the
    // threads are otherwise idle.
    virtual void PrepareOutputLines(std::int32_t /*first*/, std::int32_t /*end*/, const std::uint8_t* /*rows*/,
                                    std::size_t /*rowBytes*/, CorvaneThreads& /*threads*/) {}

    std::int32_t channels = 4;  // samples per source pixel, 1 to 4
    // The channel that holds alpha, -1 for none. Lines with alpha carry colour premultiplied by it: artificial
    // detail leaves alpha alone and weighs its grain by it.
    std::int32_t alphaChannel = -1;
    FloatRect sourceRect{0, 0, 0, 0};  // source region in source pixels, fractions allowed
    IntRect targetRect{0, 0, 0, 0};  // target size; starts at (0, 0)
    // The pixels the source holds: a direction the target reduces weighs none outside them. Empty: the pixels
    // sourceRect covers.
    IntRect sourceBounds{0, 0, 0, 0};
    float windowFalloff = 0.22f;  // falloff of the 5 x 5 local minimum and maximum window
    float gradientWeight = 0.7f;  // weight of the gradient terms of the edge analysis
    float laplaceWeight = 0.4f;  // weight of the second-derivative term of the edge analysis
    bool antiAlias = false;  // run the anti-aliasing pass over the source
    std::int32_t detail = 0;  // strength of the artificial detail; 0 switches it off
    std::int32_t firstRow = 0;  // in: first target row to compute; out: the row the run stopped at
    // Every tap sum and local range in the plain scalar loops, on any processor: the reference the vector
    // loops (SSE2, and AVX2 where the processor has it) are checked against. Same bytes, slower.
    bool scalarReference = false;

    // Progress, written by the run and read by other threads while it goes on. 64 bits: a target of more
    // than 2^32 pixels is possible.
    std::atomic<std::uint64_t> pixelsDone{0};
    std::atomic<std::uint64_t> pixelsTotal{1};
    std::atomic<float> passProgress{0.0f};  // the row just written over the target height
};

// ---- The engine's entry points (engine/corvane/, implemented with the engine) ----------------------------

// Makes the two process-wide tables a run needs (the gradient table and the anti-aliasing patterns); false
// when memory ran out. Runs must not overlap: the tables are shared and unlocked.
bool CreateCorvaneTables();
// Frees them; harmless when they do not exist.
void DestroyCorvaneTables();
// One engine over the params runs the mode once, from params.firstRow on; afterwards params.firstRow is
// the row at which it stopped. False when memory for the engine ran out (nothing was written then).
bool RunCorvaneEngine(CorvaneParams& params, CorvaneMode mode);
