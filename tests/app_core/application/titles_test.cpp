/*
 * Checks the title texts. It covers shortening a version, and the product title with or without
 * its version under a global switch. It covers the main-window title built from mode, batch name,
 * modified flag and selection count. It also covers mapping a stored toolbar setting to a toolbar
 * mode and its style flags.
 */
#include "app/core/application/titles.h"

#include <gtest/gtest.h>

#include "app/core/main_window/toolbar_mode.h"

namespace {

// Sets the global show-version switch for its lifetime and restores the earlier value when
// destroyed, so later tests see it unchanged.
class ShownVersion {
public:
    explicit ShownVersion(bool show) : m_previous(ShowVersionInTitles()) { SetShowVersionInTitles(show); }
    ~ShownVersion() { SetShowVersionInTitles(m_previous); }

private:
    bool m_previous;
};

TEST(TitlesTest, VersionLosesOneTrailingZero) {
    // A final ".0" is dropped once: 2.0.0 gives 2.0, and 1.10 stays as it is.
    EXPECT_EQ(FormatVersionText("1.3.0"), "1.3");
    EXPECT_EQ(FormatVersionText("1.2.8"), "1.2.8");
    EXPECT_EQ(FormatVersionText("2.0.0"), "2.0");
    EXPECT_EQ(FormatVersionText("1.10"), "1.10");
}

TEST(TitlesTest, ProductTitleCarriesTheVersionUnlessSwitchedOff) {
    {
        ShownVersion shown(true);
        EXPECT_EQ(FormatProductTitle("Orvale Professional", "1.2.8"), "Orvale Professional 1.2.8");
    }
    ShownVersion hidden(false);
    EXPECT_EQ(FormatProductTitle("Orvale Professional", "1.2.8"), "Orvale Professional");
}

TEST(TitlesTest, WindowTitleByModeAndSelection) {
    const struct {
        bool batchMode;
        bool modified;
        int selected;
        const char* expected;
    } cases[] = {
        {false, false, 0, "Orvale Professional 1.2.8"},
        {false, false, 1, "photo.jpg"},
        {false, false, 2, "Orvale Professional 1.2.8"},
        {true, false, 0, "Holiday.ovb"},
        {true, true, 0, "Holiday.ovb*"},
        {true, true, 1, "photo.jpg - Holiday.ovb*"},
        {true, false, 3, "Holiday.ovb"},
    };
    // In normal mode, exactly one selected image shows its file name, and any other count shows
    // the product title. In batch mode, the batch name is shown with a star when modified, and the
    // image name and a dash come first only for a single selection.
    for (const auto& c : cases) {
        WindowTitleParts parts;
        parts.productTitle = "Orvale Professional 1.2.8";
        parts.batchMode = c.batchMode;
        parts.hasBatch = true;
        parts.batchName = "Holiday.ovb";
        parts.batchModified = c.modified;
        parts.selectionCount = c.selected;
        parts.imageFileName = "photo.jpg";
        EXPECT_EQ(BuildWindowTitle(parts), c.expected) << c.batchMode << c.modified << c.selected;
    }
}

TEST(ToolbarModeTest, StoredValuesGiveModes) {
    const struct {
        std::optional<long> stored;
        int mode;
        long flags;
    } cases[] = {
        {1, 2, kToolbarPicturesAndLabels},
        {-3, 3, kToolbarLabelsBelow},
        {7, 2, kToolbarPicturesAndLabels},
        {std::nullopt, 2, kToolbarPicturesAndLabels},
        {0, 0, 0},
        {-1, 1, kToolbarPictures},
        {-9, 2, kToolbarPicturesAndLabels},
        {LONG_MIN, 2, kToolbarPicturesAndLabels},
    };
    for (const auto& c : cases) {
        // Stored 0, -1 and -3 give modes 0, 1 and 3. Any other value, and no stored value, gives
        // mode 2 with pictures and labels.
        const int mode = ToolbarModeFromStored(c.stored);
        EXPECT_EQ(mode, c.mode) << c.stored.value_or(12345);
        EXPECT_EQ(ToolbarStyleFlags(mode), c.flags);
    }
}

}  // namespace
