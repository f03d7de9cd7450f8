// The row adapters of the resize jobs: DocRowIO reads the transformed image of the job's document copy (and,
// as a sink, writes through the job's writer); ImageRowIO reads and writes a caller-given image instead.
// Used only on the thread that runs the job's computation.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/method_row_io.h"
#include "imagefiles/image_handle.h"

class ImageDoc;
class ImageReadAhead;
class ResizeJob;

class DocRowIO : public MethodRowIO {
public:
    // Over the job's document copy: its transformed image at this moment (which may load the input). Its rows
    // are in rowsType, converted from the image's own type where they differ (the image may be loaded as
    // stored while a save works in its writer's type); kPixelFormatNone keeps the document's load type.
    explicit DocRowIO(ResizeJob& job, PixelFormat rowsType = kPixelFormatNone);

    // Converts the samples into the job's output line for row y and hands it to the job's writer; a refused
    // row also fails the job. The line always starts at the target's left edge, so x is not used.
    bool WriteRow(std::int32_t x, std::uint32_t count, std::int32_t y, const std::uint16_t* in) override;
    // The rows' type: the one given, else the document's load pixel type.
    PixelFormat GetPixelType() const override;
    // The size of the cropped, turned and flipped input.
    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;
    // Row y of the document's current transformed image, counted from the bottom for a bottom-up writer so
    // that the method's rows come out in the order that writer stores them.
    void ReadRow(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) override;

    // The input is still being decoded by this load (not owned): a row is read once it is decoded. A load
    // that fails fails the job, and the rows it never gave read as black.
    void ReadAhead(ImageReadAhead* load) { m_readAhead = load; }
    // Rows of an input still being decoded go back to the system once the method is done with them, when
    // the rows are read top down.
    void DoneWithRowsBefore(std::int32_t y) override;

    // Whether there are rows to read: an input that cannot be loaded leaves the adapter empty.
    bool HasImage() const { return m_image.IsOk() && m_image.GetWidth() > 0 && m_image.GetHeight() > 0; }

protected:
    DocRowIO(ResizeJob& job, ImageHandle image);

    // The image's row once it is decoded; none when it never will be.
    SourceRowPixels PixelsOfRow(std::int32_t y) override;

    ResizeJob& Job() const { return m_job; }
    const ImageHandle& Image() const { return m_image; }

private:
    // Waits until the image's row is decoded; false when it never will be (the rows stay unread).
    bool AwaitRow(int row);

    ResizeJob& m_job;
    ImageReadAhead* m_readAhead = nullptr;
    ImageDoc* m_document;
    ImageHandle m_image;  // keeps the image the adapter was built over alive
    PixelFormat m_rowsType = kPixelFormatNone;
    std::vector<std::uint8_t> m_convertedRow;  // a row of the image in the rows' type, when they differ
};

class ImageRowIO final : public DocRowIO {
public:
    ImageRowIO(ResizeJob& job, ImageHandle image);

    // The handle's pixel type and size.
    PixelFormat GetPixelType() const override;
    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;
    // Row y of the handle's raster, never flipped.
    void ReadRow(std::int32_t x, std::uint32_t count, std::int32_t y, std::uint16_t* out) override;

protected:
    SourceRowPixels PixelsOfRow(std::int32_t y) override;
};
