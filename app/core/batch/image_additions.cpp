/*
 * Adds files to a batch one path at a time, recording each outcome. A report is then picked from
 * the counts: none when all came in, one warning when none did, else a dialog listing both groups
 * newest first. AddFilesToBatch ties these steps together, counts non-files as refused, and
 * finally selects exactly the rows that were added.
 */
#include "app/core/batch/image_additions.h"

#include <wx/log.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "documents/batch_doc.h"
#include "foundation/i18n/translate.h"

int AddImageFiles(BatchDoc& batch, const std::vector<wxString>& paths, const ResizeMethod& method,
                  ImageAdditionList& list, const AdditionProgress& keepGoing) {
    // The log stays silent during the loop, so an unreadable file raises no message of its own;
    // its outcome goes only into the list.
    const wxLogNull quiet;
    int added = 0;
    for (const wxString& path : paths) {
        // Stopping happens before the path is tried, so that path gets no record.
        if (keepGoing && !keepGoing(path))
            break;
        const bool ok = batch.AddImage(path, method);
        list.push_back({path, ok});
        added += ok ? 1 : 0;
    }
    return added;
}

AdditionReport ChooseAdditionReport(int added, std::size_t tried) {
    // For example 5 added of 5 tried gives no report, 0 of 3 the warning, 2 of 3 the results
    // dialog; 0 of 0 also gives no report.
    if (static_cast<std::size_t>(added) == tried)
        return AdditionReport::kNone;
    return added == 0 ? AdditionReport::kWarning : AdditionReport::kResults;
}

wxString NoFilesAddedText() {
    return Translate("None of the files have been added to the batch (Not an image or unsupported format).");
}

std::vector<wxString> PathsNewestFirst(const ImageAdditionList& list, bool added) {
    std::vector<wxString> paths;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->added == added)
            paths.push_back(it->path);
    }
    return paths;
}

void ShowBatchAdditionResults(wxWindow* parent, const ImageAdditionList& list) {
    ListsReport report;
    report.caption = Translate("Batch Addition Results");
    report.firstLabel = Translate("The following files have been added to the batch:");
    report.first = PathsNewestFirst(list, true);
    report.secondLabel =
        Translate("The following files have not been added to the batch (Not an image or unsupported format):");
    report.second = PathsNewestFirst(list, false);
    report.parent = parent;
    GetPrompt().ShowLists(report);
}

int AddFilesToBatch(BatchDoc& batch, const std::vector<wxString>& paths, const std::vector<wxString>& notFiles,
                    const ResizeMethod& method, wxWindow* parent,
                    const std::function<void(int row, bool selected)>& setRowSelected,
                    const AdditionProgress& keepGoing) {
    const int before = static_cast<int>(batch.GetEntryCount());
    ImageAdditionList list;
    const int added = AddImageFiles(batch, paths, method, list, keepGoing);
    // The non-files are appended after the tried paths, so they count as tried and come first in
    // the newest-first list of refused files.
    for (const wxString& path : notFiles)
        list.push_back({path, false});
    switch (ChooseAdditionReport(added, list.size())) {
        case AdditionReport::kWarning: ShowWarning(NoFilesAddedText()); break;
        case AdditionReport::kResults: ShowBatchAdditionResults(parent, list); break;
        case AdditionReport::kNone: break;
    }
    const int after = static_cast<int>(batch.GetEntryCount());
    // The rows are reselected only when the entry count changed; for example 3 old and 2 new
    // entries select rows 3 and 4 and deselect rows 0 to 2.
    if (after != before) {
        for (int row = 0; row < after; ++row)
            setRowSelected(row, row >= before);
    }
    return added;
}
