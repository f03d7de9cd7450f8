#include "app/ui/batch/batch_run.h"

#include <optional>

#include "app/core/batch/batch_settings.h"
#include "app/core/navigator/preview_suspension.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/batch/global_batch_settings_dialog.h"
#include "app/ui/save/save_dialog.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/translate.h"

void StartBatchRun(BatchDoc& batch, wxWindow* parent) {
    // An image open beside the batch is no entry: the user says whether it joins the run, as when rows are
    // selected or the batch is closed, rather than see the run go without it.
    if (!batch.ConfirmPendingImage())
        return;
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
    // The dialog lifts the suspension when its last entry has ended, so that the preview computes again while
    // the results are read; leaving here lifts it on every other way out.
    std::optional<PreviewSuspension> suspension(std::in_place);
    ApplyBatchOutputSettings(batch, settings);
    RunBatchDialog(parent, batch, [&suspension] { suspension.reset(); });
}
