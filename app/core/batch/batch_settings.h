// The checks of the batch settings dialog before a batch runs: the format must hold large outputs when
// some entry needs it, and the output folder must be a full folder name that exists (a missing one is
// created on request). The accepted folder is remembered as "BatchOutputDirLocation".
#pragma once

#include <optional>
#include <wx/filename.h>
#include <wx/string.h>

#include "documents/image_doc.h"

class BatchDoc;
class SettingsStore;
class wxWindow;

// The folder a text names: a leading "~" is the home folder; an empty or otherwise relative text names
// none (it would write into whatever the working folder is).
std::optional<wxFileName> ParseOutputFolder(const wxString& text);

// The folder the dialog proposes: the given one; when empty the remembered one, unless its name is no UTF-8,
// else the documents folder (with a closing separator).
wxString ProposeOutputFolder(const wxString& given, const SettingsStore* settings);

struct BatchSettingsCheck {
    bool largeImages = false;  // some entry's output is over what ordinary formats hold
    wxString format;  // the chosen output format's extension
    wxString folderText;  // the folder field
};

// Refusals are logged as errors (a folder whose name is no UTF-8 as resize-job refuses such a name), the creation
// question is asked through the prompt (parent the dialog). On success the folder's full path (without a closing
// separator), which is also stored in settings (when given); otherwise none and the dialog stays open.
std::optional<wxString> AcceptBatchSettings(const BatchSettingsCheck& check, wxWindow* parent, SettingsStore* settings);

// The output settings of a whole batch.
struct BatchOutputSettings {
    wxString folder;
    bool createSubfolders = false;
    wxString format;  // an extension; empty: each input's own format
    FileExistsAction fileExistsAction = kFileExistsSkip;
};
BatchOutputSettings ReadBatchOutputSettings(const BatchDoc& batch);
// Some entry's output is over what ordinary formats hold.
bool BatchNeedsLargeImages(const BatchDoc& batch);
// The values that differ are stored in the batch (marked modified when any did); every entry gets the
// folder, the sub-folder flag, the format (as its output's extension too) and the file-exists action.
void ApplyBatchOutputSettings(BatchDoc& batch, const BatchOutputSettings& settings);
