#include "app/core/widgets/picture_image.h"

#include <cstdint>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

constexpr std::size_t kLengthFieldSize = 4;
// Alpha at or below this is transparent, at or above kOpaqueAlpha opaque; between them the colour is mixed
// in 249 steps.
constexpr int kTransparentAlpha = 1;
constexpr int kOpaqueAlpha = 250;
constexpr int kBlendSteps = kOpaqueAlpha - 1;

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

unsigned char Mix(int alpha, unsigned char colour, unsigned char background) {
    return static_cast<unsigned char>(((alpha - 1) * colour + (kOpaqueAlpha - alpha) * background) / kBlendSteps);
}

}  // namespace

wxImage ImageFromMemory(const PictureBlock& block, wxBitmapType type) {
    if (block.bytes == nullptr || block.size < kLengthFieldSize)
        return wxImage();
    const std::uint32_t length = ReadLittleEndian32(block.bytes);
    if (length > block.size - kLengthFieldSize)
        return wxImage();
    // Every picture is a PNG file; the handler is added here so that no start-up order can leave it out.
    if (type == wxBITMAP_TYPE_PNG && wxImage::FindHandler(type) == nullptr)
        wxImage::AddHandler(new wxPNGHandler());
    wxMemoryInputStream stream(block.bytes + kLengthFieldSize, length);
    // A block that does not decode is answered with an invalid image, not with a message to the user.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(stream, type))
        return wxImage();
    return image;
}

wxImage BlendOverBackground(const wxImage& image, const wxColour& background) {
    if (!image.IsOk())
        return wxImage();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    wxImage blended(width, height, false);
    const unsigned char* source = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    unsigned char* target = blended.GetData();
    const unsigned char back[3] = {background.Red(), background.Green(), background.Blue()};
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < pixels; ++i, source += 3, target += 3) {
        const int a = alpha != nullptr ? alpha[i] : 255;
        if (a <= kTransparentAlpha) {
            target[0] = kPictureMaskRed;
            target[1] = kPictureMaskGreen;
            target[2] = kPictureMaskBlue;
        } else if (a < kOpaqueAlpha) {
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = Mix(a, source[channel], back[channel]);
        } else {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
    }
    return blended;
}

wxImage PictureImage(const wxImage& image, const wxColour& background) {
    if (!image.HasAlpha())
        return image;
    wxImage blended = BlendOverBackground(image, background);
    blended.SetMaskColour(kPictureMaskRed, kPictureMaskGreen, kPictureMaskBlue);
    return blended;
}
