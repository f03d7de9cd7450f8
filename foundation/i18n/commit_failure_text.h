// What a failed commit of a part file says, in the program's language: the step that failed (the sync to the
// disk, the claim of a free name, the rename) with the system's reason; without a reason, only that the rename
// failed.
#pragma once

#include <wx/string.h>

#include "foundation/base/part_file.h"

// shownPath names the file in the messages of the sync and the claim; the rename's names partPath and targetPath.
wxString CommitFailureText(const wxString& shownPath, const wxString& partPath, const wxString& targetPath,
                           const PartCommitFailure& failure);
