// Opening a large batch file, showing its rows and closing it again, as "Open Batch..." and the end of the
// program do: every entry is registered with the document manager when it is loaded and let go when the batch
// and the manager go. Reported per phase: load (reading the file and each input's header), show (the texts of
// every list row) and close (the batch, then the manager). Each must grow in proportion to the entries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <wx/init.h>

#include "app/core/batch/batch_row_texts.h"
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

// A folder of distinct inputs and a batch file with one entry for each.
fs::path MakeBatch(long entries, const std::string& methodKey) {
    const fs::path folder = fs::temp_directory_path() / "orvale-batch-load-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream batch(folder / "large.ovb");
    batch << "Version=1.1\nPathFormat=unix\n[Items]\n";
    for (long i = 0; i < entries; ++i) {
        const fs::path input = folder / ("image" + std::to_string(i) + ".tga");
        WriteTinyTga(input);
        batch << "[Items/Item" << i << "]\nCmd=-i \"" << input.string() << "\" -w 50% -m " << methodKey << " -s \"\"\n";
    }
    batch << "[Settings]\nOutput Folder=" << (folder / "out").string() << "\nOutput Format=png\n";
    return folder;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadShowAndCloseBatch(benchmark::State& state) {
    wxInitializer toolkit;
    RegisterImageFormats();
    for (auto& method : CreateKernelMethods())
        RegisterMethod(std::move(method));
    const long entries = state.range(0);
    const fs::path folder = MakeBatch(entries, CreateMethod(-1)->GetKey().utf8_string());
    const wxString path = wxString::FromUTF8((folder / "large.ovb").string());
    NoQuestions prompt;
    for (auto _ : state) {
        auto manager = std::make_unique<DocManager>();
        auto batch = std::make_unique<BatchDoc>(nullptr, prompt);
        auto start = std::chrono::steady_clock::now();
        if (!batch->LoadBatch(path) || batch->GetEntryCount() != entries) {
            state.SkipWithError("the batch did not load whole");
            break;
        }
        state.counters["load_ms"] = MillisecondsSince(start);

        start = std::chrono::steady_clock::now();
        std::size_t characters = 0;
        for (const ImageDoc* entry : batch->GetEntries())
            characters += GetInputSizeText(*entry).length() + GetResizeInfoText(*entry).length() +
                          GetMethodText(*entry).length() + GetOutputSizeText(*entry).length();
        benchmark::DoNotOptimize(characters);
        state.counters["show_ms"] = MillisecondsSince(start);

        start = std::chrono::steady_clock::now();
        batch.reset();
        manager.reset();
        state.counters["close_ms"] = MillisecondsSince(start);
    }
    fs::remove_all(folder);
    DestroyMethodRegistry();
    ImageFormatRegistry::UnregisterAll();
}
BENCHMARK(BM_LoadShowAndCloseBatch)->Arg(10000)->Arg(40000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
