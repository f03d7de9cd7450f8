// The GIF reader: decodes the file's first image at open (a header read only walks the file's blocks) and
// hands out its rows as 24-bit RGB (format 20),
// each expanded through the image's colour table as it is read. A damaged file is not reported: the read
// fails and the caller says the file could not be opened. A file of more images than any real one is
// refused with "Too many images".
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

    std::unique_ptr<GifFrame> m_frame;
};
