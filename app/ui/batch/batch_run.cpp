#include "app/ui/batch/batch_run.h"

#include "app/core/batch/batch_settings.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/batch/global_batch_settings_dialog.h"
#include "app/ui/save/save_dialog.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/translate.h"

namespace {

// Lifts the suspension on every way out; the save dialog may have lifted it already.
class SuspendedPreview {
public:
    explicit SuspendedPreview(const PreviewSuspension& suspension) : m_suspension(suspension) {
        if (m_suspension.suspend)
            m_suspension.suspend();
    }
    ~SuspendedPreview() {
        if (m_suspension.lift)
            m_suspension.lift();
    }
    SuspendedPreview(const SuspendedPreview&) = delete;
    SuspendedPreview& operator=(const SuspendedPreview&) = delete;

private:
    const PreviewSuspension& m_suspension;
};

}  // namespace

void StartBatchRun(BatchDoc& batch, wxWindow* parent, const PreviewSuspension& suspension) {
    BatchOutputSettings settings = ReadBatchOutputSettings(batch);
    std::uint8_t action = settings.fileExistsAction;
    if (!GlobalBatchSettingsDialog::Run(settings.folder, settings.createSubfolders, settings.format, action,
                                        BatchNeedsLargeImages(batch)))
        return;
    settings.fileExistsAction = static_cast<FileExistsAction>(action);
    if (!ParseOutputFolder(settings.folder)) {
        GetPrompt().ShowMessage({wxString::Format(Translate("'%s' is not a valid folder name."), settings.folder),
                                 "Message", wxOK | wxCENTRE, parent});
        return;
    }
    const SuspendedPreview suspended(suspension);
    ApplyBatchOutputSettings(batch, settings);
    RunBatchDialog(parent, batch, suspension.lift);
}
