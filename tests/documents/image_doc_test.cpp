#include "documents/image_doc.h"

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <thread>
#include <unistd.h>
#include <wx/cmdproc.h>

#include "documents/edited_image_doc.h"
#include "documents/whole_image_export.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/shown_file_name.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_memory_limit.h"
#include "support/documents/document_test_support.h"
#include "support/foundation/special_files.h"

namespace {

namespace fs = std::filesystem;

constexpr char kCouldNotOpen[] = "Could not open file";

ImageHeader Header(std::uint32_t width, std::uint32_t height, double dpi = 96) {
    ImageHeader header;
    header.Set(width, height, kPixelFormatRGB24, dpi, dpi);
    return header;
}

class ImageDocTest : public DocumentTest {};

// The bytes the allocator holds in blocks mapped on their own whenever the busy cursor is shown: just before
// an edit's copy is made.
class MappedBytesAtBusyCursor : public BusyCursorPresenter {
public:
    void Begin() override { held.push_back(mallinfo2().hblkhd); }
    void End() override {}

    std::vector<std::size_t> held;
};

}  // namespace

TEST_F(ImageDocTest, ANewDocumentIsEmpty) {
    const ImageDoc doc;
    EXPECT_FALSE(doc.HasCrop());
    EXPECT_EQ(doc.GetCrop().x, 0.0f);
    EXPECT_EQ(doc.GetCrop().width, 1.0f);
    EXPECT_EQ(doc.GetCrop().height, 1.0f);
    EXPECT_EQ(doc.GetSizeMode(), kSizeModeFree);
    for (int slot = 0; slot < kSizeSlotCount; ++slot)
        EXPECT_FALSE(doc.IsSizeSet(slot));
    EXPECT_EQ(doc.GetRotation(), 0.0f);
    EXPECT_TRUE(doc.GetOutputFormat().empty());
    EXPECT_FALSE(doc.HasMethod());
    EXPECT_NE(doc.GetCommandProcessor(), nullptr);
    EXPECT_FALSE(doc.CheckSizeRequest());
}

TEST_F(ImageDocTest, RotationsAreWholeQuarterTurns) {
    const std::pair<double, float> stored[] = {
        {-90, 270},  {450, 90},         {45, 90},
        {44, 0},     {-720, 0},         {1e30, 0},
        {-1e300, 0}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0},
    };
    ImageDoc doc;
    for (const auto& [degrees, rotation] : stored) {
        doc.SetRotation(degrees);
        EXPECT_EQ(doc.GetRotation(), rotation) << degrees;
        EXPECT_EQ(doc.GetQuarterTurns() * 90, static_cast<int>(rotation));
    }
    doc.SetRotation(0);
    doc.AddRotation(450);
    EXPECT_EQ(doc.GetRotation(), 90.0f);
    doc.AddRotation(-180);
    EXPECT_EQ(doc.GetRotation(), 270.0f);
}

TEST_F(ImageDocTest, CropPixelsRoundAndStayInside) {
    ImageDoc doc;
    doc.SetImageInfo(Header(101, 51));
    doc.SetCrop(RelativeRect(FloatRect(0, 0, 0.5, 0.5)));
    EXPECT_EQ(doc.GetCropPixels(), IntRect(0, 0, 51, 26));
    // Rounded, the lower right half would reach one column and one row past the input.
    doc.SetCrop(RelativeRect(FloatRect(0.5, 0.5, 0.5, 0.5)));
    EXPECT_EQ(doc.GetCropPixels(), IntRect(51, 26, 50, 25));
    // A crop too small to round to a pixel still has one.
    doc.SetCrop(RelativeRect(FloatRect(1, 1, 0, 0)));
    EXPECT_EQ(doc.GetCropPixels(), IntRect(100, 50, 1, 1));
}

// The cropped size is the size of the pixels the crop keeps. When it was truncated while the pixels were
// rounded, a crop kept a row or column more than its size said, and "100%" resampled it a pixel smaller.
TEST_F(ImageDocTest, TheCroppedSizeIsTheSizeOfTheCroppedPixels) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        FloatRect crop;
        int degrees;
        std::uint32_t croppedWidth;
        std::uint32_t croppedHeight;
    };
    const Case cases[] = {
        {100, 100, FloatRect(0.03f, 0.03f, 0.02f, 0.02f), 0, 2, 2},
        {4000, 3000, FloatRect(0.58f, 0.04f, 0.14f, 0.18f), 0, 560, 540},
        {4000, 3000, FloatRect(0.58f, 0.04f, 0.14f, 0.18f), 90, 540, 560},
        {101, 51, FloatRect(0, 0, 0.5f, 0.5f), 0, 51, 26},
        {101, 51, FloatRect(0.5f, 0.5f, 0.5f, 0.5f), 270, 25, 50},
        {101, 51, FloatRect(1, 1, 0, 0), 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " crop " << c.crop.x << ";" << c.crop.y << ";"
                                        << c.crop.width << ";" << c.crop.height << " " << c.degrees);
        ImageDoc doc;
        doc.SetImageInfo(Header(c.width, c.height));
        doc.SetCrop(RelativeRect(c.crop));
        doc.SetRotation(c.degrees);
        EXPECT_EQ(doc.GetCroppedImageInfo().GetWidth(), c.croppedWidth);
        EXPECT_EQ(doc.GetCroppedImageInfo().GetHeight(), c.croppedHeight);
    }

    // And every two-decimal crop of an image: the transformed image has the size the document gives.
    const wxString path = WriteImage("in.tga", 100, 100);
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(path, SourceKind::kFile));
    for (int x = 0; x < 100; x += 7) {
        for (int size = 1; x + size <= 100; size += 3) {
            doc.SetCrop(RelativeRect(FloatRect(x / 100.0f, 0.03f, size / 100.0f, 0.02f)));
            const ImageHandle image = doc.GetTransformedImage();
            ASSERT_TRUE(image.IsOk());
            EXPECT_EQ(static_cast<std::uint32_t>(image.GetRaster()->Width()), doc.GetCroppedImageInfo().GetWidth())
                << x << " " << size;
            EXPECT_EQ(static_cast<std::uint32_t>(image.GetRaster()->Height()), doc.GetCroppedImageInfo().GetHeight());
        }
    }
}

