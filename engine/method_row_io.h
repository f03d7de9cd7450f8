// The row source and row sink of a resize method. A method reads its input through a source and hands every
// finished output row to a sink; both exchange rows as 16-bit samples, channels in the order the pixel
// format stores them. The source repeats the outermost columns and rows for positions outside the image.
// The document layer implements the concrete adapters; this class holds the conversions they share.
//
// Used only on the thread that runs the job's computation.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/base/pixel_format.h"

class MethodJob;

// A source row as it lies in memory: `width` pixels of `type`. Empty (data null) when the source has none.
struct SourceRowPixels {
    const std::uint8_t* data = nullptr;
    PixelFormat type = kPixelFormatNone;
    std::uint32_t width = 0;
};

// The 16-bit pixel format matching a colour model (24-bit RGB for the paletted and unknown models).
PixelFormat WorkingPixelTypeForModel(ColourModel model);

class MethodRowIO {
public:
    MethodRowIO() = default;
    MethodRowIO(const MethodRowIO&) = delete;
    MethodRowIO& operator=(const MethodRowIO&) = delete;
    virtual ~MethodRowIO() = default;

    // Stores the job that created the adapter (not owned) and the number of source rows used for clamping.
    void Bind(MethodJob* job, std::uint32_t sourceHeight);

    // Reads count pixels from column x of row y, y clamped to the source rows; columns outside the row
    // repeat its edge pixels.
    virtual void ReadRowClamped(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out);
    // Writes count pixels of samples at column x of row y; false when the row could not be written.
    virtual bool WriteRow(std::int32_t x, std::uint32_t count, std::int32_t y, const std::uint16_t* in) = 0;
    virtual PixelFormat GetPixelType() const = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    // Reads count pixels from column x of row y (0 <= y < source height); columns as ReadRowClamped.
    virtual void ReadRow(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) = 0;

    // Row y, clamped as ReadRowClamped clamps it, as pixels in memory that stay as they are while the run
    // lasts, so that other threads may turn them into samples at the same time (SamplesOfRowPixels); empty
    // when the source cannot give the row so, which leaves ReadRowClamped to read it.
    SourceRowPixels PixelsOfRowClamped(std::int32_t y);
    // The rows above row y (clamped as ReadRowClamped clamps it) are not read again: a source may let go of
    // them.
    virtual void DoneWithRowsBefore(std::int32_t) {}
    // Any thread: what ReadRowClamped gives for count pixels from column x, from the row's pixels. scratch
    // holds the row when its type is converted first.
    void SamplesOfRowPixels(const SourceRowPixels& row, std::int32_t x, std::uint32_t count, std::uint16_t* out,
                            std::vector<std::uint8_t>& scratch) const;
    // Any thread: the same samples stored into `sums` when `first`, else added to them; 8-bit rows inside the
    // image in one pass. samples and scratch hold the row on other ways.
    void AddSamplesOfRowPixels(const SourceRowPixels& row, std::int32_t x, std::uint32_t count, bool first,
                               std::uint32_t* sums, std::vector<std::uint16_t>& samples,
                               std::vector<std::uint8_t>& scratch) const;

    // While on, where the rows' format has alpha: the samples a source gives carry colour premultiplied by alpha,
    // and a sink divides the colour of the samples it is given back by their alpha (alpha_weighting.h). Off
    // unless a method that mixes pixels turns it on for its computation (AlphaWeighting).
    void SetAlphaWeighted(bool on) { m_alphaWeighted = on; }

    // Channels (alpha included) and colour model of GetPixelType.
    std::uint32_t GetChannelCount() const;
    ColourModel GetColourModel() const;
    // The 16-bit format that matches GetPixelType's colour model.
    PixelFormat GetWorkingPixelType() const;

    MethodJob* GetJob() const { return m_job; }
    std::uint32_t GetSourceHeight() const { return m_sourceHeight; }

protected:
    // Row y (0 <= y < source height) as PixelsOfRowClamped gives it; none unless a source keeps such rows.
    virtual SourceRowPixels PixelsOfRow(std::int32_t) { return {}; }

    // Samples of count pixels for the columns x .. x + count - 1 of a row of `width` pixels of
    // GetPixelType, repeating pixel 0 left of the row and pixel width - 1 right of it (width > 0); premultiplied
    // while weighted.
    void ReadPixels(std::int32_t x, std::uint32_t count, const std::uint8_t* rowData, std::uint32_t width,
                    std::uint16_t* out) const;
    // Samples of the n pixels of GetPixelType starting at column x of the row.
    void ToSamples16(std::uint32_t x, std::uint32_t n, const std::uint8_t* rowData, std::uint16_t* out) const;
    // Writes n pixels of GetPixelType from samples at the start of destination, divided back by alpha while
    // weighted; pad bytes stay untouched.
    void FromSamples16(std::uint32_t n, const std::uint16_t* samples, std::uint8_t* destination);

private:
    // The sample that holds alpha while the rows are weighted by it; none otherwise.
    std::optional<std::uint32_t> WeighingAlphaIndex() const;
    void ConvertFromSamples16(std::uint32_t n, const std::uint16_t* samples, std::uint8_t* destination) const;

    MethodJob* m_job = nullptr;
    std::uint32_t m_sourceHeight = 0;
    bool m_alphaWeighted = false;
    std::vector<std::uint16_t> m_dividedSamples;  // a sink's row divided back by alpha
};

// Whether a run between these rows can weigh colour by alpha: both carry it.
bool CanWeighColourByAlpha(const MethodRowIO& source, const MethodRowIO& sink);

// Colour weighted by alpha in a run's rows for as long as it lives, when asked to and the rows carry alpha.
class AlphaWeighting {
public:
    AlphaWeighting(MethodRowIO& rows, bool on) : m_rows(rows) { m_rows.SetAlphaWeighted(on); }
    ~AlphaWeighting() { m_rows.SetAlphaWeighted(false); }
    AlphaWeighting(const AlphaWeighting&) = delete;
    AlphaWeighting& operator=(const AlphaWeighting&) = delete;

private:
    MethodRowIO& m_rows;
};
