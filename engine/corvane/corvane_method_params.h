// The engine parameters of one Corvane run and its line hand-over: source rows of 16-bit samples become the
// engine's 8-bit lines, and the engine's finished lines become 16-bit rows for the unsharp-mask stage. When
// the engine runs on several threads from the target's first row on, they share the stage's work, and the
// sharpened rows go to the sink in the stage's order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/corvane/corvane_method.h"
#include "engine/corvane/corvane_params.h"
#include "engine/corvane/corvane_sharpened_rows.h"

class MethodJob;
class MethodRowIO;
class UnsharpMaskPostProcess;

class CorvaneMethod::RunParams final : public CorvaneParams {
public:
    // Copies both rectangles and the source's channel count; the other fields keep their defaults. Throws
    // std::bad_alloc when the output row cannot be allocated.
    RunParams(MethodRowIO& source, const FloatRect& sourceRect, UnsharpMaskPostProcess& unsharpMask, MethodRowIO& sink,
              const IntRect& targetRect, MethodJob& job);

    void SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    // Reads row region.y + y, limited to 0 .. the last row the source rectangle touches.
    bool ReadSourceLine(std::int32_t y, std::uint8_t* line) override;
    // Tells the source that the rows above that region row are read no more.
    void DoneWithLinesBefore(std::int32_t y) override;
    void PrepareOutputLines(std::int32_t first, std::int32_t end, const std::uint8_t* rows, std::size_t rowBytes,
                            CorvaneThreads& threads) override;
    bool WriteOutputLine(std::int32_t y, const std::uint8_t* line) override;
    bool TestAbort() override;

    // The engine's lines carry colour premultiplied by the alpha of that sample from now on, rounded in their 8
    // bits: the same bytes whichever way a row is read. The engine's artificial detail weighs its grain so.
    void PremultiplyLines(std::uint32_t alphaIndex) {
        m_premultiplyBy = alphaIndex;
        alphaChannel = static_cast<std::int32_t>(alphaIndex);
    }

    const IntRect& GetRegion() const { return m_region; }
    // Whether memory for the source row ran out; the run was then asked to stop.
    bool OutOfMemory() const { return m_outOfMemory; }

private:
    std::int32_t LastSourceRow() const;
    // Fills line with the region's pixels of source row `row` straight from the source's 8-bit pixels; false
    // when the source does not keep its rows so.
    bool CopyBytePixels(std::int32_t row, std::uint8_t* line);
    void ToTargetSamples(const std::uint8_t* line, std::uint16_t* samples) const;
    void ForwardSharpened(std::int32_t y);

    IntRect m_region{0, 0, 0, 0};
    MethodRowIO& m_source;
    UnsharpMaskPostProcess& m_unsharpMask;  // writes into the sink
    MethodRowIO& m_sink;
    MethodJob& m_job;
    std::vector<std::uint16_t> m_sourceSamples;  // one region row
    std::vector<std::uint16_t> m_targetSamples;  // one target row
    std::optional<CorvaneSharpenedRows> m_sharpened;  // the stage's work on the threads, when they share it
    std::optional<std::uint32_t> m_premultiplyBy;  // the alpha sample, while colour is weighted by it
    bool m_outOfMemory = false;
};
