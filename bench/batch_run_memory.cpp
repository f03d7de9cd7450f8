// batch-run-memory: the memory a batch save takes, entry by entry, run as the save dialog runs it (the same
// batch document, save run and jobs, each on its worker), optionally with an image open in the window beside
// it. As each entry's job ends, the process's peak resident memory so far and what it holds now are printed,
// and once more when the run is over.
//
//   batch-run-memory [--window IMAGE] OUTFOLDER INPUT... -- <job command line without -i>
//
// Make large flat inputs with bench/flat_png.py; for example
//   batch-run-memory out a.png b.png c.png -- -w 64
//   batch-run-memory --window w.png out a.png b.png c.png -- -w 64
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>

#include "app/core/save/save_run.h"
#include "bench/batch_bench_support.h"
#include "bench/program_registries.h"
#include "documents/batch_doc.h"
#include "documents/doc_manager.h"
#include "documents/job_options.h"

namespace {

// The process's resident memory in MB, from the kernel's own count: its peak so far (VmHWM) or now (VmRSS).
double ResidentMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0;
}

void Report(const std::string& step) {
    std::printf("%-14s peak %8.0f MB   held %8.0f MB\n", step.c_str(), ResidentMb("VmHWM:"), ResidentMb("VmRSS:"));
    std::fflush(stdout);
}

// The dialog without its widgets.
class NoDisplay final : public SaveRunDisplay {
public:
    void RepaintNow() override {}
    void SetElapsedText(const wxString&) override {}
    void SetEstimateText(const wxString&) override {}
    void SetGauge(int) override {}
    void SetTotalLabel(const wxString&) override {}
    void SetTotalElapsedText(const wxString&) override {}
    void SetTotalGauge(int) override {}
    void ShowPaused(bool) override {}
    void ShowFinished() override {}
    void ShowSingleJobEnd() override {}
    void CloseForPrint() override {}
};

// The dialog's event queue: each job's end, posted by its worker.
class FinishedPosts {
public:
    void Post() {
        std::lock_guard lock(m_mutex);
        ++m_posted;
        m_posts.notify_all();
    }
    void WaitNext() {
        std::unique_lock lock(m_mutex);
        m_posts.wait(lock, [this] { return m_posted > m_taken; });
        ++m_taken;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posts;
    int m_posted = 0;
    int m_taken = 0;
};

int Run(int argc, char** argv) {
    int first = 1;
    std::string window;
    if (argc > 2 && std::strcmp(argv[1], "--window") == 0) {
        window = argv[2];
        first = 3;
    }
    int dashes = first + 1;
    while (dashes < argc && std::strcmp(argv[dashes], "--") != 0)
        ++dashes;
    if (dashes >= argc || dashes - first < 2) {
        std::fprintf(stderr,
                     "usage: batch-run-memory [--window IMAGE] OUTFOLDER INPUT... -- <job command line "
                     "without -i>\n");
        return 2;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    wxString options;
    for (int i = dashes + 1; i < argc; ++i)
        options += " " + QuoteJobArgument(wxString::FromUTF8(argv[i])).value_or("");
    const wxString outFolder = wxString::FromUTF8(argv[first]);

    DocManager manager;
    NoQuestions prompt;
    BatchDoc batch(nullptr, prompt);
    for (int i = first + 1; i < dashes; ++i) {
        const wxString input = wxString::FromUTF8(argv[i]);
        ImageDoc* entry = manager.CreateImageDoc(&batch);
        if (ApplyCommandLine("-i " + QuoteJobArgument(input).value_or("") + options, *entry, wxPATH_UNIX) < 0 ||
            !entry->SetInputFile(input, SourceKind::kFile))
            return 2;
        const wxFileName output(outFolder, wxFileName(input).GetName() + "-out.png");
        entry->SetOutputFolder(wxFileName::DirName(outFolder));
        entry->SetOutputFileName(output);
        entry->SetOutputFormat("png");
        entry->SetFileExistsAction(kFileExistsOverwrite);
        // In as the window adds its image to the batch.
        batch.SetPendingImage(entry, false);
        batch.AddPendingImage();
    }
    if (!window.empty()) {
        // The window's image, decoded as the window shows it.
        const ImageDoc* shown = batch.OpenPendingImage(wxString::FromUTF8(window), [](ImageDoc&) {});
        Report(shown ? "window open" : "window failed");
    }

    NoDisplay display;
    FinishedPosts posts;
    SaveRunOptions runOptions;
    runOptions.tickTimer = false;
    runOptions.postFinished = [&posts] { posts.Post(); };
    SaveRun run(batch, display, runOptions);
    run.StartNextJob();
    while (!run.IsOver()) {
        posts.WaitNext();
        Report("entry " + std::to_string(run.EntryNumber()));
        run.OnJobFinished();
    }
    Report("run over");
    return run.Result() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const ProgramRegistries registries;
    return Run(argc, argv);
}
