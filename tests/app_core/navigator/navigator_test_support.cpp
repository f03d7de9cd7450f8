/*
 * Implements the navigator test helpers: an opaque PositionColour image, a document fixture
 * working in a fresh temporary folder with image formats and resize methods registered, and
 * TestNavigator's preview hooks. CreatePreviewWorker hands out a stepped worker, a real thread or
 * nothing, according to the kind given at construction. TickJob and WaitForPreviewEnd stand in for
 * the main thread's timer and its end-of-preview message.
 */
#include "tests/app_core/navigator/navigator_test_support.h"

#include <chrono>
#include <thread>
#include <wx/init.h>

#include "documents/preview_resizer.h"
#include "engine/kernel_settings.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format_registry.h"

ImageHandle PositionImage(int width, int height) {
    auto raster = std::make_unique<Raster>(width, height, kPixelFormatRGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raster->SetPixel32(x, y, 0xFF000000u | PositionColour(x, y));
    return ImageHandle(std::move(raster));
}

void TurnOffSharpening(ImageDoc& document) {
    document.GetMethod()->GetValueAt(kKernelSettingNoUnsharpMask)->Set(0, 0.0f);
}

void NavigatorDocumentTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvale-navigator-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, hence the writable string; a null result fails SetUp.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    RegisterImageFormats();
    RegisterResizeMethods();
    // The cache is cleared at both ends, so no test starts with images another test loaded.
    GetImageCache().Clear();
}

void NavigatorDocumentTest::TearDown() {
    GetImageCache().Clear();
    // TearDown undoes SetUp's registrations, so each test registers them afresh.
    DestroyMethodRegistry();
    ImageFormatRegistry::UnregisterAll();
    std::filesystem::remove_all(m_folder);
}

std::unique_ptr<ImageDoc> NavigatorDocumentTest::MakeDocument(int width, int height, std::int32_t methodIndex,
                                                              double outputWidth) {
    // The file is named by its size, so two documents of one size in one test share a file.
    const std::filesystem::path path =
        m_folder / ("in" + std::to_string(width) + "x" + std::to_string(height) + ".tga");
    WriteRgbTga(path, width, height, PositionColour);
    auto doc = std::make_unique<ImageDoc>();
    doc->SetLoadPixelType(kPixelFormatRGB32);
    EXPECT_TRUE(doc->SetInputFile(wxString::FromUTF8(path.string()), SourceKind::kFile));
    doc->SetMethodByIndex(methodIndex);
    doc->SetWidth(outputWidth, kUnitPixels);
    doc->SetSizeMode(kSizeModeWidthDrives);
    return doc;
}

std::unique_ptr<PreviewWorker> TestNavigator::CreatePreviewWorker(std::function<void()> body) {
    ++workersMade;
    // Cleared first, so SteppedPreview gives null unless this call made a stepped worker.
    m_stepped = nullptr;
    switch (m_workerKind) {
        case Worker::kStepped: {
            auto worker = std::make_unique<SteppedWorker>(std::move(body));
            m_stepped = worker.get();
            return worker;
        }
        case Worker::kThread: return NavigatorPreview::CreatePreviewWorker(std::move(body));
        // With kNone no worker is made, which the tests use for a thread that cannot be started.
        default: return nullptr;
    }
}

ResizeJobPtr<PreviewResizer> TestNavigator::CreatePreviewJob() {
    return MakeResizeJob<PreviewResizer>(*this, &gauge, nullptr, false);
}

void TestNavigator::TickJob() {
    if (PreviewResizer* job = GetPreviewJob())
        job->Tick();
}

bool TestNavigator::WaitForPreviewEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Loops while the preview runs or has finished without being shown, delivering the posted
    // number as the main thread would; it gives false after 60 seconds.
    while (GetPreviewState() == kPreviewRunning || IsPreviewReady()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        TickJob();
        if (IsPreviewReady())
            OnPreviewFinished(postedPreview.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
