/*
 * Checks the real RegisterImageFormats: the first test requires registration in the program's
 * order with the hidden format last, the second checks each format's name, extensions, file type,
 * abilities and writer lookup against a table. Each test unregisters everything at its end, so the
 * next registration starts from an empty registry.
 */
#include "imagefiles/image_format_registry.h"

#include <gtest/gtest.h>

#include "imagefiles/image_format.h"

#include <string>
#include <vector>

namespace {

// The formats the program has are registered in their order, the hidden one last.
TEST(RegisterImageFormats, RegistersTheProgramsFormatsInOrder) {
    RegisterImageFormats();
    const std::vector<std::string> order{"TIFF - Tagged Image File Format",
                                         "PNG - Portable Network Graphics",
                                         "JPEG - JFIF Compliant",
                                         "BMP - Windows Bitmap",
                                         "TGA - Truevision Targa",
                                         "GIF - Graphics Interchange Format",
                                         "QorImage"};
    ASSERT_GT(ImageFormatRegistry::GetCount(), 0u);
    // next only moves forward, so each registered name must appear at or after the previous one's
    // place in order. A name that is unknown or out of order runs next to the end and fails the
    // check.
    std::size_t next = 0;
    for (std::uint32_t n = 0; n < ImageFormatRegistry::GetCount(); ++n) {
        const std::string name = ImageFormatRegistry::GetFormat(n)->GetName();
        while (next < order.size() && order[next] != name)
            ++next;
        EXPECT_LT(next, order.size()) << name << " is out of order";
    }
    const ImageFormat* last = ImageFormatRegistry::GetFormat(ImageFormatRegistry::GetCount() - 1);
    // The hidden format is also the one found by its extension, so hiding removes it from the
    // dialog filters but not from lookup.
    EXPECT_TRUE(last->IsHidden());
    EXPECT_EQ(ImageFormatRegistry::FindByExtension("qorimage"), last);
    ImageFormatRegistry::UnregisterAll();
}

// Every format the program has, by name, extensions, file type and what it can do: a format that stops being
// registered, or loses its reader or writer, fails here.
TEST(RegisterImageFormats, EveryFormatIsThereWithItsExtensionsAndCapabilities) {
    // The table is in registration order and indexed by registration number below.
    const struct {
        const char* name;
        const char* extensions;
        std::uint32_t macType;
        bool canWrite;
        bool hidden;
    } formats[] = {
        {"TIFF - Tagged Image File Format", "tif;tiff", MacFileType("TIFF"), true, false},
        {"PNG - Portable Network Graphics", "png;ping", MacFileType("PNGf"), true, false},
        {"JPEG - JFIF Compliant", "jpg;jpeg;jpe;jfif;jif", MacFileType("JPEG"), true, false},
        {"BMP - Windows Bitmap", "bmp;dib", MacFileType("BMP "), true, false},
        {"TGA - Truevision Targa", "tga;targa;tpic;vda;icb;vst", MacFileType("TPIC"), true, false},
        {"GIF - Graphics Interchange Format", "gif", MacFileType("GIFf"), false, false},
        {"QorImage", "qorimage", MacFileType("QORI"), true, true},
    };
    RegisterImageFormats();
    // An exact count, so an extra or missing format fails here before the per-format checks.
    ASSERT_EQ(ImageFormatRegistry::GetCount(), std::size(formats));
    for (std::uint32_t n = 0; n < std::size(formats); ++n) {
        const auto& expected = formats[n];
        const ImageFormat& format = *ImageFormatRegistry::GetFormat(n);
        EXPECT_STREQ(format.GetName(), expected.name);
        EXPECT_STREQ(format.GetExtensions(), expected.extensions) << expected.name;
        EXPECT_EQ(format.GetMacType(), expected.macType) << expected.name;
        EXPECT_TRUE(format.CanRead()) << expected.name;
        EXPECT_EQ(format.CanWrite(), expected.canWrite) << expected.name;
        EXPECT_EQ(format.IsHidden(), expected.hidden) << expected.name;
        // Every extension must lead back to this same format, and must have a writer exactly when
        // the format can write.
        for (const Str& extension : format.GetExtensionList()) {
            EXPECT_EQ(ImageFormatRegistry::FindByExtension(extension.c_str()), &format) << extension.c_str();
            EXPECT_EQ(ImageFormatRegistry::CreateWriterFor(extension.c_str()) != nullptr, expected.canWrite)
                << extension.c_str();
        }
    }
    ImageFormatRegistry::UnregisterAll();
}

}  // namespace