TEST_F(ImageDocTest, OutputSettings) {
    ImageDoc doc;
    doc.SetOutputFormat(".png");
    EXPECT_EQ(doc.GetOutputFormat(), "png");
    doc.SetOutputFormat("..png");
    EXPECT_EQ(doc.GetOutputFormat(), ".png");

    doc.SetOutputFileName(wxFileName("/in/photo.tga"));
    doc.SetOutputFolder(wxFileName::DirName("/out/sub"));
    EXPECT_EQ(doc.GetOutputPath(), "/out/sub/photo.tga");
    EXPECT_FALSE(doc.OutputFileExists());
}

TEST_F(ImageDocTest, SettingTheInputReadsOnlyItsHeader) {
    const wxString path = WriteImage("in.tga", 7, 5);
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(path, SourceKind::kFile));
    EXPECT_EQ(doc.GetFilename(), path);
    EXPECT_EQ(doc.GetImageInfo().GetWidth(), 7u);
    EXPECT_EQ(doc.GetImageInfo().GetHeight(), 5u);
    EXPECT_EQ(doc.GetInputPixelType(), doc.GetImageInfo().GetPixelType());
    EXPECT_EQ(doc.GetOutputPath(), path);
    EXPECT_EQ(doc.GetInputFileSize(), 18u + 35u);
    EXPECT_EQ(doc.GetDefaultOutputName().GetFullPath(), "in.tga");
    EXPECT_EQ(GetImageCache().GetEntryCount(), 0u);  // no pixels yet

    doc.SetSourceName(wxFileName("proposed.png"));
    doc.SetSourceKind(SourceKind::kFileWithSourceName);
    EXPECT_EQ(doc.GetDefaultOutputName().GetFullPath(), "proposed.png");
}

TEST_F(ImageDocTest, AnInputThatCannotBeReadIsReported) {
    const LogRecorder log;
    ImageDoc missing;
    EXPECT_FALSE(missing.SetInputFile(FilePath("missing.tga").string(), SourceKind::kFile));
    EXPECT_TRUE(missing.IsUnreadableAndUnchanged());
    EXPECT_EQ(missing.GetInputFileSize(), 0u);

    // A kind without an input stream reads nothing, even from a file that exists.
    ImageDoc noStream;
    EXPECT_FALSE(noStream.SetInputFile(WriteImage("in.tga", 7, 5), SourceKind::kNoStream));
    EXPECT_EQ(log.CountContaining(kCouldNotOpen), 2u);
    EXPECT_FALSE(noStream.GetTransformedImage().IsOk());
}

// A file that does not open at all says why before it is named, as a damaged file's reader does; the
// window, the batch and resize-job all open their inputs this way.
TEST_F(ImageDocTest, AnInputThatDoesNotOpenSaysWhy) {
    fs::create_directory(FilePath("folder.tga"));
    fs::create_symlink("loop.tga", FilePath("loop.tga"));
    const bool fifo = MakeFifo(FilePath("fifo.tga"));
    WriteImage("locked.tga", 4, 4);
    fs::permissions(FilePath("locked.tga"), fs::perms::none);
    const struct {
        const char* name;
        const char* reason;
        bool made;
    } cases[] = {
        {"missing.tga", "The file does not exist.", true},
        {"folder.tga", "It is a folder, not a file.", true},
        {"loop.tga", "Its path leads through too many symbolic links.", true},
        {"fifo.tga", "It is not a regular file.", fifo},
        {"locked.tga/in.tga", "A part of its path is not a folder.", true},
        // The superuser reads around the permissions.
        {"locked.tga", "You do not have permission to read it.", geteuid() != 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.made)
            continue;
        const LogRecorder log;
        ImageDoc doc;
        EXPECT_FALSE(doc.SetInputFile(FilePath(c.name).string(), SourceKind::kFile));
        EXPECT_EQ(log.Messages(),
                  (std::vector<std::string>{c.reason, "Could not open file '" + FilePath(c.name).string() + "'."}));
    }
}

// A name that is no UTF-8 reaches the document as the toolkit decoded it (as Latin-1, "caf\xE9" as "café"),
// or as a recent image read from the settings, which names no file: it is named, with its own bytes shown, as
// a name the program cannot use, not as a file that does not exist. A file of the decoded name opens as any
// other.
TEST_F(ImageDocTest, ANameTheToolkitCouldNotDecodeIsNamedAsUnusable) {
    const std::string folder = FilePath("").string();
    fs::copy_file(WriteImage("plain.tga", 4, 4).utf8_string(), folder + "caf\xE9.tga");
    const wxString given((folder + "caf\xE9.tga").c_str(), *wxConvFileName);
    ASSERT_EQ(given, wxString::FromUTF8(folder + "caf\xC3\xA9.tga")) << "the toolkit's decoding";
    const wxString recent((folder + "caf\xE9.tga").c_str(), ByteKeepingUtf8());
    for (const wxString& path : {given, recent}) {
        const LogRecorder log;
        ImageDoc doc;
        EXPECT_FALSE(doc.SetInputFile(path, SourceKind::kFile));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The name of '" + folder +
                                                           "caf\\351.tga' is not in UTF-8, and the program cannot "
                                                           "use it."});
    }
    WriteImage("caf\xC3\xA9.tga", 4, 4);
    const LogRecorder log;
    ImageDoc doc;
    EXPECT_TRUE(doc.SetInputFile(given, SourceKind::kFile));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
}

