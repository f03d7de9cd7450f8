#include "imagefiles/image_format_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The formats the program has are registered in their order, the hidden one last.
TEST(RegisterImageFormats, RegistersTheProgramsFormatsInOrder) {
    RegisterImageFormats();
    const std::vector<std::string> order{"TIFF - Tagged Image File Format", "PNG - Portable Network Graphics",
                                         "JPEG - JFIF Compliant",           "BMP - Windows Bitmap",
                                         "TGA - Truevision Targa",          "GIF - Graphics Interchange Format",
                                         "QorImage"};
    ASSERT_GT(ImageFormatRegistry::GetCount(), 0u);
    std::size_t next = 0;
    for (std::uint32_t n = 0; n < ImageFormatRegistry::GetCount(); ++n) {
        const std::string name = ImageFormatRegistry::GetFormat(n)->GetName();
        while (next < order.size() && order[next] != name)
            ++next;
        EXPECT_LT(next, order.size()) << name << " is out of order";
    }
    const ImageFormat* last = ImageFormatRegistry::GetFormat(ImageFormatRegistry::GetCount() - 1);
    EXPECT_TRUE(last->IsHidden());
    EXPECT_EQ(ImageFormatRegistry::FindByExtension("qorimage"), last);
    ImageFormatRegistry::UnregisterAll();
}

}  // namespace
