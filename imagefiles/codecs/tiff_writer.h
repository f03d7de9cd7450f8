// The TIFF writer, through libtiff: uncompressed strips of about 8 KB, the resolution in dots per inch, the
// ICC profile and the Photoshop resources (their resolution resource updated). Alpha is written as
// unassociated alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "imagefiles/codecs/tiff_layout.h"
#include "imagefiles/codecs/tiff_stream.h"
#include "imagefiles/image_writer.h"

class TiffWriter final : public ImageWriter {
public:
    ~TiffWriter() override;
    std::span<const PixelFormat> GetPixelTypes() const override;

protected:
    int BeginImage() override;
    int WriteLine(const ImageLine& line) override;
    int EndImage() override;

private:
    // The tags of the image, in the order the file lists them; false when libtiff refused one.
    bool SetTags(const TiffLayout& layout);
    bool SetAttachments();

    TiffPtr m_tiff;
    std::optional<TiffLayout> m_layout;
    std::unique_ptr<std::uint8_t[]> m_samples;  // one row in TIFF sample order
};