TEST_F(ImageDocTest, AnUneditedImageIsTheLoadedOneAndComesFromTheCache) {
    const wxString path = WriteImage("in.tga", 7, 5);
    ImageDoc first;
    ImageDoc second;
    ASSERT_TRUE(first.SetInputFile(path, SourceKind::kFile));
    ASSERT_TRUE(second.SetInputFile(path, SourceKind::kFile));
    const ImageHandle image = first.GetTransformedImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetRaster()->GetPixel(3, 2), PositionValue(3, 2));
    EXPECT_TRUE(second.GetTransformedImage().SharesWith(image));
    EXPECT_EQ(GetImageCache().GetEntryCount(), 1u);
}

TEST_F(ImageDocTest, TheTransformedImageIsCroppedThenMirroredThenTurned) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 7, 5), SourceKind::kFile));
    const ImageHandle loaded = doc.GetTransformedImage();
    doc.SetCrop(RelativeRect(FloatRect(0, 0, 1, 1)));
    // A crop that keeps everything changes nothing: the loaded image serves, and no copy is made of it.
    EXPECT_TRUE(doc.GetTransformedImage().SharesWith(loaded));

    doc.SetCrop(RelativeRect(FloatRect(2.0 / 7, 1.0 / 5, 3.0 / 7, 3.0 / 5)));  // columns 2-4, rows 1-3
    doc.SetFlipHorizontal(true);
    doc.SetRotation(90);
    Raster expected(3, 3, kPixelFormatGrey8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            expected.SetPixel(x, y, PositionValue(x + 2, y + 1));
    expected.Transform(1, true);
    const ImageHandle shown = doc.GetTransformedImage();
    ASSERT_TRUE(shown.IsOk());
    ASSERT_EQ(shown.GetWidth(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(shown.GetRaster()->GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    // The loaded image itself is untouched.
    EXPECT_EQ(loaded.GetRaster()->GetPixel(0, 0), PositionValue(0, 0));
}

// A transformed image is held beside the file's, whatever the edit (a half turn too), at the size of the
// pixels it keeps, and a quarter turn is turned straight from the file's pixels into it: at a limit of both
// every edit loads, a byte short it is refused before the file is decoded.
TEST_F(ImageDocTest, ATransformedImageMustFitTheMemoryLimitAsOftenAsItIsHeld) {
    const wxString path = WriteImage("in.tga", 100, 10);  // 1000 bytes of grey
    struct Case {
        const char* name;
        int degrees;
        bool mirrored;
        float cropWidth;  // of a crop from the left edge; 1: none
        std::uint64_t limit;
        bool loads;
    };
    const Case cases[] = {
        {"as it is", 0, false, 1, 1000, true},
        {"mirrored", 0, true, 1, 2000, true},
        {"quarter turn", 90, false, 1, 2000, true},
        {"three quarter turns, mirrored", 270, true, 1, 2000, true},
        {"quarter turn, a byte short", 90, false, 1, 1999, false},
        {"three quarter turns, a byte short", 270, false, 1, 1999, false},
        {"half turn", 180, false, 1, 2000, true},
        {"half turn, a byte short", 180, false, 1, 1999, false},
        {"half turn mirrored, a byte short", 180, true, 1, 1999, false},
        {"a tenth kept, quarter turn", 90, false, 0.1f, 1100, true},  // a copy of 10 x 10
        {"a tenth kept, quarter turn, a byte short", 90, false, 0.1f, 1099, false},
        {"a tenth kept, mirrored", 0, true, 0.1f, 1100, true},
    };
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetImageMemoryLimit(c.limit);
        GetImageCache().Clear();
        ImageDoc doc;
        ASSERT_TRUE(doc.SetInputFile(path, SourceKind::kFile));
        doc.SetRotation(c.degrees);
        doc.SetFlipHorizontal(c.mirrored);
        if (c.cropWidth < 1)
            doc.SetCrop(RelativeRect(FloatRect(0, 0, c.cropWidth, 1)));
        const LogRecorder log;
        EXPECT_EQ(doc.GetTransformedImage().IsOk(), c.loads);
        EXPECT_EQ(log.CountContaining("Out of memory (allocating "), c.loads ? 0u : 1u);
        EXPECT_EQ(GetImageCache().GetEntryCount(), c.loads ? 1u : 0u) << "decoded only when it fits";
    }
    SetImageMemoryLimit(oldLimit);
}

// An edit of an image already shown: the new copy must fit beside the loaded image, the old copy let go
// first. At the limit of both the edit is made; a byte short it is refused once, with the reason, and the
// document keeps its edits, its image and its history.
TEST_F(ImageDocTest, AnEditAfterLoadMustFitTheMemoryLimitBesideTheLoadedImage) {
    const wxString path = WriteImage("in.tga", 100, 10);  // 1000 bytes of grey
    using Edit = std::function<void(ImageDoc&)>;
    const Edit rotateRight = [](ImageDoc& doc) { doc.SubmitRotateRight(nullptr); };
    const Edit flipVertical = [](ImageDoc& doc) { doc.SubmitFlipVertical(nullptr); };
    const Edit flipHorizontal = [](ImageDoc& doc) { doc.SubmitFlipHorizontal(nullptr); };
    const Edit cropATenth = [](ImageDoc& doc) { doc.SubmitCrop(RelativeRect(FloatRect(0, 0, 0.1f, 1))); };
    struct Case {
        const char* name;
        std::vector<Edit> before;  // made at the default limit
        Edit edit;
        std::uint64_t limit;
        bool made;
    };
    const Case cases[] = {
        {"Rotate Right", {}, rotateRight, 2000, true},
        {"Rotate Right, a byte short", {}, rotateRight, 1999, false},
        {"Flip Vertical (a half turn)", {}, flipVertical, 2000, true},
        {"Flip Vertical, a byte short", {}, flipVertical, 1999, false},
        {"Flip Horizontal, a byte short", {}, flipHorizontal, 1999, false},
        {"Crop to a tenth", {}, cropATenth, 1100, true},
        {"Crop to a tenth, a byte short", {}, cropATenth, 1099, false},
        {"Rotate Right again", {rotateRight}, rotateRight, 2000, true},
        {"Rotate Right again, a byte short", {rotateRight}, rotateRight, 1999, false},
        {"Rotate Right of a tenth", {cropATenth}, rotateRight, 1100, true},
        {"Rotate Right of a tenth, a byte short", {cropATenth}, rotateRight, 1099, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetImageCache().Clear();
        ImageDoc doc;
        ASSERT_TRUE(doc.SetInputFile(path, SourceKind::kFile));
        ASSERT_TRUE(doc.GetTransformedImage().IsOk());
        for (const Edit& edit : c.before)
            edit(doc);
        const ImageHandle shown = doc.GetTransformedImage();
        const RelativeRect crop = doc.GetCrop();
        const float rotation = doc.GetRotation();
        const bool mirrored = doc.GetFlipHorizontal();
        const std::size_t history = doc.GetCommandProcessor()->GetCommands().GetCount();
        SetImageMemoryLimit(c.limit);
        const LogRecorder log;
        c.edit(doc);
        const ImageHandle after = doc.GetTransformedImage();
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
        EXPECT_TRUE(after.IsOk());
        EXPECT_EQ(doc.GetCommandProcessor()->GetCommands().GetCount(), history + (c.made ? 1 : 0));
        if (c.made) {
            EXPECT_TRUE(log.Messages().empty());
            EXPECT_FALSE(after.SharesWith(shown));
            continue;
        }
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages().front().rfind("Out of memory (allocating ", 0), 0u) << log.Messages().front();
        EXPECT_NE(log.Messages().front().find(", 100 x 10 pixels)"), std::string::npos) << log.Messages().front();
        EXPECT_TRUE(after.SharesWith(shown));
        EXPECT_EQ(doc.GetRotation(), rotation);
        EXPECT_EQ(doc.GetFlipHorizontal(), mirrored);
        EXPECT_EQ(doc.HasCrop(), crop.IsValid());
        EXPECT_EQ(doc.GetCrop().width, crop.width);
    }
}

// Undo and Redo make images as the edits do: one that does not fit is refused and stays to be done.
TEST_F(ImageDocTest, UndoAndRedoOfAnEditMustFitTheMemoryLimitToo) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 100, 10), SourceKind::kFile));
    ASSERT_TRUE(doc.GetTransformedImage().IsOk());
    wxCommandProcessor& history = *doc.GetCommandProcessor();
    doc.SubmitRotateRight(nullptr);
    doc.SubmitCrop(RelativeRect(FloatRect(0, 0, 1, 0.1f)));  // 10 x 10 of the turned image
    ASSERT_EQ(doc.GetTransformedImage().GetHeight(), 10);
    SetImageMemoryLimit(1100);  // the image and a tenth of it
    {
        // Without the crop the copy is of the whole turned image.
        const LogRecorder log;
        ASSERT_FALSE(history.Undo());
        EXPECT_EQ(log.CountContaining("Out of memory (allocating "), 1u);
    }
    EXPECT_FLOAT_EQ(doc.GetCrop().width, 0.1f);
    const auto shownHeight = [&doc] {
        const ImageHandle shown = doc.GetTransformedImage();
        return shown.IsOk() ? shown.GetHeight() : 0;
    };
    EXPECT_EQ(shownHeight(), 10);
    EXPECT_TRUE(history.CanUndo());
    SetImageMemoryLimit(2000);
    EXPECT_TRUE(history.Undo());
    EXPECT_FLOAT_EQ(doc.GetCrop().width, 1.0f);
    EXPECT_EQ(shownHeight(), 100);
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(shownHeight(), 10);
    SetImageMemoryLimit(kDefaultImageMemoryLimit);
}

