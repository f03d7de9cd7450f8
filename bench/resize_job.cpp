// resize-job: runs one save job without the GUI, exactly as the save dialog does (the same document, job
// command line, writer and part-file protocol), so that it can be timed against other tools.
//
//   resize-job --out PATH [--exists skip|unique|overwrite] [--threads N] [--time] -- <job command line>
//   resize-job --help
//
// An existing output is left alone unless --exists says otherwise (skip is the default), and an output that
// is the input itself is never written. The output format follows the output file's extension; --threads sets
// how many threads the method computes with (0, the default, lets it choose). The arguments after "--" are the
// job command line's words, each passed on whole (README.md, "The job command line"); one holding a double
// quote, which a job line cannot carry, is refused. An input or output name that is no UTF-8 text, which the
// program cannot open or write, is named with its other bytes as "\ooo", as the window names it, and the job
// is not run. Exit status 0 on success and for a job in test mode that passes the job's checks (it writes
// nothing); otherwise the job's messages are printed and the status is 1 (2 for a usage error or an output
// extension that no format writes). A save under a unique name other than PATH prints the name it took. SIGINT and
// SIGTERM abort the job as the save dialog's Abort does, leaving no part file; the status is then 128 plus the signal's
// number. An output past the file-size limit (`ulimit -f`) fails as any failed write does, with the system's reason.
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "documents/headless_save.h"
#include "documents/job_options.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/base/file_size_limit.h"
#include "foundation/i18n/open_failure_text.h"
#include "foundation/i18n/shown_file_name.h"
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
    bool help = false;
    // Names of other bytes than UTF-8, as shown: the program opens and writes no such name (as the window,
    // which names such a file and leaves it), so the job is not run.
    wxString unreadableInput;
    wxString unwritableOutput;
};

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
        case kJobBadCrop: return "the crop (--crop) is not four numbers, or covers no part of the image";
        case kJobBadRotation: return "the rotation (--rotate) is not a multiple of 90 degrees";
        case kJobUnknownMethod: return "no method has the key given with -m";
        case kJobSizeOverdetermined: return "width, height, print width and print height are all given";
        case kJobWidthOverdetermined: return "width, print width and resolution are all given";
        case kJobHeightOverdetermined: return "height, print height and resolution are all given";
        case kJobSizeMissing: return "no size is given, or only one side without a resolution";
        default: return "it has an unknown option, lacks a value or lacks the input (-i)";
    }
}

void PrintUsage(std::FILE* to) {
    std::string methods;
    for (std::int32_t i = 0; i < GetMethodCount(); ++i)
        methods += std::string(i == 0 ? "" : ", ") + GetRegisteredMethod(i).GetKey().utf8_string();
    std::fprintf(to,
                 "usage: resize-job --out PATH [--exists skip|unique|overwrite] [--threads N] [--time] -- "
                 "<job command line>\n"
                 "       resize-job --help\n"
                 "An existing output is skipped unless --exists says otherwise. The job command line: -i INPUT, a "
                 "size\n(-w, -h, -printw, -printh, -res), --crop=\"x;y;w;h\", --fliphorz, --rotate=DEGREES, -m "
                 "METHOD,\n-s \"SETTINGS\", -test; README.md (\"The job command line\") describes each.\n"
                 "Methods (-m): %s\n",
                 methods.c_str());
}

// False, with the reason printed, for arguments the runner cannot take.
bool Refuse(const std::string& reason) {
    std::fprintf(stderr, "resize-job: %s (resize-job --help shows the usage)\n", reason.c_str());
    return false;
}

bool ParseRunnerOption(int argc, char** argv, int& i, RunnerOptions& options) {
    static const std::map<std::string, FileExistsAction> actions = {
        {"skip", kFileExistsSkip}, {"unique", kFileExistsUniqueName}, {"overwrite", kFileExistsOverwrite}};
    HeadlessSaveRequest& request = options.request;
    const std::string option = argv[i];
    if (option == "--help") {
        options.help = true;
        return true;
    }
    if (option == "--time") {
        options.printTime = true;
        return true;
    }
    if (option != "--out" && option != "--exists" && option != "--threads")
        return Refuse("unknown option \"" + option + "\"");
    if (i + 1 >= argc)
        return Refuse(option + " needs a value");
    const std::string value = argv[++i];
    if (option == "--out") {
        request.output = ShownFileName(value);
        if (!IsUtf8FileName(value))
            options.unwritableOutput = request.output;
    } else if (option == "--exists") {
        if (!actions.count(value))
            return Refuse("--exists takes skip, unique or overwrite, not \"" + value + "\"");
        request.existsAction = actions.at(value);
    } else if (!ParseThreads(value, request.threads)) {
        return Refuse("--threads takes a whole number from 0 to " + std::to_string(kMostThreads) + ", not \"" + value +
                      "\"");
    }
    return true;
}

