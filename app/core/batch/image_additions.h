// Adding image files to a batch: each path is tried in order and recorded as added or not, without a
// message for the files that are no readable image; the report that follows depends on how many came in.
#pragma once

#include <functional>
#include <vector>
#include <wx/string.h>

class BatchDoc;
class ResizeMethod;
class wxWindow;

struct ImageAdditionRecord {
    wxString path;
    bool added = false;
};
using ImageAdditionList = std::vector<ImageAdditionRecord>;

// Called before each file; false stops, keeping what was added.
using AdditionProgress = std::function<bool(const wxString& path)>;

// Each path becomes an entry with a copy of the method when its header can be read. Logging is off
// meanwhile. Returns the count added; the list receives one record per path tried.
int AddImageFiles(BatchDoc& batch, const std::vector<wxString>& paths, const ResizeMethod& method,
                  ImageAdditionList& list, const AdditionProgress& keepGoing = {});

enum class AdditionReport {
    kNone,  // every file was added
    kWarning,  // none was: one warning
    kResults,  // some were not: the results dialog lists both groups
};
AdditionReport ChooseAdditionReport(int added, std::size_t tried);
// The warning of AdditionReport::Warning.
wxString NoFilesAddedText();

// The paths of the records with that outcome, last tried first: the order the results dialog shows.
std::vector<wxString> PathsNewestFirst(const ImageAdditionList& list, bool added);

// The results dialog: the added paths and, when some were refused, the refused ones, each newest first.
void ShowBatchAdditionResults(wxWindow* parent, const ImageAdditionList& list);

// Adding files as the Add Images and Add Folder commands do: the files are added, the outcome of the
// files tried is reported (nothing, the warning or the results dialog, with parent), and when entries came
// in, exactly the new rows are selected. notFiles (what a folder holds besides regular files) are reported
// as not added, without being opened. Returns the count added.
int AddFilesToBatch(BatchDoc& batch, const std::vector<wxString>& paths, const std::vector<wxString>& notFiles,
                    const ResizeMethod& method, wxWindow* parent,
                    const std::function<void(int row, bool selected)>& setRowSelected,
                    const AdditionProgress& keepGoing = {});