// Undo and Reset Image back to the image as opened need no copy of it: at a limit that holds the image alone
// they are made, and the image shown is the one opened. Redo makes its copy again.
TEST_F(ImageDocTest, UndoAndResetBackToTheImageAsOpenedMakeNoCopy) {
    using Edit = std::function<void(ImageDoc&)>;
    const Edit cropATenth = [](ImageDoc& doc) { doc.SubmitCrop(RelativeRect(FloatRect(0.45f, 0, 0.1f, 1))); };
    const Edit turn = [](ImageDoc& doc) { doc.SubmitRotateRight(nullptr); };
    const Edit undo = [](ImageDoc& doc) { doc.GetCommandProcessor()->Undo(); };
    const Edit reset = [](ImageDoc& doc) { doc.SubmitResetImage(); };
    struct Case {
        const char* name;
        std::vector<Edit> edits;  // made at the default limit
        Edit back;
    };
    const Case cases[] = {
        {"Undo of a crop", {cropATenth}, undo},
        {"Reset Image after a crop", {cropATenth}, reset},
        {"Reset Image after a turn and a crop", {turn, cropATenth}, reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetImageCache().Clear();
        ImageDoc doc;
        doc.SetLoadPixelType(kPixelFormatRGB32);
        ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 100, 10), SourceKind::kFile));  // 4000 bytes shown
        const ImageHandle opened = doc.GetTransformedImage();
        ASSERT_TRUE(opened.IsOk());
        for (const Edit& edit : c.edits)
            edit(doc);
        ASSERT_FALSE(doc.GetTransformedImage().SharesWith(opened));
        SetImageMemoryLimit(4000);
        const LogRecorder log;
        c.back(doc);
        const ImageHandle shown = doc.GetTransformedImage();
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        EXPECT_EQ(doc.GetRotation(), 0.0f);
        EXPECT_FLOAT_EQ(doc.GetCrop().width, 1.0f);
        EXPECT_TRUE(shown.SharesWith(opened)) << "the image opened, not a copy of it";
        // The crop undone alone is made again beside the image: a tenth of it.
        if (c.edits.size() == 1 && doc.GetCommandProcessor()->CanRedo()) {
            SetImageMemoryLimit(4400);
            EXPECT_TRUE(doc.GetCommandProcessor()->Redo());
            EXPECT_EQ(doc.GetTransformedImage().GetWidth(), 10);
        }
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
    }
}