bool IsInputOption(std::string_view word) { return word == "-i" || word == "--input"; }

bool ParseArguments(int argc, char** argv, RunnerOptions& options) {
    HeadlessSaveRequest& request = options.request;
    request.existsAction = kFileExistsSkip;
    int i = 1;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        if (!ParseRunnerOption(argc, argv, i, options))
            return false;
    }
    if (options.help)
        return true;
    for (++i; i < argc; ++i) {
        if (!IsUtf8FileName(argv[i])) {
            if (!IsInputOption(argv[i - 1]))
                return Refuse("the job command line's word \"" + ShownFileName(argv[i]).utf8_string() +
                              "\" is no UTF-8 text");
            options.unreadableInput = ShownFileName(argv[i]);
            continue;
        }
        const std::optional<wxString> word = QuoteJobArgument(wxString::FromUTF8(argv[i]));
        if (!word)
            return Refuse(std::string("the job command line cannot carry a double quote, as in \"") + argv[i] + "\"");
        request.jobLine += *word + " ";
    }
    if (request.output.empty())
        return Refuse("--out is missing");
    if (request.jobLine.empty())
        return Refuse("the job command line after \"--\" is missing");
    return true;
}

// Names the files whose names the program cannot carry to the file system, in the words of the program's own
// message; true when there were any.
bool RefuseUndecodedNames(const RunnerOptions& options) {
    if (!options.unreadableInput.empty())
        wxLogError("%s", NotUtf8NameText(options.unreadableInput));
    if (!options.unwritableOutput.empty())
        wxLogError("%s", NotUtf8NameText(options.unwritableOutput));
    wxLog::FlushActive();
    return !options.unreadableInput.empty() || !options.unwritableOutput.empty();
}

int RunJob(const RunnerOptions& options) {
    if (RefuseUndecodedNames(options))
        return 1;
    const wxString extension = wxFileName(options.request.output).GetExt();
    if (!ImageFormatRegistry::CreateWriterFor(extension.utf8_str())) {
        std::fprintf(stderr, "resize-job: no image format is written to files ending in \".%s\"\n",
                     extension.utf8_str().data());
        return 2;
    }
    HeadlessSaveRequest request = options.request;
    request.stop = &g_stop;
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
    // The job has logged its information block, and either that it wrote nothing or why the job would fail.
    if (outcome.testMode)
        return outcome.testPassed ? 0 : 1;
    // The job has said why, a skip too (the name it found taken).
    if (!outcome.saved) {
        std::fprintf(stderr, "resize-job: nothing was saved to %s\n", options.request.output.utf8_str().data());
        return 1;
    }
    // A unique name, chosen at the start or when the file was whole, is the file to look for.
    if (outcome.writtenPath != wxFileName(options.request.output).GetFullPath())
        std::printf("resize-job: %s was taken; saved as %s\n", options.request.output.utf8_str().data(),
                    outcome.writtenPath.utf8_str().data());
    if (options.printTime)
        std::printf("%lld ms\n", static_cast<long long>(outcome.elapsedMs));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    LetWritesPastTheFileSizeLimitFail();
    wxInitializer toolkit;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A reader's refusal ("Too many scans") says why the input did not open, as in the program's log.
    SetImageErrorHandler([](const char* text) { wxLogError("%s", wxString::FromUTF8(text)); });
    RegisterImageFormats();
    RegisterResizeMethods();
    RunnerOptions options;
    int status = 2;
    if (!ParseArguments(argc, argv, options)) {
        PrintUsage(stderr);
    } else if (options.help) {
        PrintUsage(stdout);
        status = 0;
    } else {
        StopOnSignals();
        status = RunJob(options);
    }
    DestroyMethodRegistry();
    ImageFormatRegistry::UnregisterAll();
    return status;
}
