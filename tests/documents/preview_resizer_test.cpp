#include "documents/preview_resizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "documents/image_doc.h"
#include "imagefiles/image_memory_limit.h"
#include "support/documents/document_test_support.h"
#include "tests/documents/resize_job_test_support.h"

namespace {

class RecordingNavigator : public PreviewRowsView {
public:
    void ShowPreviewRows(std::uint32_t rows) override { shownRows.push_back(rows); }
    std::vector<std::uint32_t> shownRows;
};

class RecordingGauge : public PreviewProgressGauge {
public:
    void ShowProgress() override { ++shown; }
    void SetProgress(double progress) override { values.push_back(progress); }
    void HideProgress() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
    std::vector<double> values;
};

// Opens the progress answer to the test.
class TestPreviewJob final : public PreviewResizer {
public:
    using PreviewResizer::OnProgress;
    using PreviewResizer::PreviewResizer;
};

class PreviewResizerTest : public DocumentTest {
protected:
    ResizeJobPtr<TestPreviewJob> MakeJob() {
        return MakeResizeJob<TestPreviewJob>(m_navigator, &m_gauge, nullptr, false);
    }

    // Renders the whole 8 x 6 input of the document into the display; answers the job's success.
    bool Render(ImageDoc& doc, const ImageHandle& display, std::int32_t stopRequest) {
        std::atomic<std::int32_t> stop{stopRequest};
        auto job = MakeJob();
        job->BeginProgress();
        job->SetTargetRows(6);
        job->SetStopRequest(&stop);
        job->SetImages(ImageHandle(), display);
        job->SetRegion(FloatRect(0, 0, 8, 6), IntRect(0, 0, 8, 6));
        job->Start(doc, false);
        const bool succeeded = job->Succeeded();
        return succeeded;
    }

    RecordingNavigator m_navigator;
    RecordingGauge m_gauge;
};

TEST_F(PreviewResizerTest, ProgressIsShownAfterTwentyFourRowsOrEverySecondTick) {
    auto job = MakeJob();
    job->BeginProgress();
    EXPECT_EQ(m_gauge.shown, 1);
    job->SetTargetRows(480);  // 24 rows: 0.05
    EXPECT_TRUE(job->IsProgressDue(0.01));  // the first update always shows
    EXPECT_FALSE(job->OnProgress(0.1, 0.1));
    EXPECT_EQ(m_gauge.values, std::vector<double>{0.1});
    EXPECT_EQ(m_navigator.shownRows, std::vector<std::uint32_t>{48});
    EXPECT_FALSE(job->IsProgressDue(0.05));
    EXPECT_TRUE(job->IsProgressDue(0.06));
    job->OnProgress(0.12, 0.12);  // skipped once
    EXPECT_EQ(m_gauge.values.size(), 1u);
    job->OnProgress(0.13, 0.13);  // the second tick shows anyway
    EXPECT_EQ(m_gauge.values.size(), 2u);
    EXPECT_EQ(m_navigator.shownRows.size(), 1u);  // 0.03 of pass progress is no redraw
    job->OnProgress(0.3, 0.3);
    EXPECT_EQ(m_navigator.shownRows.back(), 144u);
    job.reset();
    EXPECT_EQ(m_gauge.hidden, 1);
}

TEST_F(PreviewResizerTest, StopRequestStopsTheJob) {
    auto job = MakeJob();
    std::atomic<std::int32_t> stop{1};
    job->SetStopRequest(&stop);
    EXPECT_TRUE(job->OnProgress(0.5, 0.5));
    EXPECT_TRUE(job->PollAbort());
}

TEST_F(PreviewResizerTest, RendersIntoTheDisplayRaster) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 8, 6), SourceKind::kFile));
    doc.SetMethodByIndex(0);
    struct Case {
        std::int32_t stop;
        bool succeeds;
    };
    // The stopped run comes first: the finished one leaves its rows in the preview cache.
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        ImageHandle display(std::make_unique<Raster>(8, 6, kPixelFormatRGB32));
        EXPECT_EQ(Render(doc, display, c.stop), c.succeeds);
        // Rows 16 grey levels apart land in their own places (the default method sharpens a little).
        if (c.succeeds) {
            for (int y = 0; y < 6; ++y)
                EXPECT_NEAR(display.GetRow(y)[4 * 3 + 1], PositionValue(3, y), 4) << "row " << y;
        }
    }
}

// The navigator hands over the image it shows, which is the document's transformed image already: the job
// reads it instead of making the document copy crop and turn the whole input again.
TEST_F(PreviewResizerTest, ReadsTheImageShownAndCountsTheRowsItFinished) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 8, 6), SourceKind::kFile));
    doc.SetMethodByIndex(0);
    auto shown = std::make_unique<Raster>(8, 6, kPixelFormatRGB32);
    shown->DrawRect(0, 0, 8, 6, 0xFF102030u, kDrawFill);
    const ImageHandle source(std::move(shown));
    const ImageHandle display(std::make_unique<Raster>(8, 6, kPixelFormatRGB32));
    std::atomic<std::int32_t> stop{0};
    auto job = MakeJob();
    job->BeginProgress();
    EXPECT_EQ(job->GetRowsWritten(), 0u);
    job->SetTargetRows(6);
    job->SetStopRequest(&stop);
    job->SetImages(source, display);
    job->SetRegion(FloatRect(0, 0, 8, 6), IntRect(0, 0, 8, 6));
    job->Start(doc, false);
    EXPECT_TRUE(job->Succeeded());
    EXPECT_EQ(job->GetRowsWritten(), 6u);
    job.reset();
    EXPECT_EQ(display.GetRaster()->GetPixel32(5, 4) & 0xFFFFFFu, 0x102030u);
}

TEST_F(PreviewResizerTest, RunThatEndsShortOrFailsIsNoFinishedPreview) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 8, 6), SourceKind::kFile));
    for (const bool reportsFailure : {false, true}) {
        SCOPED_TRACE(reportsFailure);
        doc.SetMethodByIndex(RegisterShortRunMethod(reportsFailure ? ShortRunMethod::kEveryRow : 3, reportsFailure));
        EXPECT_FALSE(Render(doc, ImageHandle(std::make_unique<Raster>(8, 6, kPixelFormatRGB32)), 0));
    }
}

// A preview whose rows cannot fit in the image memory limit does not start; the source itself fits.
TEST_F(PreviewResizerTest, ARegionWhoseRowsCannotFitIsNotRendered) {
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", 8, 6), SourceKind::kFile));
    doc.SetMethodByIndex(0);
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    const auto renderWide = [&] {
        ImageHandle display(std::make_unique<Raster>(4000, 2, kPixelFormatRGB32));
        auto job = MakeJob();
        job->BeginProgress();
        job->SetTargetRows(2);
        job->SetImages(ImageHandle(), display);
        job->SetRegion(FloatRect(0, 0, 8, 6), IntRect(0, 0, 4000, 2));
        job->Start(doc, false);
        const bool succeeded = job->Succeeded();
        return succeeded;
    };
    SetImageMemoryLimit(4000);
    const LogRecorder log;
    EXPECT_FALSE(renderWide());
    EXPECT_EQ(log.CountContaining("Out of memory (allocating "), 1u);
    SetImageMemoryLimit(oldLimit);
    EXPECT_TRUE(renderWide());
}

}  // namespace