// What the allocator holds when the new copy of an edit is made: the image large enough to be mapped on its
// own, a second quarter turn finds the first one's copy given back already.
TEST_F(ImageDocTest, AnEditGivesBackTheOldCopyBeforeItMakesTheNewOne) {
    constexpr int kSide = 6000;  // 36 MB of grey, beyond the size the allocator ever keeps in its heap
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("large.tga", kSide, kSide), SourceKind::kFile));
    ASSERT_TRUE(doc.GetTransformedImage().IsOk());
    doc.SubmitRotateRight(nullptr);
    ASSERT_TRUE(doc.GetTransformedImage().IsOk());
    const std::size_t heldBefore = mallinfo2().hblkhd;
    if (heldBefore < std::size_t{kSide} * kSide)
        GTEST_SKIP() << "this allocator (a sanitizer's) tells nothing of the blocks it maps";
    MappedBytesAtBusyCursor atBuild;
    SetBusyCursorPresenter(&atBuild);
    doc.SubmitRotateRight(nullptr);
    const ImageHandle turnedTwice = doc.GetTransformedImage();
    SetBusyCursorPresenter(nullptr);
    ASSERT_TRUE(turnedTwice.IsOk());
    ASSERT_EQ(atBuild.held.size(), 1u);
    EXPECT_LE(atBuild.held.front() + std::size_t{kSide} * kSide, heldBefore);
}

// A job's copy of a document reads the input again when the job wants it in another type (a save, in the
// file's own): that read, and its copy, are counted alone, not beside the images the document keeps (counted
// when it loaded and edited them). A copy refused says nothing itself: it keeps the reason for its job.
TEST_F(ImageDocTest, AJobsCopyCountsItsOwnReadAlone) {
    const wxString path = WriteImage("in.tga", 100, 10);  // 1000 bytes of grey, shown as 4000 of colour
    struct Case {
        const char* name;
        int degrees;
        bool readAhead;  // as a save on a worker starts
        std::uint64_t limit;
        bool loads;
    };
    const Case cases[] = {
        {"as it is", 0, false, 1000, true},
        {"as it is, a byte short", 0, false, 999, false},
        {"as it is, read ahead", 0, true, 1000, true},
        {"as it is, read ahead, a byte short", 0, true, 999, false},
        {"turned", 90, false, 2000, true},  // the read and its copy
        {"turned, a byte short", 90, false, 1999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetImageCache().Clear();
        ImageDoc source;
        source.SetLoadPixelType(kPixelFormatRGB32);
        ASSERT_TRUE(source.SetInputFile(path, SourceKind::kFile));
        source.SetRotation(c.degrees);
        ASSERT_TRUE(source.GetTransformedImage().IsOk());
        const std::unique_ptr<ImageDoc> copy = ImageDoc::CopyWithoutLoading(source);
        copy->SetLoadPixelType(kPixelFormatNone);
        SetImageMemoryLimit(c.limit);
        const LogRecorder log;
        std::unique_ptr<ImageReadAhead> load;
        if (c.readAhead)
            load = copy->ReadInputAhead({});
        EXPECT_EQ(load != nullptr, c.readAhead && c.loads);
        const bool loaded = copy->GetTransformedImage().IsOk() && (!load || copy->EndInputReadAhead(*load));
        SetImageMemoryLimit(kDefaultImageMemoryLimit);
        EXPECT_EQ(loaded, c.loads);
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        EXPECT_EQ(copy->GetMemoryRefusal().rfind("Out of memory (allocating ", 0), c.loads ? wxString::npos : 0u)
            << copy->GetMemoryRefusal();
    }
}

TEST_F(ImageDocTest, AFailedLoadIsNotRetriedUntilTheFileChanges) {
    const std::filesystem::path file = FilePath("broken.tga");
    WriteGreyTga(file, 7, 5, PositionValue, true);
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(file.string()), SourceKind::kFile));  // the header is fine
    const LogRecorder log;
    EXPECT_FALSE(doc.GetTransformedImage().IsOk());
    EXPECT_EQ(log.CountContaining(kCouldNotOpen), 1u);
    EXPECT_FALSE(doc.GetTransformedImage().IsOk());
    EXPECT_EQ(log.CountContaining(kCouldNotOpen), 1u);

    TouchLater(file, 10);
    EXPECT_FALSE(doc.GetTransformedImage().IsOk());
    EXPECT_EQ(log.CountContaining(kCouldNotOpen), 2u);

    WriteGreyTga(file, 7, 5, PositionValue);
    TouchLater(file, 20);
    EXPECT_TRUE(doc.GetTransformedImage().IsOk());
}

TEST_F(ImageDocTest, AnotherLoadPixelTypeLoadsAgain) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 7, 5), SourceKind::kFile));
    ASSERT_TRUE(doc.GetTransformedImage().IsOk());
    doc.SetLoadPixelType(kPixelFormatRGB32);
    const ImageHandle image = doc.GetTransformedImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetPixelType(), kPixelFormatRGB32);
    EXPECT_EQ(GetImageCache().GetEntryCount(), 2u);
}

