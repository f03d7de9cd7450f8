// resize-job: runs one save job without the GUI, exactly as the save dialog does (the same document, job
// command line, writer and ".part" protocol), so that it can be timed against other tools.
//
//   resize-job --out PATH [--exists skip|unique|overwrite] [--time] -- <job command line>
//
// The output format follows the output file's extension. Exit status 0 on success; otherwise the job's
// messages are printed and the status is 1 (2 for a usage error).
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <wx/init.h>
#include <wx/log.h>

#include "documents/filter_doc.h"
#include "documents/job_options.h"
#include "documents/resize_save_base.h"
#include "engine/filter_registry.h"
#include "engine/method_registration.h"
#include "imagefiles/image_format_registry.h"

namespace {

struct RunnerOptions {
    wxString output;
    FileExistsAction existsAction = FileExistsOverwrite;
    bool printTime = false;
    wxString jobLine;
};

// Completion is reported on the worker; the runner waits for it.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

class RunnerJob final : public ResizeSaveBase {
public:
    explicit RunnerJob(Completion& completion) : ResizeSaveBase(nullptr, false), m_completion(completion) {}
    bool UsePreviewCache() override { return false; }

protected:
    void OnStarted() override {}
    bool OnProgress(double, double) override { return false; }
    void OnFinished() override {}
    void OnCompleted() override {
        std::lock_guard lock(m_completion.mutex);
        m_completion.finished = true;
        m_completion.done.notify_all();
    }

private:
    Completion& m_completion;
};

// Quotes an argument for the job line's parser when it holds a space.
wxString QuoteArgument(const wxString& argument) {
    return argument.Find(' ') == wxNOT_FOUND ? argument : "\"" + argument + "\"";
}

bool ParseArguments(int argc, char** argv, RunnerOptions& options) {
    const std::map<std::string, FileExistsAction> actions = {
        {"skip", FileExistsSkip}, {"unique", FileExistsUniqueName}, {"overwrite", FileExistsOverwrite}};
    int i = 1;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--out" && hasValue) {
            options.output = wxString::FromUTF8(argv[++i]);
        } else if (option == "--exists" && hasValue && actions.count(argv[i + 1])) {
            options.existsAction = actions.at(argv[++i]);
        } else if (option == "--time") {
            options.printTime = true;
        } else {
            return false;
        }
    }
    for (++i; i < argc; ++i)
        options.jobLine += QuoteArgument(wxString::FromUTF8(argv[i])) + " ";
    return !options.output.empty() && !options.jobLine.empty();
}

// Runs the save job on its worker and waits for it; answers its success.
bool RunSaveJob(FilterDoc& document, long& elapsedMs) {
    Completion completion;
    auto* job = new RunnerJob(completion);
    job->BeginProgress();
    job->Start(document, true);
    {
        std::unique_lock lock(completion.mutex);
        completion.done.wait(lock, [&completion] { return completion.finished; });
    }
    const bool succeeded = job->Succeeded();
    elapsedMs = static_cast<long>(job->GetElapsedMs());
    job->Destroy();
    return succeeded;
}

int RunJob(const RunnerOptions& options) {
    FilterDoc document;
    if (ApplyCommandLine(options.jobLine, document, wxPATH_UNIX) < 0) {
        wxLog::FlushActive();
        std::fprintf(stderr, "resize-job: the job command line was not accepted\n");
        return 1;
    }
    const wxFileName output(options.output);
    document.SetOutputFileName(output);
    document.SetOutputFormat(output.GetExt());
    document.SetFileExistsAction(options.existsAction);
    long elapsedMs = 0;
    const bool succeeded = RunSaveJob(document, elapsedMs);
    wxLog::FlushActive();
    if (options.printTime)
        std::printf("%ld ms\n", elapsedMs);
    return succeeded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: resize-job --out PATH [--exists skip|unique|overwrite] [--time] -- <job command line>\n");
        return 2;
    }
    wxInitializer toolkit;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    RegisterImageFormats();
    RegisterResizeMethods();
    const int status = RunJob(options);
    DestroyFilterRegistry();
    ImageFormatRegistry::UnregisterAll();
    return status;
}
