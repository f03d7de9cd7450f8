// The GIF reader: decodes the file's first image at open (a header read only walks the file's blocks) and
// hands out its rows as 24-bit RGB (format 20),
// each expanded through the image's colour table as it is read. A file that ends early is refused with "File
// truncated", a damaged one with "The GIF data is damaged", and one of more images than any real one with
// "Too many images".
#pragma once

#include <memory>

#include "imagefiles/codecs/gif_decoder.h"
#include "imagefiles/image_reader.h"

class GifReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode mode) override;
    int ReadLine(ImageLine& line) override;
    void Close() override { m_frame.reset(); }

private:
    // Parses the file and decodes its first image; false when the file cannot be opened (in mode).
    bool Decode(GifDecoder& decoder, ReadHeaderMode mode);
    // Reports why the file cannot be opened (nothing for a stopped read); false.
    bool Refuse(GifStatus status, std::uint64_t indexBytes, std::uint32_t width, std::uint32_t height) const;

    std::unique_ptr<GifFrame> m_frame;
};