TEST_F(ImageDocTest, ACopySharesTheImageAndTakesTheJobsSettings) {
    OwnerDocument owner;
    EditedImageDoc source;
    ASSERT_TRUE(source.SetInputFile(WriteImage("in.tga", 7, 5), SourceKind::kFileWithSourceName));
    source.SetMethodByIndex(ImageDoc::FindMethodIndex("bilinear"));
    source.SetOutputFormat("png");
    source.SetFileExistsAction(kFileExistsOverwrite);
    source.SetCreateSubfolders(true);
    source.SetTestMode(true);
    source.SetWidth(50, kUnitPercent);
    source.SetSizeMode(kSizeModeWidthDrives);
    source.SetCrop(RelativeRect(FloatRect(0, 0, 0.5, 1)));
    source.SetFlipHorizontal(true);
    source.SetRotation(180);
    source.SetSelection(PixelRect(FloatRect(1, 1, 2, 2)));
    source.SetLastEditedSlot(kSlotHeight);
    source.SetOwner(&owner);

    ImageDoc copy(source);
    EXPECT_EQ(copy.GetOwner(), &owner);
    EXPECT_EQ(copy.GetFilename(), source.GetFilename());
    ASSERT_TRUE(copy.HasMethod());
    EXPECT_NE(copy.GetMethod(), source.GetMethod());
    EXPECT_EQ(copy.GetMethod()->GetKey(), "bilinear");
    EXPECT_EQ(copy.GetOutputFormat(), "png");
    EXPECT_EQ(copy.GetFileExistsAction(), kFileExistsOverwrite);
    EXPECT_TRUE(copy.GetCreateSubfolders());
    EXPECT_TRUE(copy.GetTestMode());
    EXPECT_EQ(copy.GetSizeValue(kSlotWidth), 50);
    EXPECT_FALSE(copy.IsSlotSet(kSlotHeight));  // only set slots are copied
    EXPECT_EQ(copy.GetSizeMode(), kSizeModeWidthDrives);
    EXPECT_TRUE(copy.HasCrop());
    EXPECT_TRUE(copy.GetFlipHorizontal());
    EXPECT_EQ(copy.GetRotation(), 180.0f);
    EXPECT_EQ(copy.GetOutputPath(), source.GetOutputPath());
    // Left as in a new document.
    EXPECT_FALSE(copy.GetSelection().IsValid());
    EXPECT_EQ(copy.GetSourceKind(), SourceKind::kFile);
    EXPECT_EQ(copy.GetLastEditedSlot(), 0);
    EXPECT_EQ(copy.GetCommandProcessor()->GetCommands().GetCount(), 0u);

    // The copy rebuilds an equal image of its own from the shared loaded one.
    const ImageHandle sourceImage = source.GetTransformedImage();
    const ImageHandle copyImage = copy.GetTransformedImage();
    ASSERT_TRUE(copyImage.IsOk());
    EXPECT_FALSE(copyImage.SharesWith(sourceImage));
    EXPECT_EQ(copyImage.GetWidth(), sourceImage.GetWidth());
    EXPECT_EQ(copyImage.GetRaster()->GetPixel(1, 2), sourceImage.GetRaster()->GetPixel(1, 2));
    EXPECT_EQ(GetImageCache().GetEntryCount(), 1u);
    EXPECT_EQ(copy.ComputeChangeHash(FloatRect(0, 0, 3, 5), IntRect(0, 0, 2, 2)),
              source.ComputeChangeHash(FloatRect(0, 0, 3, 5), IntRect(0, 0, 2, 2)));
}

// A document named by a job line has read nothing of its input yet; the copy a job makes loads it, and must
// carry the input's pixel type from that load, which decides the type the job stores.
TEST_F(ImageDocTest, ACopyOfADocumentNotYetLoadedKnowsTheInputsPixelType) {
    ImageDoc source;
    source.SetFilename(WriteImage("in.tga", 7, 5), false);
    ASSERT_EQ(source.GetInputPixelType(), kPixelFormatNone);
    const ImageDoc copy(source);
    EXPECT_EQ(copy.GetInputPixelType(), kPixelFormatGrey8);
    EXPECT_EQ(copy.GetImageInfo().GetPixelType(), kPixelFormatGrey8);
}

TEST_F(ImageDocTest, ACopyOfAnUnreadableDocumentHasNoImages) {
    ImageDoc source;
    const LogRecorder log;
    source.SetInputFile(FilePath("missing.tga").string(), SourceKind::kFile);
    source.SetWidth(300, kUnitPixels);
    ImageDoc copy(source);
    EXPECT_FALSE(copy.GetTransformedImage().IsOk());
    EXPECT_EQ(copy.GetSizeValue(kSlotWidth), 300);
    EXPECT_EQ(copy.GetFilename(), source.GetFilename());
}

TEST_F(ImageDocTest, TheBusyCursorShowsOnlyOnTheMainThread) {
    RecordingBusyCursor cursor;
    SetBusyCursorPresenter(&cursor);
    const wxString path = WriteImage("in.tga", 7, 5);
    std::thread worker([&] {
        ImageDoc doc;
        doc.SetInputFile(path, SourceKind::kFile);
        EXPECT_TRUE(doc.GetTransformedImage().IsOk());
    });
    worker.join();
    EXPECT_EQ(cursor.begun, 0);

    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(path, SourceKind::kFile));
    doc.SetRotation(90);
    GetImageCache().Clear();
    ASSERT_TRUE(doc.GetTransformedImage().IsOk());
    EXPECT_EQ(cursor.begun, 2);  // the load and the turn
    EXPECT_EQ(cursor.ended, cursor.begun);
    SetBusyCursorPresenter(nullptr);
}

TEST_F(ImageDocTest, ChangesMarkTheOwnerModified) {
    OwnerDocument owner;
    ImageDoc doc;
    doc.SetOwner(&owner);
    doc.Modify(false);
    EXPECT_FALSE(owner.IsModified());
    doc.Modify(true);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(owner.IsModified());
    owner.Modify(false);
    doc.Modify(false);
    EXPECT_FALSE(owner.IsModified());
}

TEST_F(ImageDocTest, LosingItsViewsNeitherClosesThemNorDeletesTheDocument) {
    OwnerDocument owner;
    RecordingView& view = owner.AddRecordingView();
    ImageDoc doc;
    doc.AddView(&view);
    EXPECT_TRUE(doc.DeleteAllViews());
    EXPECT_EQ(doc.GetFirstView(), nullptr);
    EXPECT_EQ(owner.GetFirstView(), &view);
    // A plain document deletes itself when its last view goes; this one belongs to its batch.
    doc.AddView(&view);
    doc.RemoveView(&view);
    EXPECT_EQ(doc.GetFirstView(), nullptr);
}

