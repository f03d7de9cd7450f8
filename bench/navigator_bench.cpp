// The navigator's preview as the user feels it: a 6000 x 4000 source enlarged 2x, seen through a 1000 x 700
// window at 100% and 200%, with Lanczos and Corvane, on the preview thread, with the main thread ticking
// the job's progress every 250 ms and the navigator's timer every 300 ms as the windows do. Figures (ms):
//   first_rows   a scroll, then the preview started at once, until the first rows reach the zoomed view
//   whole        ... until the whole preview is shown (both medians of 10 scrolls)
//   whole_quiet  a scroll, then the timer's quiet period, until the whole preview is shown (median of 3)
//   longest_stop the longest the main thread waited for a running preview to stop, over 100 scrolls
// each for the plain source and for one turned right and cropped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "app/core/navigator/navigator_preview.h"
#include "bench/resize_bench_support.h"
#include "documents/image_doc.h"
#include "documents/preview_resizer.h"
#include "imagefiles/image_format_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSourceWidth = 6000;
constexpr int kSourceHeight = 4000;
constexpr std::uint32_t kWindowWidth = 1000;
constexpr std::uint32_t kWindowHeight = 700;
constexpr auto kJobTick = std::chrono::milliseconds(250);
constexpr auto kNavigatorTick = std::chrono::milliseconds(300);
constexpr int kScrolls = 100;
constexpr int kPreviews = 10;
constexpr int kQuietPreviews = 3;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A 24-bit TGA with a pattern that gives the methods something to do, written once.
const std::filesystem::path& SourceFile() {
    static const std::filesystem::path path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "orvale-navigator-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("no temporary folder");
        const std::filesystem::path file = std::filesystem::path(folder) / "source.tga";
        std::vector<std::uint8_t> row(3 * kSourceWidth);
        std::ofstream out(file, std::ios::binary);
        const std::uint8_t header[18] = {0,
                                         0,
                                         2,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         kSourceWidth & 0xFF,
                                         kSourceWidth >> 8,
                                         kSourceHeight & 0xFF,
                                         kSourceHeight >> 8,
                                         24,
                                         0x20};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        for (int y = 0; y < kSourceHeight; ++y) {
            for (int x = 0; x < kSourceWidth; ++x) {
                row[3 * x] = static_cast<std::uint8_t>(x ^ y);
                row[3 * x + 1] = static_cast<std::uint8_t>((x * 3) ^ (y >> 2));
                row[3 * x + 2] = static_cast<std::uint8_t>((x >> 3) + (y >> 3));
            }
            out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
        }
        return file;
    }();
    return path;
}

class BenchNavigator final : public NavigatorPreview {
public:
    explicit BenchNavigator(ImageDoc& document) : m_document(document) {}
    ~BenchNavigator() override { StopPreview(); }

