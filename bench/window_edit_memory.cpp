// window-edit-memory: the memory an image takes as the main window opens it, edits it and saves it resized,
// through the same document, edit commands and save job as the window. A view stands in for the navigator:
// it holds the image shown and lets it go when an edit is about to change it, as the navigator does. After
// each step the process's peak resident memory so far is printed, with the messages logged.
//
//   window-edit-memory INPUT OUTPUT [EDIT...] -- <job command line without -i>
//
// The edits, in order (two turns when none is given):
//   turn        Rotate Right
//   crop=WxH    Crop to W x H pixels in the middle of the image as shown, as the selection tool does
//   undo        Edit > Undo
//   reset       Reset Image
//   none        no edit: the image is saved as opened
//
// Make a large flat input with bench/flat_png.py; for example
//   window-edit-memory big.png o.png -- -w 64
//   window-edit-memory big.png o.png crop=300x300 undo reset -- -w 64
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/log.h>

#include "bench/program_registries.h"
#include "documents/image_doc.h"
#include "documents/job_options.h"
#include "documents/save_job.h"
#include "documents/view_update_hint.h"

namespace {

// The process's peak resident memory so far, in MB, from the kernel's own count.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The batch that owns the window's image.
class Owner : public wxDocument {
public:
    void OnChangedViewList() override {}
};

// The navigator's part: the image shown, let go while an edit changes it.
class ShownImage : public wxView {
public:
    explicit ShownImage(ImageDoc& document) : m_document(document) {}
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override {
        const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
        if (update && (update->type & kHintImageChanging)) {
            m_shown = ImageHandle();
            return;
        }
        m_shown = m_document.GetTransformedImage();
    }
    void Show() { m_shown = m_document.GetTransformedImage(); }

private:
    ImageDoc& m_document;
    ImageHandle m_shown;
};

// The save dialog's job without its dialog: run on its worker while the caller waits.
class WindowSave final : public SaveJob {
public:
    WindowSave() : SaveJob(nullptr, false) {}
    bool UsePreviewCache() override { return false; }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_finished; });
    }

protected:
    bool IsCancelled() override { return false; }
    void OnStarted() override {}
    bool OnProgress(double, double) override { return false; }
    void OnFinished() override {}
    void OnCompleted() override {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_done.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
};

void Report(const char* step, bool done) {
    std::printf("%-22s %-8s peak %8.0f MB\n", step, done ? "done" : "refused", PeakResidentMb());
    std::fflush(stdout);
}

// Runs one edit and reports whether it was made; false when it is no edit of this tool's.
bool Edit(ImageDoc& document, const std::string& edit) {
    const float rotation = document.GetRotation();
    const float cropWidth = document.GetCrop().width;
    unsigned width = 0;
    unsigned height = 0;
    bool made = true;
    if (edit == "turn") {
        document.SubmitRotateRight(nullptr);
        made = document.GetRotation() != rotation;
    } else if (std::sscanf(edit.c_str(), "crop=%ux%u", &width, &height) == 2) {
        const ImageHandle shown = document.GetTransformedImage();
        const double x = (shown.GetWidth() - static_cast<double>(width)) / 2;
        const double y = (shown.GetHeight() - static_cast<double>(height)) / 2;
        document.SubmitCrop(PixelRect(FloatRect(x, y, width, height)));
        made = document.GetCrop().width != cropWidth;
    } else if (edit == "undo") {
        made = document.GetCommandProcessor()->Undo();
    } else if (edit == "reset") {
        document.SubmitResetImage();
        made = document.GetRotation() == 0 && document.GetCrop().width == 1 && document.GetCrop().height == 1;
    } else if (edit != "none") {
        return false;
    }
    Report(edit.c_str(), made && document.GetTransformedImage().IsOk());
    return true;
}

// The steps, each reported; the window's objects go before the registries.
int Run(int argc, char** argv) {
    int dashes = 3;
    while (dashes < argc && std::strcmp(argv[dashes], "--") != 0)
        ++dashes;
    if (dashes >= argc) {
        std::fprintf(stderr,
                     "usage: window-edit-memory INPUT OUTPUT [EDIT...] -- <job command line without -i>\n"
                     "  EDIT: turn, crop=WxH, undo, reset or none (two turns when none is given)\n");
        return 2;
    }
    std::vector<std::string> edits(argv + 3, argv + dashes);
    if (edits.empty())
        edits = {"turn", "turn"};
    wxLog::SetActiveTarget(new wxLogStderr);
    wxString jobLine = "-i " + QuoteJobArgument(wxString::FromUTF8(argv[1])).value_or("");
    for (int i = dashes + 1; i < argc; ++i)
        jobLine += " " + QuoteJobArgument(wxString::FromUTF8(argv[i])).value_or("");

    Owner owner;
    ImageDoc document;
    if (ApplyCommandLine(jobLine, document, wxPATH_UNIX) < 0)
        return 2;
    // The window shows its image in colour with alpha, whatever the file holds.
    document.SetLoadPixelType(kPixelFormatRGB32);
    document.SetOwner(&owner);
    // Goes before the document and its owner, leaving the owner's list of views as it goes.
    const auto view = std::make_unique<ShownImage>(document);
    view->SetDocument(&owner);
    view->Show();
    Report("open", document.GetTransformedImage().IsOk());

    for (const std::string& edit : edits) {
        if (!Edit(document, edit)) {
            std::fprintf(stderr, "unknown edit '%s'\n", edit.c_str());
            return 2;
        }
    }

    document.SetOutputFileName(wxFileName(wxString::FromUTF8(argv[2])));
    document.SetOutputFormat(wxFileName(wxString::FromUTF8(argv[2])).GetExt());
    document.SetFileExistsAction(kFileExistsOverwrite);
    const auto save = MakeResizeJob<WindowSave>();
    save->BeginProgress();
    save->Start(document, true);
    save->Wait();
    Report("Resize and Save As", save->Succeeded());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ProgramRegistries registries;
    return Run(argc, argv);
}
