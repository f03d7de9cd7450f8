// resize-job: runs one save job without the GUI, exactly as the save dialog does (the same document, job
// command line, writer and ".part" protocol), so that it can be timed against other tools.
//
//   resize-job --out PATH [--exists skip|unique|overwrite] [--threads N] [--time] -- <job command line>
//
// An existing output is left alone unless --exists says otherwise (skip is the default), and an output that
// is the input itself is never written. The output format follows the output file's extension; --threads sets how many
// threads the method computes with (0, the default, lets it choose). Exit status 0 on success; otherwise the job's
// messages are printed and the status is 1 (2 for a usage error or an output extension that no format writes). SIGINT
// and SIGTERM abort the job as the save dialog's Abort does, leaving no ".part" file; the status is then 128 plus the
// signal's number.
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "documents/headless_save.h"
#include "documents/job_options.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_report.h"

namespace {

// Set by SIGINT and SIGTERM; the job polls it. Lock-free, so that a signal handler may set it.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
volatile std::sig_atomic_t g_signal = 0;

extern "C" void StopJob(int signal) {
    g_signal = signal;
    g_stop.store(true);
}

void StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = StopJob;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

// Far more threads than any machine has processors; a larger count is taken for a typing error.
constexpr unsigned kMostThreads = 1024;

struct RunnerOptions {
    HeadlessSaveRequest request;
    bool printTime = false;
};

// Quotes an argument for the job line's parser when it holds a space.
wxString QuoteArgument(const wxString& argument) {
    return argument.Find(' ') == wxNOT_FOUND ? argument : "\"" + argument + "\"";
}

// A whole count from 0 to kMostThreads, and nothing else.
bool ParseThreads(std::string_view text, unsigned& threads) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > kMostThreads)
        return false;
    threads = value;
    return true;
}

// Why the job line was refused, from its result code.
const char* JobLineProblem(int result) {
    switch (result) {
        case kJobBadWidth: return "the width (-w) is not a size";
        case kJobBadHeight: return "the height (-h) is not a size";
        case kJobBadPrintWidth: return "the print width (-printw) is not a length";
        case kJobBadPrintHeight: return "the print height (-printh) is not a length";
        case kJobBadResolution: return "the resolution (-res) is not a resolution";
        case kJobBadCrop: return "the crop (--crop) is not four numbers";
        case kJobUnknownMethod: return "no method has the key given with -m";
        case kJobSizeOverdetermined: return "width, height, print width and print height are all given";
        case kJobWidthOverdetermined: return "width, print width and resolution are all given";
        case kJobHeightOverdetermined: return "height, print height and resolution are all given";
        case kJobSizeMissing: return "no size is given, or only one side without a resolution";
        default: return "it has an unknown option, lacks a value or lacks the input (-i)";
    }
}

bool ParseArguments(int argc, char** argv, RunnerOptions& options) {
    const std::map<std::string, FileExistsAction> actions = {
        {"skip", kFileExistsSkip}, {"unique", kFileExistsUniqueName}, {"overwrite", kFileExistsOverwrite}};
    HeadlessSaveRequest& request = options.request;
    request.existsAction = kFileExistsSkip;
    int i = 1;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--out" && hasValue) {
            request.output = wxString::FromUTF8(argv[++i]);
        } else if (option == "--exists" && hasValue && actions.count(argv[i + 1])) {
            request.existsAction = actions.at(argv[++i]);
        } else if (option == "--threads" && hasValue && ParseThreads(argv[i + 1], request.threads)) {
            ++i;
        } else if (option == "--time") {
            options.printTime = true;
        } else {
            return false;
        }
    }
    for (++i; i < argc; ++i)
        request.jobLine += QuoteArgument(wxString::FromUTF8(argv[i])) + " ";
    return !request.output.empty() && !request.jobLine.empty();
}

int RunJob(const RunnerOptions& options) {
    const wxString extension = wxFileName(options.request.output).GetExt();
    if (!ImageFormatRegistry::CreateWriterFor(extension.utf8_str())) {
        std::fprintf(stderr, "resize-job: no image format is written to files ending in \".%s\"\n",
                     extension.utf8_str().data());
        return 2;
    }
    HeadlessSaveRequest request = options.request;
    request.stop = &g_stop;
    const bool skipsExisting = request.existsAction == kFileExistsSkip && wxFileName::Exists(request.output);
    const HeadlessSaveOutcome outcome = RunHeadlessSave(request);
    wxLog::FlushActive();
    if (outcome.stopped && !outcome.saved) {
        std::fprintf(stderr, "resize-job: stopped by signal %d; nothing was saved to %s\n", static_cast<int>(g_signal),
                     options.request.output.utf8_str().data());
        return 128 + g_signal;
    }
    if (!outcome.jobLineAccepted) {
        std::fprintf(stderr, "resize-job: the job command line was not accepted: %s\n",
                     JobLineProblem(outcome.jobLineResult));
        return 1;
    }
    // A skipped save has no message of its own.
    if (!outcome.saved) {
        std::fprintf(stderr, "resize-job: nothing was saved to %s%s\n", options.request.output.utf8_str().data(),
                     skipsExisting ? " (it exists, and --exists is skip)" : "");
        return 1;
    }
    if (options.printTime)
        std::printf("%lld ms\n", static_cast<long long>(outcome.elapsedMs));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: resize-job --out PATH [--exists skip|unique|overwrite] [--threads N] [--time] -- "
                     "<job command line>\n(an existing output is skipped unless --exists says otherwise)\n");
        return 2;
    }
    wxInitializer toolkit;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A reader's refusal ("Too many scans") says why the input did not open, as in the program's log.
    SetImageErrorHandler([](const char* text) { wxLogError("%s", wxString::FromUTF8(text)); });
    RegisterImageFormats();
    RegisterResizeMethods();
    StopOnSignals();
    const int status = RunJob(options);
    DestroyMethodRegistry();
    ImageFormatRegistry::UnregisterAll();
    return status;
}
