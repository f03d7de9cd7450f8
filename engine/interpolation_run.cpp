/*
 * Routes finished rows either through the unsharp-mask stage or straight to the sink at target
 * coordinates. It also derives tap weights from the method's kernel and sizes an output row.
 */
#include "engine/interpolation_run.h"

#include <new>

#include "engine/kernel_method_base.h"
#include "engine/method_row_io.h"
#include "engine/unsharp_mask.h"
#include "foundation/base/memory.h"

void InterpolatedRowOutput::Write(std::int64_t row, const std::uint16_t* samples) {
    // Row indices are counted from the target's top, so both paths add m_target.y to place a row
    // in image coordinates.
    if (m_sharpen)
        m_sharpen->WriteRow(static_cast<std::int32_t>(m_target.y + row), static_cast<std::uint32_t>(m_target.width),
                            samples);
    else
        WriteSharpened(row, samples);
}

void InterpolatedRowOutput::WriteSharpened(std::int64_t row, const std::uint16_t* samples) {
    m_sink.WriteRow(m_target.x, static_cast<std::uint32_t>(m_target.width), static_cast<std::int32_t>(m_target.y + row),
                    samples);
}

const UnsharpMaskPostProcess* InterpolatedRowOutput::GetActiveSharpening() const {
    return m_sharpen && m_sharpen->IsActive() ? m_sharpen : nullptr;
}

void InterpolationRun::ComputeWeights(const SampleAxis& axis, std::int64_t sample, double* weights) const {
    ComputeTapWeights([this](double x) { return method.Kernel(x); }, geometry.taps, axis.tapsBefore,
                      axis.Fraction(sample), weights);
}

bool InterpolatedRowOutput::StoresEightBits() const {
    // An active sharpening stage always rules out eight-bit storage, whatever the sink's pixel
    // type.
    return !GetActiveSharpening() && PixelFormatBitsPerChannel(m_sink.GetPixelType()) == 8;
}

std::size_t InterpolationRun::RowSamples() const {
    // For 1000 columns and 3 channels this is 3000 samples; an overflowing product throws instead
    // of wrapping.
    const auto samples = CheckedMultiply(geometry.targetWidth, channels);
    if (!samples)
        throw std::bad_alloc();
    return *samples;
}
