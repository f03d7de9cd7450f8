// The base of every format's writer. The protocol callers rely on: Begin takes a header, chooses the pixel
// type the format will store and refuses images too large for it; WriteRow takes rows one by one (top-down,
// or bottom-up when IsBottomUp), converting each to the stored type; Finish completes the file and says
// whether it really arrived. A codec implements the pixel-type list, BeginImage, WriteLine and EndImage.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "foundation/base/stream.h"
#include "imagefiles/image_header.h"
#include "imagefiles/image_io_status.h"
#include "imagefiles/image_line.h"
#include "imagefiles/pixel_type_choice.h"

class ImageWriter {
public:
    // The largest side of an image in a format that does not SupportsLargeImages.
    static constexpr std::uint32_t kMaxSmallFormatSide = 65500;

    ImageWriter() = default;
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;
    virtual ~ImageWriter();

    // True when rows are wanted from the bottom of the image upwards.
    virtual bool IsBottomUp() const { return false; }
    // The pixel types the format stores, in the codec's order of preference.
    virtual std::span<const PixelFormat> GetPixelTypes() const = 0;
    std::uint32_t GetPixelTypeCount() const { return static_cast<std::uint32_t>(GetPixelTypes().size()); }
    // False for formats that cannot hold a side over kMaxSmallFormatSide pixels.
    virtual bool SupportsLargeImages() const { return true; }
    // The most bytes the image's pixels can take in the file, for a header in a pixel type the format stores:
    // its rows as they are, unless the codec compresses or pads them. 0 when the format gives no useful bound.
    // A save compares it with the free space before it starts.
    virtual std::uint64_t GetLargestPixelBytes(const ImageHeader& header) const;

    // Takes over the stream (released when the writer ends or fails), behind a buffered stream that keeps the
    // position and the size in memory, and writes the file's header from a deep copy of header whose pixel
    // type becomes the stored one. True when the file header was written.
    bool Begin(StreamPtr stream, const ImageHeader& header);
    // Writes the next row, converted to the stored type when it is in another. A write failure asks the
    // write-failure handler whether to write the row again, from the row's start. False (and the stream
    // released) when the row could not be written or is narrower than the image. A row past the last is
    // refused without a failure.
    bool WriteRow(const ImageLine& line);
    // Completes the file, flushes and releases the stream. True only when the writer was open and every byte
    // of the file arrived ("File write error" is reported when the flush fails): a save whose last step
    // fails is a failed save.
    bool Finish();
    // True when the next row is the last one.
    bool IsLastRow() const;
    // Sets the header copy's pixel type to ChooseBestPixelType of the writer's list for its current type.
    void ChoosePixelType();

    // The writer's own header copy (its pixel type is the stored one); null before Begin and after Finish.
    const ImageHeader* GetHeader() const { return m_header.get(); }
    // Index of the next row to write.
    std::uint32_t GetRow() const { return m_row; }
    ImageIOStatus& Status() { return m_status; }
    const ImageIOStatus& Status() const { return m_status; }

protected:
    // Writes the file's header. 0 or 1 on success, negative on failure.
    virtual int BeginImage() = 0;
    // Writes row GetRow(), already in the stored type. 0 or 1 on success; -1 a write failure after which
    // the row can be written again from the stream position it started at (the codec has reported "File
    // write error" with kImageReportWriteFailure; the base seeks back there before retrying); any other
    // negative value an error.
    virtual int WriteLine(const ImageLine& line) = 0;
    // Completes the file (the base then flushes and releases the stream). Called only while the writer is
    // open. 0 or 1 on success, negative on failure.
    virtual int EndImage() = 0;

    const ImageHeader& Header() const { return *m_header; }
    Stream& GetStream() const { return *m_status.GetStream(); }
    // Reports through the status; returns the code.
    int Report(int code, const char* text) const { return m_status.Report(code, text); }
    // Reports "File write error", translated, as a write failure; returns kImageReportWriteFailure.
    int ReportWriteError() const;

private:
    // WriteLine, retried from the row's start while it fails with a write failure and the handler agrees.
    int WriteLineWithRetry(const ImageLine& line);
    // Releases the stream and marks the writer failed.
    void Fail();

    ImageIOStatus m_status;
    std::unique_ptr<ImageHeader> m_header;
    std::uint32_t m_row = 0;
};

// Delete and null the writer (finished by its caller beforehand); null is ignored.
void DeleteImageWriter(std::unique_ptr<ImageWriter>& writer);
