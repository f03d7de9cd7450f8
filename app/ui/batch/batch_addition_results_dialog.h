// The dialog of the prompt's list report: what an addition to the batch took and what it refused, each as a
// list of paths, closed with OK.
#pragma once

#include <wx/dialog.h>

struct ListsReport;

class BatchAdditionResultsDialog : public wxDialog {
public:
    // Laid out and centred, ready to be shown modally; sized to most of the report's parent when it has one.
    explicit BatchAdditionResultsDialog(const ListsReport& report);
};
