#include "app/core/navigator/navigator_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/core/navigator/canvas_picture.h"
#include "app/core/navigator/preview_suspension.h"
#include "documents/preview_resizer.h"
#include "tests/app_core/navigator/navigator_test_support.h"

namespace {

constexpr std::uint32_t kTimerMs = 300;

// A navigator over a 400 x 200 image shown 1:1 in a 100 x 50 window; no document, so a preview is the
// quick rendering alone.
class PreviewStateTest : public testing::Test {
protected:
    void SetUp() override {
        m_navigator.SetWindowSize(100, 50);
        m_navigator.SetSource(PositionImage(400, 200), -1, -1, true, true);
    }

    // Ticks of the 300 ms timer until a preview starts; how many it took (0: none within 20).
    int TicksUntilStart() {
        const int before = m_navigator.workersMade;
        for (int tick = 1; tick <= 20; ++tick) {
            m_navigator.Tick(kTimerMs);
            if (m_navigator.workersMade != before)
                return tick;
        }
        return 0;
    }

    TestNavigator m_navigator;
};

TEST_F(PreviewStateTest, AStalePreviewStartsOnTheThirdTickAfterTheNotingOne) {
    EXPECT_EQ(TicksUntilStart(), 4);
    EXPECT_TRUE(m_navigator.IsPreviewRunning());
    // A change while the quiet period runs starts it again.
    m_navigator.SetCentre(0.4, -1);
    EXPECT_FALSE(m_navigator.IsPreviewRunning());
    m_navigator.Tick(kTimerMs);
    m_navigator.Tick(kTimerMs);
    m_navigator.SetCentre(0.45, -1);
    EXPECT_EQ(TicksUntilStart(), 4);
}

TEST_F(PreviewStateTest, NothingStartsWithAutoPreviewOffOrWhileSuspended) {
    m_navigator.SetAutoPreview(false);
    EXPECT_EQ(TicksUntilStart(), 0);
    m_navigator.SetAutoPreview(true);
    m_navigator.SetCentre(0.3, -1);
    {
        const PreviewSuspension saving;
        EXPECT_EQ(TicksUntilStart(), 0);
        m_navigator.StartPreviewNow();
        EXPECT_EQ(m_navigator.workersMade, 0);
    }
    // The stale preview waited for the end of the suspension.
    EXPECT_EQ(TicksUntilStart(), 4);
}

TEST_F(PreviewStateTest, AStopLeavesIdleAndNotReady) {
    m_navigator.StartPreviewNow();
    ASSERT_EQ(m_navigator.GetPreviewState(), NavigatorPreview::kPreviewRunning);
    m_navigator.SetZoom(2.0);  // stops: the thread sees the stop request
    EXPECT_EQ(m_navigator.GetPreviewState(), NavigatorPreview::kPreviewIdle);
    EXPECT_FALSE(m_navigator.IsPreviewReady());
    EXPECT_EQ(m_navigator.postedPreview.load(), 0u);
    EXPECT_EQ(m_navigator.GetLastRowsShown().height, -1);
}

// Clearing (a batch with nothing selected) keeps the zoom the user chose, which the zoom choice goes on showing:
// the next image is shown at it, centred.
TEST_F(PreviewStateTest, ClearingKeepsTheChosenZoomForTheNextImage) {
    m_navigator.SetZoom(0.5);
    m_navigator.SetCentre(0.2, 0.3);
    m_navigator.Clear();
    EXPECT_FALSE(m_navigator.IsReady());
    EXPECT_EQ(m_navigator.GetZoom(), 0.5);
    m_navigator.SetSource(PositionImage(2000, 1500), -1, -1, false, true);
    EXPECT_EQ(m_navigator.GetZoom(), 0.5);
    EXPECT_EQ(m_navigator.GetCentre(kSpaceFraction).x, 0.5f);
    EXPECT_EQ(m_navigator.GetCentre(kSpaceFraction).y, 0.5f);
    EXPECT_EQ(m_navigator.GetVisibleRect(kSpaceOutput).width, 200.0f);
}

TEST_F(PreviewStateTest, AFinishedPreviewIsShownAndJoinedOnTheMainThread) {
    m_navigator.StartPreviewNow();
    const int shows = m_navigator.zoomedShows;
    m_navigator.SteppedPreview()->Step();
    EXPECT_EQ(m_navigator.GetPreviewState(), NavigatorPreview::kPreviewDone);
    EXPECT_TRUE(m_navigator.IsPreviewReady());
    EXPECT_EQ(m_navigator.zoomedShows, shows) << "the preview thread never draws";
    const std::uint32_t number = m_navigator.postedPreview.load();
    m_navigator.OnPreviewFinished(number - 1);  // an older preview's word is dropped
    EXPECT_TRUE(m_navigator.IsPreviewReady());
    m_navigator.OnPreviewFinished(number);
    EXPECT_EQ(m_navigator.zoomedShows, shows + 1);
    EXPECT_EQ(m_navigator.GetPreviewState(), NavigatorPreview::kPreviewIdle);
    EXPECT_FALSE(m_navigator.IsPreviewReady());
    m_navigator.OnPreviewFinished(number);  // and so is a repeated one
    EXPECT_EQ(m_navigator.zoomedShows, shows + 1);

    // Without the word, the next tick shows and joins it.
    m_navigator.StartPreviewNow();
    m_navigator.SteppedPreview()->Step();
    m_navigator.Tick(kTimerMs);
    EXPECT_EQ(m_navigator.zoomedShows, shows + 2);
    EXPECT_FALSE(m_navigator.IsPreviewReady());
}

TEST_F(PreviewStateTest, TheTargetIsKeptWhileRegionsFitAndNotEightTimesSmaller) {
    struct Step {
        std::uint32_t windowWidth;
        bool reallocated;  // the display shares the target's rows: its stride tells the target's width
    };
    // Regions are the window's width, or a pixel more where the edges fall between pixels.
    const Step steps[] = {{100, true}, {200, true}, {120, false}, {26, false}, {20, true}, {100, true}};
    std::ptrdiff_t stride = 0;
    for (const Step& step : steps) {
        m_navigator.SetWindowSize(step.windowWidth, 50);
        m_navigator.StartPreviewNow();
        const Raster& display = m_navigator.GetPreviewDisplay();
        EXPECT_NEAR(display.Width(), step.windowWidth, 1);
        EXPECT_EQ(display.Stride(), step.reallocated ? 4 * display.Width() : stride) << step.windowWidth;
        stride = display.Stride();
        m_navigator.StopPreview();
    }
}

TEST_F(PreviewStateTest, AThreadThatCannotBeMadeLeavesNothingBehind) {
    TestNavigator failing(TestNavigator::Worker::kNone);
    failing.SetWindowSize(100, 50);
    ImageDoc doc;
    failing.document = &doc;
    failing.SetSource(PositionImage(40, 20), -1, -1, true, true);
    failing.StartPreviewNow();
    EXPECT_EQ(failing.workersMade, 1);
    EXPECT_EQ(failing.GetPreviewState(), NavigatorPreview::kPreviewIdle);
    EXPECT_EQ(failing.GetPreviewJob(), nullptr);
    EXPECT_EQ(failing.gauge.shown, 1);
    EXPECT_EQ(failing.gauge.hidden, 1);
}

// Suspensions reach the navigator through the interface the application points at it.
class RecordingPreview : public PreviewSuspension::Preview {
public:
    void StopPreview() override { ++stops; }
    void RefreshPreview() override { ++refreshes; }
    int stops = 0;
    int refreshes = 0;
};

TEST(PreviewSuspension, NestedOnesStopOnceAndTheOutermostEndRefreshes) {
    RecordingPreview preview;
    PreviewSuspension::SetPreview(&preview);
    {
        const PreviewSuspension outer;
        EXPECT_TRUE(IsPreviewSuspended());
        { const PreviewSuspension inner; }
        EXPECT_TRUE(IsPreviewSuspended());
        EXPECT_EQ(preview.refreshes, 0);
    }
    EXPECT_FALSE(IsPreviewSuspended());
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(preview.refreshes, 1);
    PreviewSuspension::SetPreview(nullptr);
}

// A save suspends the preview inside its caller's suspension: the preview waits for the outermost.
TEST_F(PreviewStateTest, NoPreviewStartsUntilTheOutermostSuspensionEnds) {
    {
        const PreviewSuspension outer;
        { const PreviewSuspension inner; }
        EXPECT_EQ(TicksUntilStart(), 0);
        m_navigator.StartPreviewNow();
        EXPECT_EQ(m_navigator.workersMade, 0);
    }
    EXPECT_EQ(TicksUntilStart(), 4);
}

TEST(NavigatorThread, RunsAtTheLowestPriority) {
    int nice = -100;
    auto thread = NavigatorThread::Start([&nice] { nice = CurrentThreadNiceValue(); });
    ASSERT_NE(thread, nullptr);
    thread->Join();
    EXPECT_EQ(nice, 19);
    EXPECT_NE(CurrentThreadNiceValue(), 19) << "the calling thread keeps its own";
}

// Previews of real documents by a real method.
class DocumentPreviewTest : public NavigatorDocumentTest {
protected:
    // The navigator shows the document's transformed image with the document's output size.
    void Show(TestNavigator& navigator, ImageDoc& doc) {
        std::uint32_t width = 0, height = 0;
        doc.GetOutputPixelSize(width, height);
        navigator.document = &doc;
        navigator.SetSource(doc.GetTransformedImage(), static_cast<std::int32_t>(width),
                            static_cast<std::int32_t>(height), false, true);
    }
};

TEST_F(DocumentPreviewTest, NearestNeighbourTwiceShowsEachSourcePixelTwice) {
    auto doc = MakeDocument(80, 60, 0, 160);
    TurnOffSharpening(*doc);
    TestNavigator navigator;
    navigator.SetWindowSize(70, 50);
    Show(navigator, *doc);
    navigator.SetCentre(0.3, 0.6);
    navigator.StartPreviewNow();
    navigator.SteppedPreview()->Step();
    ASSERT_TRUE(navigator.IsPreviewReady());
    navigator.OnPreviewFinished(navigator.postedPreview.load());
    // Written apart from the navigator: window pixel -> output pixel by the centre -> source pixel by halving.
    const double left = 0.3 * 160 - 35, top = 0.6 * 120 - 25;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 70; ++x) {
            const int sx = static_cast<int>(left + x) / 2, sy = static_cast<int>(top + y) / 2;
            ASSERT_EQ(navigator.GetZoomedBuffer().GetPixel32(x, y) & 0xFFFFFFu, PositionColour(sx, sy))
                << x << "," << y;
        }
    }
}

