// The base of every format's reader. The protocol callers rely on: the header is read first, then rows are
// handed out one by one in whatever pixel format the caller asks for. A codec implements ReadHeader,
// ReadLine and Close; the base does the rest.
#pragma once

#include <cstdint>
#include <memory>

#include "imagefiles/image_header.h"
#include "imagefiles/image_io_status.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_open_memory.h"
#include "imagefiles/image_report.h"
#include "imagefiles/packed_pixels.h"

enum class ReadHeaderMode : std::uint8_t {
    kProbe = 0,  // is this my format? quiet, used by the registry
    kHeaderOnly = 1,  // the registry's header read
    kOpen = 2,  // Begin: open for reading rows (whole-image decoders decode only here)
};

class ImageReader {
public:
    ImageReader() = default;
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;
    virtual ~ImageReader();

    // Binds the reader to a stream that the caller keeps: state Bound, row 0.
    void Bind(Stream* stream);
    // Reads the header and prepares the reader's own line; true when the reader is open. After a header read
    // on its own (ReadHeaderOnly) a codec that kept the file open goes on from it instead of reading it again.
    bool Begin();
    // Reads the next row into the caller's line, converting it to the line's pixel type (and to the
    // caller's width). Advances the row whatever the result; true when a row was delivered.
    bool ReadRow(ImageLine& line);
    // Drops the header and the line, marks the reader finished unless it failed, then Close.
    void Finish();
    // A quiet header read that leaves the stream where it was; true when the data is in this format.
    bool Probe();
    // A header read without opening (reports errors): on success the header is deep-copied to out. The
    // stream is left where it was; a codec may keep the file open for a Begin that follows.
    bool ReadHeaderOnly(ImageHeader& out);

    // What the caller will hold while the image is open, besides the reader's own buffers; set before
    // Begin. By default the image decoded in the file's own type.
    void SetOpenMemory(const ImageOpenMemory& memory) { m_openMemory = memory; }
    const ImageOpenMemory& GetOpenMemory() const { return m_openMemory; }

    // The header read so far; null before Begin and after Finish.
    const ImageHeader* GetHeader() const { return m_header.get(); }
    // Index of the next row to deliver.
    std::uint32_t GetRow() const { return m_row; }
    ImageIOStatus& Status() { return m_status; }
    const ImageIOStatus& Status() const { return m_status; }

protected:
    // Fills the header (SetHeaderInfo and the header's setters). Negative on failure.
    virtual int ReadHeader(ReadHeaderMode mode) = 0;
    // Whether rows can be read after the header.
    virtual bool IsReady() { return true; }
    // Whether the codec kept the file open after its last header read on its own (ReadHeaderMode::kHeaderOnly),
    // as OpenAfterHeader needs; such codecs read in that mode what is costly to read twice.
    virtual bool KeptOpenAfterHeader() const { return false; }
    // Goes on from that header to reading rows, as ReadHeader(kOpen) does after its header. Negative on failure.
    virtual int OpenAfterHeader() { return kImageReportError; }
    // Reads row GetRow() into a line of the reader's pixel type (the header's). Negative on failure.
    virtual int ReadLine(ImageLine& line) = 0;
    // Frees the codec's own buffers and library state (not the stream).
    virtual void Close() {}

    // ImageHeader::Set on the header being read.
    void SetHeaderInfo(std::uint32_t width, std::uint32_t height, PixelFormat pixelType, double xResolution,
                       double yResolution);
    ImageHeader& Header() { return *m_header; }
    Stream& GetStream() const { return *m_status.GetStream(); }
    // Reports through the status (dropped while probing); returns the code.
    int Report(int code, const char* text) const { return m_status.Report(code, text); }
    // The check every reader makes before it allocates for an image of this size in pixelType, with
    // readerBytes of its own whole-image buffers: false, after reporting "Out of memory (allocating %s, %u x
    // %u pixels)" as an error, when they and what the caller holds exceed the memory limit.
    bool CheckImageMemory(std::uint32_t width, std::uint32_t height, PixelFormat pixelType,
                          std::uint64_t readerBytes = 0) const;
    // Reports, as the check above does, a buffer of bytes for the width x height image that the system did
    // not give; returns kImageReportError.
    int ReportNoMemory(std::uint64_t bytes, std::uint32_t width, std::uint32_t height) const;

private:
    // Copies a row read in the reader's type into the caller's line.
    void DeliverConverted(ImageLine& target) const;

    // Fills a new header and opens for rows, or goes on from the header just read on its own.
    int OpenForRows();

    ImageIOStatus m_status;
    std::unique_ptr<ImageHeader> m_header;
    bool m_headerOnlyRead = false;  // the header was read on its own and nothing since
    std::uint32_t m_row = 0;
    std::unique_ptr<ImageLine> m_line;
    ImageOpenMemory m_openMemory;
};

// Finish, delete and null the reader; null is ignored.
void DeleteImageReader(std::unique_ptr<ImageReader>& reader);
