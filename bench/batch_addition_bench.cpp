// Adding a folder of 20 000 small images to a batch, as "Add Folder..." does: the scan, then each file's
// header. Reported: the longest gap between two progress calls (where the progress window gives the event
// loop its turn), which must stay well under the 100 ms the window needs to stay responsive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
#include <wx/init.h>

#include "app/core/batch/folder_scan.h"
#include "app/core/batch/image_additions.h"
#include "bench/batch_bench_support.h"
#include "documents/batch_doc.h"
#include "documents/batch_prompt.h"
#include "documents/doc_manager.h"
#include "engine/kernel_methods.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "imagefiles/image_format_registry.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFileCount = 20000;

fs::path MakeFolder() {
    const fs::path folder = fs::temp_directory_path() / "orvale-batch-addition-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < kFileCount; ++i)
        WriteTinyTga(folder / ("image" + std::to_string(i) + ".tga"));
    return folder;
}

// Times the gaps between consecutive progress calls.
class GapMeter {
public:
    bool Tick() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last > longest) {
            longest = now - last;
            longestAt = calls;
        }
        last = now;
        ++calls;
        return true;
    }
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    long calls = 0;
    long longestAt = 0;  // the call that ended the longest gap
};

void BM_AddFolderOf20000Files(benchmark::State& state) {
    wxInitializer toolkit;
    RegisterImageFormats();
    for (auto& method : CreateKernelMethods())
        RegisterMethod(std::move(method));
    const fs::path folder = MakeFolder();
    const std::unique_ptr<ResizeMethod> method = CreateMethod(-1);
    NoQuestions prompt;
    for (auto _ : state) {
        auto manager = std::make_unique<DocManager>();
        auto batch = std::make_unique<BatchDoc>(nullptr, prompt);
        GapMeter meter;
        const FolderScan scan =
            ScanFolder(wxString::FromUTF8(folder.string()), false, [&meter] { return meter.Tick(); });
        ImageAdditionList list;
        const int added =
            AddImageFiles(*batch, scan.files, *method, list, [&meter](const wxString&) { return meter.Tick(); });
        state.counters["files_added"] = added;
        state.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(meter.longest).count();
        state.counters["progress_calls"] = static_cast<double>(meter.calls);
        state.counters["longest_gap_at_call"] = static_cast<double>(meter.longestAt);
        // Letting go of the documents is not part of adding (batch_load_bench times it).
        state.PauseTiming();
        batch.reset();
        manager.reset();
        state.ResumeTiming();
    }
    fs::remove_all(folder);
    DestroyMethodRegistry();
    ImageFormatRegistry::UnregisterAll();
}
BENCHMARK(BM_AddFolderOf20000Files)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