TEST_F(DocumentPreviewTest, RowsAreShownOnlyAsFarAsTheJobHasWrittenThem) {
    auto doc = MakeDocument(80, 60, 0, 160);
    TestNavigator navigator;
    navigator.SetWindowSize(70, 50);
    Show(navigator, *doc);
    navigator.StartPreviewNow();
    const Raster before(navigator.GetZoomedBuffer(), true);
    navigator.ShowPreviewRows(30);  // progress says 30, nothing is written yet
    EXPECT_EQ(navigator.GetLastRowsShown().height, 0);
    EXPECT_EQ(navigator.GetZoomedBuffer().GetPixel(10, 10), before.GetPixel(10, 10));
}

TEST_F(DocumentPreviewTest, APreviewRunsToItsEndWhileTheMainThreadDoesNothing) {
    auto doc = MakeDocument(300, 200, 8, 600);
    TestNavigator navigator(TestNavigator::Worker::kThread);
    navigator.SetWindowSize(200, 150);
    Show(navigator, *doc);
    navigator.StartPreviewNow();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!navigator.IsPreviewReady() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(navigator.IsPreviewReady());
    EXPECT_EQ(navigator.GetPreviewJob()->GetRowsWritten(), 150u);
    navigator.OnPreviewFinished(navigator.postedPreview.load());
    EXPECT_EQ(navigator.GetPreviewState(), NavigatorPreview::kPreviewIdle);
    EXPECT_EQ(navigator.gauge.hidden, 1);
}