    // The main thread's part while a preview runs: job ticks every 250 ms, the end shown when it comes.
    // Answers the time until rows first reached the zoomed view, and the time until the whole was shown.
    std::pair<double, double> WaitForPreview(Clock::time_point start) {
        double firstRows = -1;
        auto nextTick = Clock::now() + kJobTick;
        while (GetPreviewState() == kPreviewRunning || IsPreviewReady()) {
            if (IsPreviewReady()) {
                OnPreviewFinished(m_posted.load());
                break;
            }
            if (Clock::now() >= nextTick) {
                nextTick += kJobTick;
                if (PreviewResizer* job = GetPreviewJob())
                    job->Tick();
                if (firstRows < 0 && GetLastRowsShown().height > 0)
                    firstRows = MsSince(start);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double whole = MsSince(start);
        return {firstRows < 0 ? whole : firstRows, whole};
    }

protected:
    std::uint32_t GetTimeMs() override {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }
    ImageDoc* GetPreviewDocument() override { return &m_document; }
    ResizeJobPtr<PreviewResizer> CreatePreviewJob() override {
        return MakeResizeJob<PreviewResizer>(*this, nullptr, nullptr, false);
    }
    void PostPreviewFinished(std::uint32_t number) override { m_posted.store(number); }

private:
    ImageDoc& m_document;
    std::atomic<std::uint32_t> m_posted{0};
};

// method: 8 Lanczos, 9 Corvane. zoom in percent. edited: turned right and cropped to its middle.
void BM_NavigatorPreview(benchmark::State& state) {
    RegisterMethodsOnce();
    if (ImageFormatRegistry::GetCount() == 0)
        RegisterImageFormats();
    ImageDoc document;
    document.SetLoadPixelType(kPixelFormatRGB32);
    document.SetInputFile(wxString::FromUTF8(SourceFile().string()), SourceKind::kFile);
    document.SetMethodByIndex(static_cast<std::int32_t>(state.range(0)));
    if (state.range(2)) {
        document.SetRotation(90);
        document.SetCrop(RelativeRect(FloatRect(0.1, 0.1, 0.8, 0.8)));
    }
    const ImageHandle shown = document.GetTransformedImage();
    if (!shown.IsOk()) {
        state.SkipWithError("the source did not load");
        return;
    }
    document.SetWidth(2.0 * shown.GetWidth(), kUnitPixels);
    document.SetSizeMode(kSizeModeWidthDrives);
    std::uint32_t outputWidth = 0, outputHeight = 0;
    document.GetOutputPixelSize(outputWidth, outputHeight);

    BenchNavigator navigator(document);
    navigator.SetWindowSize(kWindowWidth, kWindowHeight);
    navigator.SetSource(shown, static_cast<std::int32_t>(outputWidth), static_cast<std::int32_t>(outputHeight), true,
                        true);
    navigator.SetZoom(static_cast<double>(state.range(1)) / 100.0);
    // Places of their own for every run, so that repetitions do not replay the preview cache.
    static std::uint32_t seed = 7;
    std::mt19937 random(seed++);
    std::uniform_real_distribution<double> place(0.1, 0.9);
    std::uniform_int_distribution<int> runFor(0, 200);

    for (auto _ : state) {
        std::vector<double> firstRows, whole, wholeQuiet;
        for (int preview = 0; preview < kPreviews; ++preview) {
            navigator.SetCentre(place(random), place(random));
            const auto scrolled = Clock::now();
            navigator.StartPreviewNow();
            const auto [first, all] = navigator.WaitForPreview(scrolled);
            firstRows.push_back(first);
            whole.push_back(all);
        }
        // The timer's way: stale after the scroll, started after the quiet period.
        for (int preview = 0; preview < kQuietPreviews; ++preview) {
            navigator.SetCentre(place(random), place(random));
            const auto quietStart = Clock::now();
            for (navigator.OnTimer(); navigator.GetPreviewState() == NavigatorPreview::kPreviewIdle;
                 navigator.OnTimer())
                std::this_thread::sleep_for(kNavigatorTick);
            wholeQuiet.push_back(navigator.WaitForPreview(quietStart).second);
        }

        double longestStop = 0;
        for (int scroll = 0; scroll < kScrolls; ++scroll) {
            navigator.StartPreviewNow();
            std::this_thread::sleep_for(std::chrono::milliseconds(runFor(random)));
            const auto stopping = Clock::now();
            navigator.StopPreview();
            longestStop = std::max(longestStop, MsSince(stopping));
            navigator.SetCentre(place(random), place(random));
        }
        state.counters["first_rows"] = Median(firstRows);
        state.counters["whole"] = Median(whole);
        state.counters["whole_quiet"] = Median(wholeQuiet);
        state.counters["longest_stop"] = longestStop;
    }
}

BENCHMARK(BM_NavigatorPreview)
    ->ArgNames({"method", "zoom", "edited"})
    ->ArgsProduct({{8, 9}, {100, 200}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