TEST_F(ImageDocTest, EachDocumentOwnsOneCommandProcessor) {
    ImageDoc first;
    ImageDoc second;
    EXPECT_NE(first.GetCommandProcessor(), second.GetCommandProcessor());
    // As the document framework does after making a document: the first processor must not leak.
    first.SetCommandProcessor(first.OnCreateCommandProcessor());
    EXPECT_NE(first.GetCommandProcessor(), nullptr);
}

TEST_F(ImageDocTest, MethodsAreCopiedIntoTheDocument) {
    const std::int32_t bicubic = ImageDoc::FindMethodIndex("BiCubic");
    ASSERT_GE(bicubic, 0);
    EXPECT_EQ(GetRegisteredMethod(bicubic).GetKey(), "bicubic");
    EXPECT_EQ(ImageDoc::FindMethodIndex("nosuchkey"), -1);

    ImageDoc doc;
    doc.SetMethod(GetRegisteredMethod(bicubic));
    ASSERT_TRUE(doc.HasMethod());
    EXPECT_NE(doc.GetMethod(), &GetRegisteredMethod(bicubic));
    EXPECT_EQ(doc.GetMethod()->GetKey(), "bicubic");
    doc.SetMethodByIndex(-1);
    EXPECT_EQ(doc.GetMethod()->GetKey(), GetRegisteredMethod(GetDefaultMethodIndex()).GetKey());
}

TEST_F(ImageDocTest, TheSizeRequestNeedsAMethodAndAnInput) {
    ImageDoc doc;
    doc.SetWidth(100, kUnitPixels);
    doc.SetSizeMode(kSizeModeWidthDrives);
    EXPECT_FALSE(doc.IsSizeRequestValid());
    doc.SetMethodByIndex(-1);
    EXPECT_FALSE(doc.IsSizeRequestValid());
    doc.SetFilename("/some/input.tga", false);
    EXPECT_TRUE(doc.IsSizeRequestValid());
    doc.SetHeight(100, kUnitPixels);
    EXPECT_FALSE(doc.IsSizeRequestValid());
}

TEST_F(ImageDocTest, OutputSizesUseTheCroppedAndTurnedInput) {
    ImageDoc doc;
    doc.SetImageInfo(Header(1000, 500, 100));
    doc.SetRotation(90);
    doc.SetWidth(50, kUnitPercent);
    doc.SetSizeMode(kSizeModeWidthDrives);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    doc.GetOutputPixelSize(width, height);
    EXPECT_EQ(width, 250u);
    EXPECT_EQ(height, 500u);
    double printWidth = 0;
    double printHeight = 0;
    doc.GetOutputPrintSize(&printWidth, kUnitCm, &printHeight, kUnitNotSet);
    EXPECT_DOUBLE_EQ(printWidth, 2.5 * 2.54);
    EXPECT_DOUBLE_EQ(printHeight, 5);
    EXPECT_DOUBLE_EQ(doc.GetOutputResolution(kUnitDpi), 100);

    double percent = 0;
    doc.ComputeSizes(&percent, kUnitPercent, nullptr, kUnitNotSet, nullptr, kUnitNotSet, nullptr, kUnitNotSet, nullptr,
                     kUnitNotSet);
    EXPECT_EQ(percent, 50);

    // A header without a usable resolution counts as 96 dpi.
    doc.SetImageInfo(Header(1000, 500, 0));
    EXPECT_DOUBLE_EQ(doc.GetOutputResolution(kUnitDpi), 96);
}

TEST_F(ImageDocTest, TooLargeMeansMoreThan65500PixelsOnASide) {
    ImageDoc doc;
    doc.SetImageInfo(Header(100, 100));
    doc.SetSizeMode(kSizeModeWidthDrives);
    doc.SetWidth(65500, kUnitPixels);
    EXPECT_FALSE(doc.IsOutputTooLarge());
    doc.SetWidth(65501, kUnitPixels);
    EXPECT_TRUE(doc.IsOutputTooLarge());
    doc.SetWidth(65500.4, kUnitPixels);
    EXPECT_FALSE(doc.IsOutputTooLarge());
}

TEST_F(ImageDocTest, TheInformationText) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 7, 5), SourceKind::kFile));
    doc.SetWidth(14, kUnitPixels);
    doc.SetSizeMode(kSizeModeWidthDrives);
    doc.SetFileExistsAction(kFileExistsUniqueName);
    const LogRecorder log(wxLOG_Message);
    doc.LogInfo(kUnitNotSet, kUnitMm, "/out/in1.tga");
    const std::vector<std::string> expected = {
        "Input Information",
        "\tName: '" + doc.GetFilename().utf8_string() + "'",
        "\tPixel size: 7 x 5",
        "\tPrint size: 0.07 x 0.05 inch @ 96 dots per inch",
        "\tColor-mode: 8 bit grayscale",
        "Resize information",
        "\tWhen file exists: Create unique name",
        "\tPixel width: 14 pixels",
        "\tPixel height: Not specified",
        "\tPrint width: Not specified",
        "\tPrint height: Not specified",
        "\tResolution width: Not specified",
        "\tResolution height: Not specified",
        "Output Information",
        "\tName: '/out/in1.tga'",
        "\tPixel size: 14 x 10",
        "\tPrint size: 0.15 x 0.1 inch @ 96 dots per inch",
        "\tFormat: Same as input format",
    };
    EXPECT_EQ(log.Messages(), expected);
}

