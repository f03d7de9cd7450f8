// The TIFF reader, through libtiff. Rows are decoded one at a time in the file's own pixel format where the
// codec has one for the layout (grey, grey with alpha, RGB, RGBA and CMYK of 8 or 16 bits, 1-bit grey,
// 32-bit grey); every other layout that libtiff can turn into RGBA (palettes, YCbCr, JPEG, ...) is read
// whole through libtiff's RGBA interface as 24-bit RGB. The header carries the file's resolution, ICC
// profile, Photoshop resources and EXIF metadata.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/tiff_band_reader.h"
#include "imagefiles/codecs/tiff_directory_values.h"
#include "imagefiles/codecs/tiff_layout.h"
#include "imagefiles/codecs/tiff_stream.h"
#include "imagefiles/image_reader.h"

class TiffReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode mode) override;
    bool KeptOpenAfterHeader() const override;
    int OpenAfterHeader() override;
    int ReadLine(ImageLine& line) override;
    void Close() override;

private:
    // "II" or "MM" and the version 42 (classic) or 43 (BigTIFF); negative after a report.
    int CheckSignature();
    int CheckFirstDirectory();
    // Refuses the first directory when its values are too many for libtiff to read; negative after a report.
    int CheckDirectoryValues(const TiffDirectoryValues& directory) const;
    // Fills the header from the open file; negative after a report.
    int ReadImageHeader();
    // The Photoshop resources and the ICC profile; false when the profile cannot be copied.
    bool ReadAttachments();
    // Chooses how rows are read; the pixel format, or none for a layout the reader cannot give.
    PixelFormat ChooseRowPath();
    // Decodes the RGBA image, or prepares the buffers of row reading; negative on failure.
    int PrepareRows();
    // What the open holds beside the image: libtiff's directory values and the RGBA image or the band
    // reader's buffers (geometry, when it is needed); nullopt when that cannot be counted.
    std::optional<std::uint64_t> ReaderBytes(const std::optional<TiffBandReader::Geometry>& geometry) const;
    // readerBytes: ReaderBytes, named when the RGBA image cannot be allocated.
    int PrepareWholeRgba(std::uint64_t readerBytes);
    // Reports the out-of-memory message for the image with readerBytes beside it.
    int RefuseMemory(std::uint64_t readerBytes) const;
    // The interleaved samples of the row, from the band reader or a scanline; null after libtiff failed.
    const std::uint8_t* SamplesOfRow(std::uint32_t row);
    void CopyRgbaRow(std::uint32_t row, std::uint8_t* pixels);
    int Fail(const char* text) const;
    // Reports libtiff's first error since the open (or since the rows began), when it gave one: the reason of
    // a failure of the open or of a row that has no message of ours. Negative.
    int FailWithLibraryError();

    TiffPtr m_tiff;
    std::unique_ptr<std::uint32_t[], MemFreeDeleter> m_rgba;  // the whole image, when it is read through RGBA
    std::unique_ptr<std::uint8_t[]> m_scanline;  // one row of samples as libtiff gives it
    std::unique_ptr<TiffBandReader> m_bands;  // rows of tiled and separate-plane files
    std::optional<TiffRowReader> m_rowReader;  // samples to pixels; none for 1-bit and RGBA rows
    std::uint64_t m_directoryBytes = 0;  // the values libtiff keeps of the directory
    std::uint16_t m_photometric = 0;
    std::uint16_t m_bitsPerSample = 0;
    bool m_wholeRgba = false;
    bool m_failed = false;  // a row could not be decoded: the reader hands out no more
    std::string m_libraryError;  // libtiff's first error on m_tiff since it opened, or since the rows began
};
