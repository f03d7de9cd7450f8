// The real program, started in this process as a user starts it with a photo, timed from the outside of its
// window: the time to the window on the screen, to the end of the first preview, and from a change of the
// output size to the end of the preview that follows it (the quiet period included); then the peak memory.
// One line of figures on the standard output; bench/startup_times.py runs it under Xvfb and sums up.
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/navigator/navigator_view.h"
#include "app/ui/size/output_size_view.h"
#include "app/ui/widgets/number_field.h"
#include "documents/image_doc.h"
#include "documents/output_size.h"

namespace {

using Clock = std::chrono::steady_clock;

// The preview's gauge, watched on its way to the window's own.
class WatchedGauge : public PreviewProgressGauge {
public:
    explicit WatchedGauge(PreviewProgressGauge& shown) : m_shown(shown) {}
    void ShowProgress() override { m_shown.ShowProgress(); }
    void SetProgress(double fraction) override { m_shown.SetProgress(fraction); }
    void HideProgress() override {
        ++ended;
        m_shown.HideProgress();
    }
    int ended = 0;

private:
    PreviewProgressGauge& m_shown;
};

bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return true;
}

template <class T>
T* FindChild(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* below = FindChild<T>(child))
            return below;
    }
    return nullptr;
}

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    if (argc != 2) {
        fprintf(stderr, "usage: startup-probe PHOTO\n");
        return 2;
    }
    OrvaleApp::ChooseLanguage();
    wxApp::SetInstance(new OrvaleApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start the program\n");
        return 1;
    }
    OrvaleApp& app = wxGetApp();
    MainFrame& frame = *app.GetMainFrame();
    WatchedGauge gauge(frame);
    frame.GetNavigator()->SetProgressGauge(&gauge);
    int status = 0;
    if (!PumpUntil([&] { return frame.IsShownOnScreen(); }, std::chrono::seconds(60))) {
        status = 1;
    } else {
        const auto window = Clock::now();
        if (!PumpUntil([&] { return gauge.ended > 0 && !frame.GetNavigator()->GetPreview().IsPreviewRunning(); },
                       std::chrono::seconds(120))) {
            status = 1;
        } else {
            const auto preview = Clock::now();
            // A new width typed into the size panel's field.
            const int before = gauge.ended;
            const auto changed = Clock::now();
            FindChild<OutputSizePanel>(&frame)
                ->GetSlotField(kSlotWidth)
                ->SetValue(app.GetSelectedImageDoc()->GetSizeValue(kSlotWidth) * 2, true);
            if (!PumpUntil(
                    [&] { return gauge.ended > before && !frame.GetNavigator()->GetPreview().IsPreviewRunning(); },
                    std::chrono::seconds(120))) {
                status = 1;
            } else {
                const auto followed = Clock::now();
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                printf("window %.3f s, first preview %.3f s, preview after a size change %.3f s, peak memory %.1f MB\n",
                       Seconds(window - start), Seconds(preview - start), Seconds(followed - changed),
                       usage.ru_maxrss / 1024.0);
            }
        }
    }
    frame.Close(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    wxEntryCleanup();
    return status;
}
