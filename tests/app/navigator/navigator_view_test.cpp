// The navigator in a frame of its own over a batch with one image, driven through the real canvas.
#include "app/ui/navigator/navigator_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "app/core/navigator/preview_suspension.h"
#include "app/core/navigator/selection_span.h"
#include "app/core/prompt/prompt_adapters.h"
#include "app/ui/navigator/navigator_canvas.h"
#include "app/ui/navigator/navigator_controls.h"
#include "app/ui/navigator/navigator_tool_palette.h"
#include "app/ui/widgets/bitmap_toggle_button.h"
#include "documents/batch_doc.h"
#include "documents/busy_cursor.h"
#include "documents/view_update_hint.h"
#include "engine/kernel_settings.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format_registry.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/repaint.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/window_search.h"
#include "support/foundation/log_recorder.h"

namespace {

// Its 2x output is larger than the canvas both ways, also when turned.
constexpr int kImageWidth = 300;
constexpr int kImageHeight = 240;
constexpr std::chrono::milliseconds kPreviewDeadline{30000};

// A colour of its own for every pixel of an image up to 4096 x 4096.
std::uint32_t PositionColour(int x, int y) {
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | (x >> 8) << 4 | (y >> 8));
}

// A batch that stays when its view leaves, as the application's current batch does.
class TestBatch : public BatchDoc {
public:
    explicit TestBatch(BatchPrompt& prompt) : BatchDoc(nullptr, prompt) {}
    void OnChangedViewList() override {}
};

class NavigatorViewTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("orvale-navigator-gui-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        RegisterImageFormats();
        RegisterResizeMethods();
        GetImageCache().Clear();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler());

        m_batch = std::make_unique<TestBatch>(m_prompt);
        m_document = std::make_unique<ImageDoc>();
        ASSERT_TRUE(OpenImage(*m_document));
        m_batch->SetPendingImage(m_document.get(), false);

        m_frame = new wxFrame(nullptr, wxID_ANY, "Navigator", wxPoint(0, 0), wxSize(400, 420));
        m_navigator = new NavigatorView(m_frame, 149, 100, nullptr);
        m_navigator->CreateToolPalette();
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(m_navigator->GetNavigationWindow(), 0, wxALL, 4);
        column->Add(m_navigator->GetSizer(), 1, wxEXPAND);
        m_frame->SetSizer(column);
        m_navigator->SetDocument(m_batch.get());
        m_frame->Show();
        SettleWindow(m_frame);
        Update(kHintEverything);
    }

    void TearDown() override {
        delete m_navigator;
        m_frame->Destroy();
        PumpEvents();
        m_batch.reset();
        m_document.reset();
        GetImageCache().Clear();
        DestroyMethodRegistry();
        ImageFormatRegistry::UnregisterAll();
        std::filesystem::remove_all(m_folder);
    }

    // The image file in PositionColour, read for display, Nearest Neighbour without sharpening, twice as wide.
    bool OpenImage(ImageDoc& document) {
        wxImage image(kImageWidth, kImageHeight);
        for (int y = 0; y < kImageHeight; ++y) {
            for (int x = 0; x < kImageWidth; ++x) {
                const std::uint32_t c = PositionColour(x, y);
                image.SetRGB(x, y, c >> 16, (c >> 8) & 0xFF, c & 0xFF);
            }
        }
        const wxString path = wxString::FromUTF8((m_folder / "image.png").string());
        if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
            return false;
        document.SetLoadPixelType(kPixelFormatRGB32);
        if (!document.SetInputFile(path, SourceKind::kFile))
            return false;
        document.SetOwner(m_batch.get());
        document.SetMethodByIndex(0);
        document.GetMethod()->GetValueAt(kKernelSettingNoUnsharpMask)->Set(0, 0.0f);
        document.SetWidth(2 * kImageWidth, kUnitPixels);
        document.SetSizeMode(kSizeModeWidthDrives);
        return true;
    }

    void Update(std::uint32_t type) {
        ViewUpdateHint hint(type);
        m_batch->UpdateAllViews(nullptr, &hint);
        PumpEvents();
    }

    // Starts a preview and waits until it has been shown and joined on the main thread.
    bool RunPreview() {
        m_navigator->GetPreview().StartPreviewNow();
        return m_navigator->GetPreview().IsPreviewRunning() && RunPreviewToItsEnd();
    }

    bool RunPreviewToItsEnd() {
        return PumpUntil(
            [this] {
                return m_navigator->GetPreview().GetPreviewState() == NavigatorPreview::kPreviewIdle &&
                       !m_navigator->GetPreview().IsPreviewReady();
            },
            kPreviewDeadline);
    }

    // What the canvas's client area shows on the screen once it has painted itself, the pointer resting on
    // the canvas, which opens no tool tip over it.
    wxImage CanvasOnScreen() {
        NavigatorCanvas* canvas = m_navigator->GetCanvas();
        EXPECT_TRUE(MovePointerTo(canvas, wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2)));
        EXPECT_TRUE(AwaitRepaint(canvas));
        return CaptureScreen(wxRect(canvas->ClientToScreen(wxPoint(0, 0)), canvas->GetClientSize()));
    }

    // Every canvas pixel against the source pixel that a 2x enlargement, centred, puts there: window pixel
    // -> output pixel from the window's top-left in the output -> source pixel by halving -> the original
    // image's pixel through the edit.
    void ExpectCanvasShows(const std::function<std::uint32_t(int, int)>& shownColour, int shownWidth, int shownHeight) {
        const wxImage screen = CanvasOnScreen();
        const int outputWidth = 2 * shownWidth, outputHeight = 2 * shownHeight;
        const int left = outputWidth / 2 - screen.GetWidth() / 2, top = outputHeight / 2 - screen.GetHeight() / 2;
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        int wrong = 0;
        for (int y = 0; y < screen.GetHeight(); ++y) {
            for (int x = 0; x < screen.GetWidth(); ++x) {
                // The theme rounds the sunken frame's corners over the client area's corner pixels.
                const int cornerX = std::min(x, screen.GetWidth() - 1 - x);
                const int cornerY = std::min(y, screen.GetHeight() - 1 - y);
                if (cornerX + cornerY < 4)
                    continue;
                const std::uint32_t expected = shownColour((left + x) / 2, (top + y) / 2);
                const std::uint32_t actual = static_cast<std::uint32_t>(screen.GetRed(x, y)) << 16 |
                                             static_cast<std::uint32_t>(screen.GetGreen(x, y)) << 8 |
                                             screen.GetBlue(x, y);
                if (actual != expected && wrong++ < 5)
                    ADD_FAILURE() << "canvas " << x << "," << y << ": " << std::hex << actual << " not " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // A left drag on the canvas from one client point to another, in steps, each seen by the canvas.
    [[nodiscard]] bool DragOnCanvas(wxPoint from, wxPoint to) {
        NavigatorCanvas* canvas = m_navigator->GetCanvas();
        if (!MovePointerTo(canvas, from) || !PressLeftButton())
            return false;
        bool moved = true;
        for (int step = 1; step <= 4 && moved; ++step)
            moved = MovePointerTo(canvas, from + (to - from) * step / 4);
        // Released in any case, so that no later test starts with the button down.
        return ReleaseLeftButton() && moved;
    }

    std::filesystem::path m_folder;
    PromptBatchAdapter m_prompt;
    std::unique_ptr<TestBatch> m_batch;
    std::unique_ptr<ImageDoc> m_document;
    wxFrame* m_frame = nullptr;
    NavigatorView* m_navigator = nullptr;
};

TEST_F(NavigatorViewTest, EveryCanvasPixelIsTheSourcePixelTheMappingNames) {
    ASSERT_TRUE(m_navigator->GetPreview().IsReady());
    ASSERT_TRUE(RunPreview());
    ExpectCanvasShows(PositionColour, kImageWidth, kImageHeight);

    // Turned clockwise: the shown pixel (i, j) is the original's (j, height - 1 - i).
    m_navigator->RotateRight();
    ASSERT_TRUE(RunPreview());
    ExpectCanvasShows([](int i, int j) { return PositionColour(j, kImageHeight - 1 - i); }, kImageHeight, kImageWidth);

    // Then mirrored left to right: the original's (j, i).
    m_navigator->FlipHorizontal();
    ASSERT_TRUE(RunPreview());
    ExpectCanvasShows([](int i, int j) { return PositionColour(j, i); }, kImageHeight, kImageWidth);
}

TEST_F(NavigatorViewTest, ThePaletteFollowsTheImageAndTheSelection) {
    NavigatorToolPalette* palette = m_navigator->GetToolPalette();
    EXPECT_TRUE(palette->GetNavigationButton()->GetValue());
    EXPECT_FALSE(palette->GetSelectionButton()->GetValue());
    EXPECT_TRUE(palette->GetRotateRightButton()->IsEnabled());
    EXPECT_FALSE(palette->GetCropButton()->IsEnabled());

    ClickAt(palette->GetSelectionButton(), 5, 5);
    ASSERT_TRUE(PumpUntil([this] { return m_navigator->GetTool() == NavigatorView::kSelectionTool; }));
    EXPECT_FALSE(palette->GetNavigationButton()->GetValue());
    ClickAt(palette->GetSelectionButton(), 5, 5);  // the pressed tool stays pressed
    PumpEvents();
    EXPECT_TRUE(palette->GetSelectionButton()->GetValue());
    EXPECT_EQ(m_navigator->GetTool(), NavigatorView::kSelectionTool);

    ASSERT_TRUE(DragOnCanvas(wxPoint(20, 20), wxPoint(80, 60)));
    EXPECT_TRUE(palette->GetCropButton()->IsEnabled());

    // No image selected: nothing to edit.
    m_batch->SetPendingImage(nullptr, false);
    Update(kHintEverything);
    EXPECT_FALSE(m_navigator->GetPreview().IsReady());
    EXPECT_FALSE(palette->GetRotateRightButton()->IsEnabled());
    EXPECT_FALSE(palette->GetCropButton()->IsEnabled());
    EXPECT_FALSE(m_navigator->GetPanel()->IsEnabled());
}

TEST_F(NavigatorViewTest, ASpanShowsItsRectangleInTheStatusAndCrops) {
    const LogRecorder log(wxLOG_Status);
    m_navigator->SelectSelectionTool();
    const wxPoint from(30, 25), to(101, 70);
    const wxSize canvas = m_navigator->GetCanvas()->GetClientSize();
    const IntPoint anchor = SourcePixelAt(m_navigator->GetPreview(), from.x, from.y, canvas.x, canvas.y);
    const IntPoint end = SourcePixelAt(m_navigator->GetPreview(), to.x, to.y, canvas.x, canvas.y);
    ASSERT_TRUE(DragOnCanvas(from, to));

    const PixelRect selection = m_navigator->GetSelection();
    const IntRect expected(anchor.x, anchor.y, end.x - anchor.x + 1, end.y - anchor.y + 1);
    EXPECT_EQ(SelectionPixels(selection), expected);
    EXPECT_EQ(SelectionPixels(m_document->GetSelection()), expected) << "stored in the document on release";
    const std::vector<std::string> status = log.MessagesAt(wxLOG_Status);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(
        status.back(),
        wxString::Format("X:%d, Y:%d  (%dx%d)", expected.x, expected.y, expected.width, expected.height).utf8_string());
    ASSERT_TRUE(RunPreview());
    SaveScreenshot(m_frame, "navigator_selection");

    ClickAt(m_navigator->GetToolPalette()->GetCropButton(), 5, 5);
    ASSERT_TRUE(PumpUntil([this, expected] {
        return m_navigator->GetPreview().GetSourceSize() ==
               NavigatorSize{static_cast<std::uint32_t>(expected.width), static_cast<std::uint32_t>(expected.height)};
    }));
    const ImageHandle cropped = m_document->GetTransformedImage();
    EXPECT_EQ(cropped.GetRaster()->GetPixel32(0, 0) & 0xFFFFFFu, PositionColour(expected.x, expected.y));
    EXPECT_FALSE(m_navigator->HasSelection());
    // A click without movement clears a selection.
    ASSERT_TRUE(DragOnCanvas(wxPoint(40, 40), wxPoint(41, 42)));
    EXPECT_FALSE(m_navigator->GetSelection().IsValid());
}

TEST_F(NavigatorViewTest, TheSpaceBarGivesTheHandInSelectionMode) {
    m_navigator->SelectSelectionTool();
    ASSERT_TRUE(FocusWindow(m_navigator->GetCanvas()));
    const FloatPoint centre = m_navigator->GetPreview().GetCentre(kSpaceOutput);
    ASSERT_TRUE(PressKey(WXK_SPACE));
    const bool dragged = DragOnCanvas(wxPoint(120, 90), wxPoint(60, 50));
    ASSERT_TRUE(ReleaseKey(WXK_SPACE));
    ASSERT_TRUE(dragged);
    EXPECT_FALSE(m_navigator->GetSelection().IsValid()) << "the drag moved the view instead";
    EXPECT_NEAR(m_navigator->GetPreview().GetCentre(kSpaceOutput).x, centre.x + 60, 1);
    EXPECT_NEAR(m_navigator->GetPreview().GetCentre(kSpaceOutput).y, centre.y + 40, 1);

    ASSERT_TRUE(DragOnCanvas(wxPoint(60, 50), wxPoint(120, 90)));
    EXPECT_TRUE(m_navigator->GetSelection().IsValid()) << "the selection tool is back";
}

TEST_F(NavigatorViewTest, AOnePixelResizeBothWaysKeepsTheWindowSize) {
    NavigatorCanvas* canvas = m_navigator->GetCanvas();
    const NavigatorSize before = m_navigator->GetPreview().GetWindowSize();
    canvas->SetClientSize(static_cast<int>(before.width) + 1, static_cast<int>(before.height) + 1);
    PumpEvents();
    EXPECT_EQ(m_navigator->GetPreview().GetWindowSize(), before);
    canvas->SetClientSize(static_cast<int>(before.width) - 20, static_cast<int>(before.height) + 1);
    // The toolkit tells the canvas of its new size at its next layout.
    EXPECT_TRUE(PumpUntil([this, before] {
        return m_navigator->GetPreview().GetWindowSize() == NavigatorSize{before.width - 20, before.height + 1};
    }));
}

TEST_F(NavigatorViewTest, ASaveSuspendsThePreviewAndAsksForAFreshOneAfterwards) {
    PreviewSuspension::SetPreview(m_navigator);
    m_navigator->GetPreview().StartPreviewNow();
    EXPECT_NE(m_navigator->GetPreview().GetPreviewState(), NavigatorPreview::kPreviewIdle);
    {
        const PreviewSuspension saving;
        EXPECT_EQ(m_navigator->GetPreview().GetPreviewState(), NavigatorPreview::kPreviewIdle);
        m_navigator->GetPreview().StartPreviewNow();
        m_navigator->GetPreview().OnTimer();
        EXPECT_EQ(m_navigator->GetPreview().GetPreviewState(), NavigatorPreview::kPreviewIdle);
    }
    // The view was told that its preview is out of date: the timer starts one after the quiet period.
    EXPECT_TRUE(PumpUntil([this] {
        m_navigator->GetPreview().OnTimer();
        return m_navigator->GetPreview().GetPreviewState() != NavigatorPreview::kPreviewIdle;
    }));
    EXPECT_TRUE(RunPreviewToItsEnd());
    PreviewSuspension::SetPreview(nullptr);
}

// Whether the navigator held an image each time the busy cursor was shown: as an edit makes its new image.
class ShownAtBusyCursor : public BusyCursorPresenter {
public:
    explicit ShownAtBusyCursor(const NavigatorView& navigator) : m_navigator(navigator) {}
    void Begin() override { held.push_back(m_navigator.GetPreview().GetSource().IsOk()); }
    void End() override {}

    std::vector<bool> held;

private:
    const NavigatorView& m_navigator;
};

// The image shown is let go before an edit makes its new one, so that the two are never held together.
TEST_F(NavigatorViewTest, AnEditMakesItsImageWithoutTheOldOneShownBesideIt) {
    m_navigator->RotateRight();
    ASSERT_TRUE(m_navigator->GetPreview().GetSource().IsOk());
    ShownAtBusyCursor atBuild(*m_navigator);
    SetBusyCursorPresenter(&atBuild);
    m_navigator->RotateRight();
    SetBusyCursorPresenter(nullptr);
    ASSERT_FALSE(atBuild.held.empty());
    EXPECT_EQ(std::count(atBuild.held.begin(), atBuild.held.end(), true), 0);
    EXPECT_EQ(m_navigator->GetPreview().GetSourceSize().width, static_cast<std::uint32_t>(kImageWidth));
    EXPECT_TRUE(RunPreview());
}

TEST_F(NavigatorViewTest, TheZoomChoiceOffersFiveLevelsAndZooms) {
    NavigatorZoomChoice* choice = m_navigator->GetZoomChoice();
    ASSERT_EQ(choice->GetCount(), 5u);
    EXPECT_EQ(choice->GetStringSelection(), "100%");
    choice->SetSelection(2);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(2);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(m_navigator->GetPreview().GetZoom(), 2.0);
}

// The share of a horizontal scroll bar that its slider covers on the screen, read along the bar's middle
// row: the longest run of pixels darker than halfway between the row's lightest and darkest.
double DrawnSliderShare(wxScrollBar* bar) {
    const wxSize size = bar->GetClientSize();
    const wxImage row = CaptureScreen(wxRect(bar->ClientToScreen(wxPoint(0, size.y / 2)), wxSize(size.x, 1)));
    if (!row.IsOk() || size.x <= 0)
        return 0.0;
    std::vector<int> light;
    for (int x = 0; x < size.x; ++x)
        light.push_back(row.GetRed(x, 0) + row.GetGreen(x, 0) + row.GetBlue(x, 0));
    const auto [darkest, lightest] = std::minmax_element(light.begin(), light.end());
    const int threshold = (*darkest + *lightest) / 2;
    int longest = 0;
    int run = 0;
    for (const int value : light) {
        run = value < threshold ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / size.x;
}

// The slider shows each new zoom at once, without waiting for the next move of the view.
TEST_F(NavigatorViewTest, TheScrollBarFollowsEveryZoomAtOnce) {
    auto* bar = FindWindow<NavigatorScrollBar>(m_frame, [](NavigatorScrollBar* found) { return !found->IsVertical(); });
    ASSERT_NE(bar, nullptr);
    for (const double zoom : {2.0, 1.0, 3.0, 1.0}) {
        m_navigator->GetPreview().SetZoom(zoom);
        const double share = static_cast<double>(bar->GetThumbSize()) / bar->GetRange();
        double drawn = 0.0;
        EXPECT_TRUE(PumpUntil([bar, share, &drawn] {
            drawn = DrawnSliderShare(bar);
            return std::abs(drawn - share) < 0.2 * share;
        })) << "zoom "
            << zoom << ": the slider covers " << drawn << " of the bar, not " << share;
    }
}

}  // namespace