// A translated information text names the colour mode as the original-image panel does and writes each unit
// in the form its readers expect after a number.
TEST_F(ImageDocTest, TheInformationTextIsInTheInterfaceLanguage) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 7, 5), SourceKind::kFile));
    doc.SetWidth(1200, kUnitPercent);
    const struct {
        const char* locale;
        const char* printSize;
        const char* colourMode;
        const char* width;
    } cases[] = {
        {"de_DE", "\tDruckgröße: 0.07 x 0.05 Zoll @ 96 Punkte pro Zoll", "\tFarbmodus: 8 Bit Graustufen",
         "\tPixelbreite: 1200 Prozent"},
        {"ru_RU", "\tРазмер при печати: 0.07 x 0.05 дюйм @ 96 точек на дюйм",
         "\tЦветовой режим: 8-битные оттенки серого", "\tШирина в пикселях: 1200 процентов"},
        {"ja_JP", "\t印刷サイズ: 0.07 x 0.05 インチ @ 96 ドット/インチ", "\tカラーモード: 8 ビット グレースケール",
         "\tピクセル幅: 1200 パーセント"},
    };
    const int previous = GetCurrentLanguage();
    for (const auto& c : cases) {
        SetCurrentLanguage(FindLanguageIndex(c.locale, false));
        const LogRecorder log(wxLOG_Message);
        doc.LogInfo(kUnitInch, kUnitDpi, doc.GetOutputPath());
        const std::vector<std::string> lines = log.Messages();
        ASSERT_GT(lines.size(), 6u) << c.locale;
        EXPECT_EQ(lines[3], c.printSize) << c.locale;
        EXPECT_EQ(lines[4], c.colourMode) << c.locale;
        EXPECT_EQ(lines[7], c.width) << c.locale;
    }
    SetCurrentLanguage(previous);
}

TEST_F(ImageDocTest, ThePreviewKeyFollowsWhatChangesTheRun) {
    ImageDoc doc;
    doc.SetMethodByIndex(-1);
    const FloatRect source(0, 0, 10, 10);
    const IntRect target(0, 0, 5, 5);
    const std::uint32_t plain = doc.ComputeChangeHash(source, target);
    EXPECT_EQ(doc.ComputeChangeHash(source, target), plain);
    EXPECT_NE(doc.ComputeChangeHash(source, IntRect(0, 0, 5, 6)), plain);
    doc.SetFlipHorizontal(true);
    const std::uint32_t flipped = doc.ComputeChangeHash(source, target);
    EXPECT_NE(flipped, plain);
    doc.SetCrop(RelativeRect(FloatRect(0.5, 0, 0.5, 1)));
    const std::uint32_t cropped = doc.ComputeChangeHash(source, target);
    EXPECT_NE(cropped, flipped);
    const wxString path = WriteImage("in.tga", 7, 5);
    doc.SetFilename(path, false);
    const std::uint32_t named = doc.ComputeChangeHash(source, target);
    EXPECT_NE(named, cropped);
    // A rewritten input (Reload Image) must not replay the old image's rows.
    TouchLater(FilePath("in.tga"), 10);
    EXPECT_NE(doc.ComputeChangeHash(source, target), named);
}

TEST_F(ImageDocTest, RunTimeClassesMakeDocuments) {
    for (const char* name : {"ImageDoc", "EditedImageDoc"}) {
        const wxClassInfo* info = wxClassInfo::FindClass(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(ImageDoc)));
        std::unique_ptr<wxObject> made(info->CreateObject());
        ASSERT_NE(dynamic_cast<ImageDoc*>(made.get()), nullptr);
        EXPECT_STREQ(made->GetClassInfo()->GetClassName(), wxString(name).wc_str());
    }
}

TEST_F(ImageDocTest, TemplateDocumentsShareOneUnitPerPair) {
    EditedImageDoc doc;
    doc.SetWidth(50, kUnitPercent);
    EXPECT_EQ(doc.GetHeightUnit(), kUnitPercent);
    EXPECT_FALSE(doc.IsSizeSet(kSlotHeight));
    doc.SetHeight(300, kUnitPixels);
    EXPECT_EQ(doc.GetWidthUnit(), kUnitPixels);
    doc.SetHeight(200, kUnitNotSet);
    EXPECT_EQ(doc.GetWidthUnit(), kUnitPixels);
    doc.SetPrintHeight(3, kUnitCm);
    EXPECT_EQ(doc.GetPrintWidthUnit(), kUnitCm);
    doc.SetPrintWidth(3, kUnitMm);
    EXPECT_EQ(doc.GetPrintHeightUnit(), kUnitMm);

    // A plain document keeps the units apart.
    ImageDoc plain;
    plain.SetWidth(50, kUnitPercent);
    EXPECT_FALSE(plain.HasHeightUnit());
}

// An export of the picture itself saves a copy that asks for the whole input, turned and mirrored as shown,
// at its own size, whatever the crop and size request; the document keeps both.
TEST_F(ImageDocTest, AWholeImageCopyAsksForTheTurnedUncroppedImageAtItsOwnSize) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 16, 12), SourceKind::kFile));
    doc.SetCrop(RelativeRect(FloatRect(0.5f, 0, 0.5f, 1)));
    doc.SetRotation(90);
    doc.SetFlipHorizontal(true);
    doc.SetWidth(50, kUnitPercent);
    doc.SetSizeMode(kSizeModeWidthDrives);
    ASSERT_TRUE(doc.GetTransformedImage().IsOk());

    const std::unique_ptr<ImageDoc> whole = CopyForWholeImage(doc);
    EXPECT_FALSE(whole->HasCrop());
    EXPECT_EQ(whole->GetQuarterTurns(), 1);
    EXPECT_TRUE(whole->GetFlipHorizontal());
    double width = 0;
    double height = 0;
    whole->ComputeSizesFromPixels(&width, kUnitPixels, &height, kUnitPixels);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 16);
    const ImageHandle image = whole->GetTransformedImage();
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetWidth(), 12);
    ASSERT_EQ(image.GetHeight(), 16);
    // Mirrored, then turned clockwise: the top row holds the input's last column, bottom to top.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(image.GetRaster()->GetPixel(x, 0), PositionValue(15, 11 - x)) << x;

    EXPECT_TRUE(doc.HasCrop());
    EXPECT_EQ(doc.GetSizeValue(kSlotWidth), 50);
    EXPECT_EQ(doc.GetSizeMode(), kSizeModeWidthDrives);
    EXPECT_EQ(doc.GetTransformedImage().GetWidth(), 12);
    EXPECT_EQ(doc.GetTransformedImage().GetHeight(), 8);
}
