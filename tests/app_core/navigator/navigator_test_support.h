// Shared by the navigator tests: an RGB image file written by hand, a fixture with the image formats and
// the ten resize methods registered, and a navigator whose clock, preview thread and document the test
// controls.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/navigator/navigator_preview.h"
#include "documents/image_doc.h"
#include "support/imagefiles/tga_file.h"

// Colours that tell every pixel of an image up to 256 x 256 apart.
inline std::uint32_t PositionColour(int x, int y) {
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x * 7 + y * 13) & 0xFF));
}
// An owned raster of format 21 in those colours.
ImageHandle PositionImage(int width, int height);

// A kernel method's document without the unsharp mask that the methods apply by default.
void TurnOffSharpening(ImageDoc& document);

class NavigatorDocumentTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A document over a PositionColour file of that size, with the method and an output of the given width.
    std::unique_ptr<ImageDoc> MakeDocument(int width, int height, std::int32_t methodIndex, double outputWidth);

    std::filesystem::path m_folder;
};

// The preview thread a test runs by hand: the body runs at the join (as a thread would have ended) or when
// the test steps it.
class SteppedWorker final : public PreviewWorker {
public:
    explicit SteppedWorker(std::function<void()> body) : m_body(std::move(body)) {}
    void Step() {
        if (!m_ran) {
            m_ran = true;
            m_body();
        }
    }
    void Join() override { Step(); }

private:
    std::function<void()> m_body;
    bool m_ran = false;
};

class RecordingGauge : public PreviewProgressGauge {
public:
    void ShowProgress() override { ++shown; }
    void SetProgress(double) override {}
    void HideProgress() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

class TestNavigator : public NavigatorPreview {
public:
    enum class Worker { kStepped, kThread, kNone };

    explicit TestNavigator(Worker worker = Worker::kStepped) : m_workerKind(worker) {}
    ~TestNavigator() override { StopPreview(); }

    std::uint32_t clockMs = 100000;
    ImageDoc* document = nullptr;
    int zoomedShows = 0;
    int navigationShows = 0;
    int workersMade = 0;
    RecordingGauge gauge;
    std::atomic<std::uint32_t> postedPreview{0};

    // The stepped worker of the running preview, or null.
    SteppedWorker* SteppedPreview() const { return m_stepped; }
    // One progress tick of the running job, as its timer would give on the main thread.
    void TickJob();
    // Ticks and delivers the thread's word of the end until the preview has been shown and joined.
    bool WaitForPreviewEnd();
    void Tick(std::uint32_t ms) {
        clockMs += ms;
        OnTimer();
    }

    using NavigatorPreview::GetPreviewJob;
    using NavigatorPreview::RenderZoomed;

protected:
    std::uint32_t GetTimeMs() override { return clockMs; }
    void ShowBuffer(const Raster&) override { ++navigationShows; }
    void ShowZoomedBuffer(const Raster&) override { ++zoomedShows; }
    std::unique_ptr<PreviewWorker> CreatePreviewWorker(std::function<void()> body) override;
    ImageDoc* GetPreviewDocument() override { return document; }
    ResizeJobPtr<PreviewResizer> CreatePreviewJob() override;
    void PostPreviewFinished(std::uint32_t number) override { postedPreview.store(number); }

private:
    Worker m_workerKind;
    SteppedWorker* m_stepped = nullptr;
};
