// The "Original size" panel's texts for a header, and the header it takes from a batch's selection.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/size/original_info.h"
#include "documents/image_rect.h"
#include "documents/view_update_hint.h"
#include "foundation/i18n/translate.h"
#include "foundation/i18n/translation_table.h"
#include "support/app_core/panel_batch.h"

namespace {

// Checks the texts the original-size panel builds from an image header and file size, and which
// selected document's header it uses. DescribeOriginalImage turns an OriginalImage into size,
// dimension, physical-size and resolution strings in the chosen print and resolution units, and
// gives dashes when there is no image. OriginalInfoNeedsRefresh decides from an update hint
// whether those texts must be rebuilt. GetSelectedOriginal yields a header only for a single
// selection, and that header reflects crops and turns. MakeImage builds headers with equal
// horizontal and vertical dpi, and the selection tests use the PanelModelTest fixture's batch.
OriginalImage MakeImage(std::uint32_t width, std::uint32_t height, PixelFormat format, double dpi,
                        std::uint64_t fileSize) {
    OriginalImage image;
    image.header.Set(width, height, format, dpi, dpi);
    image.fileSize = fileSize;
    return image;
}

TEST(OriginalInfoTexts, DescribeAnImageInTheChosenUnits) {
    struct Case {
        MeasureUnit printUnit;
        MeasureUnit resolutionUnit;
        const char* physical;
        const char* resolution;
    };
    const Case cases[] = {
        {kUnitInch, kUnitDpi, "10 x 6.67", "300"},
        {kUnitInch, kUnitDpcm, "10 x 6.67", "118.11"},
        {kUnitCm, kUnitDpi, "25.4 x 16.93", "300"},
        {kUnitPoint, kUnitDpcm, "720 x 480", "118.11"},
    };
    // 3000 x 2000 pixels at 300 dpi gives 10 x 6.67 inches, 25.4 x 16.93 cm or 720 x 480 points;
    // 300 dpi is 300 / 2.54 = 118.11 dpcm.
    const OriginalImage image = MakeImage(3000, 2000, kPixelFormatRGB24, 300, 2202009);
    for (const Case& c : cases) {
        const OriginalInfoTexts texts = DescribeOriginalImage(&image, c.printUnit, c.resolutionUnit);
        EXPECT_TRUE(texts.shown);
        // The memory size comes first: 3000 * 2000 * 3 bytes = 18,000,000 bytes / 1048576 = 17.17
        // MB. The file's 2202009 bytes follow as 2.1 MB, and neither depends on the chosen units.
        EXPECT_EQ(texts.size, "Size: 17.17 MB / 2.1 MB");
        EXPECT_EQ(texts.dimensions, "3000 x 2000 pixels, 24 bit RGB");
        EXPECT_EQ(texts.physical, c.physical);
        EXPECT_EQ(texts.resolution, c.resolution);
    }
}

TEST(OriginalInfoTexts, NoFileSizeAndNoImage) {
    const OriginalImage image = MakeImage(640, 480, kPixelFormatRGB24, 96, 0);
    // A zero file size drops the second part, so only the memory size 640 * 480 * 3 = 921600 bytes
    // = 900 KB is shown.
    EXPECT_EQ(DescribeOriginalImage(&image, kUnitInch, kUnitDpi).size, "Size: 900 KB");

    // Without an image every text becomes dashes and shown is false.
    const OriginalInfoTexts none = DescribeOriginalImage(nullptr, kUnitInch, kUnitDpi);
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(none.size, "Size: -");
    EXPECT_EQ(none.dimensions, "- x - pixels");
    EXPECT_EQ(none.physical, "- x -");
    EXPECT_EQ(none.resolution, "-");
}

// Every colour mode the panel can name is a key that each language translates.
TEST(OriginalInfoTexts, EveryPixelFormatNameIsTranslated) {
    const TranslationTable& table = kTranslationTable;
    for (int id = 0; id < kPixelFormatCount; ++id) {
        const auto format = static_cast<PixelFormat>(id);
        const char* name = PixelFormatDisplayName(format);
        // Formats without a display name are never named by the panel and need no translation.
        if (!name)
            continue;
        const int key = FindTranslationKey(name, table.texts, static_cast<int>(table.keyCount));
        ASSERT_GE(key, 0) << name;
        // The table holds one row of keyCount texts per language. Row 0 is skipped, so only the
        // other languages are checked for a text at the name's key.
        for (unsigned language = 1; language < table.languageCount; ++language)
            EXPECT_NE(table.texts[language * table.keyCount + static_cast<unsigned>(key)], nullptr)
                << name << " in " << table.localeCodes[language];
    }
}

TEST(OriginalInfoTexts, TheColourModeIsInTheInterfaceLanguage) {
    // The interface language is global, so it is saved here and restored after the loop; the loop
    // uses only EXPECT checks, which do not abort the test, so the restore is reached.
    const int previous = GetCurrentLanguage();
    const struct {
        const char* locale;
        PixelFormat format;
        const char* dimensions;
    } cases[] = {{"de_DE", kPixelFormatRGB32, "640 x 480 Pixel, 24 Bit RGB"},
                 {"ru_RU", kPixelFormatGrey8, "640 x 480 пикс., 8-битные оттенки серого"},
                 {"fr_FR", kPixelFormatCMYK32, "640 x 480 pixels, CMJN"}};
    for (const auto& c : cases) {
        // Switches to the language whose locale code matches. If none matches, the previous
        // language stays and the expectation below fails.
        for (int language = 0; language < GetLanguageCount(); ++language)
            if (wxString(GetLanguageLocaleCode(language)) == c.locale)
                SetCurrentLanguage(language);
        // RGB32 is expected to be named as 24 bit, the same as RGB24.
        const OriginalImage image = MakeImage(640, 480, c.format, 96, 0);
        EXPECT_EQ(DescribeOriginalImage(&image, kUnitInch, kUnitDpi).dimensions, wxString::FromUTF8(c.dimensions));
    }
    SetCurrentLanguage(previous);
}

TEST(OriginalInfoTexts, OnlyEditStateHintsRefresh) {
    // A null hint stands for an unspecified change and refreshes. Among typed hints only
    // edit-state and everything refresh; output-size, method, preview and reload hints leave the
    // original texts alone.
    EXPECT_TRUE(OriginalInfoNeedsRefresh(nullptr));
    const struct {
        std::uint32_t type;
        bool refresh;
    } cases[] = {{kHintEditState, true},
                 {kHintEverything, true},
                 {kHintOutputSize, false},
                 {kHintMethod | kHintPreviewStale, false},
                 {kHintInputReloaded, false}};
    for (const auto& c : cases) {
        ViewUpdateHint hint(c.type);
        EXPECT_EQ(OriginalInfoNeedsRefresh(&hint), c.refresh) << c.type;
    }
    // An object that is not a ViewUpdateHint is treated like an unspecified change and refreshes.
    wxObject other;
    EXPECT_TRUE(OriginalInfoNeedsRefresh(&other));
}

class OriginalInfoSelectionTest : public PanelModelTest {};

TEST_F(OriginalInfoSelectionTest, OnlyASingleSelectionIsShown) {
    ImageDoc& a = AddColourImage("a.png", 30, 20);
    ImageDoc& b = AddColourImage("b.png", 30, 20);
    // With nothing selected, and then with two documents selected, no header is returned.
    EXPECT_FALSE(GetSelectedOriginal(&Batch()));
    Select({&a, &b});
    EXPECT_FALSE(GetSelectedOriginal(&Batch()));
    Select({&b});
    const std::optional<OriginalImage> image = GetSelectedOriginal(&Batch());
    ASSERT_TRUE(image);
    const OriginalInfoTexts texts = DescribeOriginalImage(&*image, kUnitInch, kUnitDpi);
    EXPECT_EQ(texts.dimensions, "30 x 20 pixels, 24 bit RGB");
    // The fixture's colour image reports 254 dpi.
    EXPECT_EQ(texts.resolution, "254");
    // "Size: 1.76 KB" (30 * 20 * 3 = 1800 bytes / 1024) is 13 characters, so the separator before
    // the file's size starts at index 13; the file size itself is not checked.
    EXPECT_EQ(texts.size.Find(" / "), 13);  // "Size: 1.76 KB / ..." with the file's size
}

TEST_F(OriginalInfoSelectionTest, ACropAndATurnChangeThePixelSizeShown) {
    ImageDoc& doc = AddColourImage("a.png", 30, 20);
    Select({&doc});
    // Keeping the left half gives 15 x 20, and the right turn swaps that to 20 x 15.
    doc.SubmitCrop(ImageRect(0.0, 0.0, 0.5, 1.0));
    doc.SubmitRotateRight(nullptr);
    const std::optional<OriginalImage> image = GetSelectedOriginal(&Batch());
    ASSERT_TRUE(image);
    EXPECT_EQ(DescribeOriginalImage(&*image, kUnitInch, kUnitDpi).dimensions, "20 x 15 pixels, 24 bit RGB");
}

TEST_F(OriginalInfoSelectionTest, AMissingFileShowsNoFileSize) {
    ImageDoc& doc = AddColourImage("a.png", 30, 20);
    Select({&doc});
    // With the file gone, a header is still returned, but there is no file size to append after
    // the memory size.
    std::filesystem::remove(FilePath("a.png"));
    const std::optional<OriginalImage> image = GetSelectedOriginal(&Batch());
    ASSERT_TRUE(image);
    EXPECT_EQ(DescribeOriginalImage(&*image, kUnitInch, kUnitDpi).size, "Size: 1.76 KB");
}

}  // namespace
