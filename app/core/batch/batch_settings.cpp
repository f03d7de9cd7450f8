/*
 * Checks and applies the batch's output settings. ParseOutputFolder turns the folder field into an
 * absolute, normalized folder. AcceptBatchSettings checks, in order, large-image support, the
 * folder name, its UTF-8 bytes and its existence, creates the folder on request, and then
 * remembers the accepted path. ApplyBatchOutputSettings copies the settings into the batch and
 * into each of its entries.
 */
#include "app/core/batch/batch_settings.h"

#include <wx/log.h>

#include "app/core/application/platform.h"
#include "app/core/batch/folder_path.h"
#include "app/core/prompt/message_boxes.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/open_failure_text.h"
#include "foundation/i18n/shown_file_name.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/settings_store.h"
#include "imagefiles/image_format_registry.h"

std::optional<wxFileName> ParseOutputFolder(const wxString& text) {
    wxString path = text;
    // Only "~" alone or followed by "/" is expanded; for example "~/out" becomes the home folder
    // followed by "/out".
    if (path == "~" || path.StartsWith("~/"))
        path = wxFileName::GetHomeDir() + path.Mid(1);
    if (path.empty() || !wxFileName(path).IsAbsolute())
        return std::nullopt;
    // DirName takes the whole text as a folder, so a last part such as "out" is a folder level and
    // not a file name; Normalize then resolves "." and "..".
    wxFileName folder = wxFileName::DirName(path);
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return folder;
}

wxString ProposeOutputFolder(const wxString& given, const SettingsStore* settings) {
    // A non-empty given folder is returned as it is, whether valid or not; it is checked only when
    // the dialog accepts.
    if (!given.empty())
        return given;
    wxString remembered;
    // One whose name is no UTF-8 (kept as its bytes) is refused when accepted, and is not offered.
    if (settings && settings->ReadString(kSettingBatchOutputDirLocation, remembered) && !remembered.empty() &&
        !HoldsKeptBytes(remembered))
        return remembered;
    return GetStandardFolderPath(kFolderDocuments).GetPathWithSep();
}

std::optional<wxString> AcceptBatchSettings(const BatchSettingsCheck& check, wxWindow* parent,
                                            SettingsStore* settings) {
    // The format is checked first, so a refused format is reported before any question about the
    // folder is asked.
    if (check.largeImages && !ImageFormatRegistry::SupportsLargeImages(check.format.utf8_str().data())) {
        wxLogError("%s", Translate("The selected output format does not support large images."));
        return std::nullopt;
    }
    const std::optional<wxFileName> folder = ParseOutputFolder(check.folderText);
    if (!folder) {
        wxLogError(Translate("'%s' is not a valid folder name."), check.folderText);
        return std::nullopt;
    }
    const wxString path = folder->GetPath();
    // Every output path goes to the file system as UTF-8: a folder of other bytes would fail every entry.
    if (const std::optional<std::string> bytes = NotUtf8NameBytes(path)) {
        wxLogError("%s", NotUtf8NameText(ShownFileName(*bytes)));
        return std::nullopt;
    }
    // Only a missing folder leads to the question; answering no keeps the dialog open without an
    // error.
    if (!folder->DirExists()) {
        const wxString question = wxString::Format(
            Translate("The folder '%s' doesn't exist.\rDo you want this folder to be created now?"), path);
        if (!AskYesNo(question, parent))
            return std::nullopt;
        if (!CreateFolderPath(*folder)) {
            wxLogError(Translate("Could not create folder '%s'."), path);
            return std::nullopt;
        }
    }
    // Written only after every check has passed, so a refused folder is never remembered.
    if (settings)
        settings->WriteString(kSettingBatchOutputDirLocation, path);
    return path;
}

BatchOutputSettings ReadBatchOutputSettings(const BatchDoc& batch) {
    return {batch.GetOutputFolder(), batch.GetCreateSubfolders(), batch.GetOutputFormat(), batch.GetFileExistsAction()};
}

bool BatchNeedsLargeImages(const BatchDoc& batch) {
    for (const ImageDoc* entry : batch.GetEntries()) {
        if (entry->IsOutputTooLarge())
            return true;
    }
    return false;
}

void ApplyBatchOutputSettings(BatchDoc& batch, const BatchOutputSettings& settings) {
    const BatchOutputSettings old = ReadBatchOutputSettings(batch);
    // Comparing first keeps a batch from being marked modified when the settings are confirmed
    // unchanged.
    if (old.folder != settings.folder || old.createSubfolders != settings.createSubfolders ||
        old.format != settings.format || old.fileExistsAction != settings.fileExistsAction) {
        batch.SetOutputFolder(settings.folder);
        batch.SetCreateSubfolders(settings.createSubfolders);
        batch.SetOutputFormat(settings.format);
        batch.SetFileExistsAction(settings.fileExistsAction);
        batch.Modify(true);
    }
    // The entries are updated even when nothing differed, so afterwards each entry holds the
    // batch's values.
    const wxFileName folder = wxFileName::DirName(settings.folder);
    for (ImageDoc* entry : batch.GetEntries()) {
        entry->SetOutputFolder(folder);
        entry->SetCreateSubfolders(settings.createSubfolders);
        entry->SetOutputFormat(settings.format);
        wxFileName output = entry->GetOutputFileName();
        // For example an output "photo.png" becomes "photo.jpg" with the format "jpg", and "photo"
        // with an empty format.
        if (settings.format.empty())
            output.ClearExt();
        else
            output.SetExt(settings.format);
        entry->SetOutputFileName(output);
        entry->SetFileExistsAction(settings.fileExistsAction);
    }
}