TEST_F(DocumentPreviewTest, TheProgressLineMovesDownWithTheRowsAndGoesWhenDone) {
    auto doc = MakeDocument(300, 200, 9, 1200);
    TestNavigator navigator(TestNavigator::Worker::kThread);
    navigator.SetWindowSize(400, 300);
    Show(navigator, *doc);
    navigator.StartPreviewNow();
    std::vector<std::int32_t> rows;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (navigator.IsPreviewRunning() && std::chrono::steady_clock::now() < deadline) {
        navigator.TickJob();
        if (ProgressLineRow(navigator) >= 0)
            rows.push_back(ProgressLineRow(navigator));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    ASSERT_TRUE(navigator.WaitForPreviewEnd());
    EXPECT_EQ(ProgressLineRow(navigator), -1);
}

// Under ThreadSanitizer: the main thread keeps changing what the preview thread computes from.
TEST_F(DocumentPreviewTest, ARealPreviewSurvivesScrollsZoomsEditsAndANewDocument) {
    auto doc = MakeDocument(300, 200, 8, 600);
    TestNavigator navigator(TestNavigator::Worker::kThread);
    navigator.SetWindowSize(200, 150);
    Show(navigator, *doc);
    for (int round = 0; round < 24; ++round) {
        navigator.StartPreviewNow();
        for (int tick = 0; tick < round % 4; ++tick) {
            navigator.TickJob();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        switch (round % 4) {
            case 0: navigator.SetCentre(0.2 + 0.02 * round, -1); break;
            case 1: navigator.SetZoom(round % 8 == 1 ? 2.0 : 0.5); break;
            case 2:
                doc->ApplyFlipHorizontal();
                Show(navigator, *doc);
                break;
            default:
                doc = MakeDocument(120 + round, 90, round % 2 ? 9 : 8, 240);
                Show(navigator, *doc);
                break;
        }
    }
    navigator.StartPreviewNow();
    ASSERT_TRUE(navigator.WaitForPreviewEnd());
    EXPECT_FALSE(navigator.IsPreviewRunning());
}

}  // namespace
