// The image layer's own messages reach the user in the current language on every path that reports them:
// a library step stopped by our read callback, the writer base and a codec's writer.
#include "imagefiles/codecs/codec_messages.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/i18n/i18n_test_support.h"
#include "imagefiles/codecs/bmp_format.h"
#include "imagefiles/codecs/png_format.h"
#include "imagefiles/codecs/tga_format.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/codecs/codec_test_support.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using namespace codec_test;

constexpr int kGerman = 2;

// Begins a writer on a stream whose first write arrives short.
void BeginOnShortStream(const ImageFormat& format, const ImageHeader& header) {
    auto state = std::make_shared<TestStreamState>();
    state->shortNextWrite = 1;
    format.CreateWriter()->Begin(TestStream::OpenOwned(state), header);
}

TEST(CodecMessagesTest, OwnMessagesAreReportedInTheCurrentLanguage) {
    TranslationStateGuard guard;
    SetImageWriteFailureHandler({});
    const auto png = CreatePngFormat();
    const auto bmp = CreateBmpFormat();
    const auto tga = CreateTgaFormat();
    ImageHeader small;
    small.Set(2, 2, kPixelFormatRGB24, 96, 96);
    ImageHeader tooWideForBmp;
    tooWideForBmp.Set(0x80000000u, 1, kPixelFormatRGB24, 96, 96);
    std::vector<std::uint8_t> cutPng = Encode(*png, small, std::vector<std::uint8_t>(12, 0x40));
    cutPng.resize(20);  // the signature and part of the first chunk

    struct Case {
        const char* name;
        std::function<void()> report;
        const char* message;
    };
    const Case cases[] = {
        {"PNG cut short", [&] { RefusalOf(*png, cutPng); }, kFileTruncatedMessage},
        {"TGA write lost (writer base)", [&] { BeginOnShortStream(*tga, small); }, kWriteErrorMessage},
        {"BMP side too large (codec writer)", [&] { BeginOnShortStream(*bmp, tooWideForBmp); }, kTooLargeMessage},
    };
    SetCurrentLanguage(kGerman);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportImageMessage(kImageReportNote, "");
        c.report();
        const std::string expected = TranslateTo(c.message, kGerman).utf8_string();
        EXPECT_NE(expected, c.message);
        EXPECT_EQ(GetLastImageMessage().c_str(), expected);
    }
}

}  // namespace
