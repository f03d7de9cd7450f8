// The questions a batch asks the user, through a neutral interface: the application answers them with its
// message boxes and file dialog, tests answer them directly.
#pragma once

#include <vector>
#include <wx/string.h>

class ImageDoc;

class BatchPrompt {
public:
    enum Answer { kYes, kNo, kCancel };
    enum Icon { kQuestion, kExclamation };

    virtual ~BatchPrompt() = default;

    // A message box with Yes, No and Cancel and the application's name as caption.
    virtual Answer AskYesNoCancel(const wxString& message, Icon icon) = 0;
    // A save-file dialog that asks before overwriting; the chosen full path, or "" when cancelled.
    virtual wxString AskSaveFileName(const wxString& title, const wxString& defaultName, const wxString& wildcard) = 0;
    // The shared warning box.
    virtual void ShowWarning(const wxString& message) = 0;
    // After opening a batch some of whose entries could not be read: the files read and the entries left
    // out, each in the file's order.
    virtual void ShowOpeningResults(const std::vector<wxString>& opened, const std::vector<wxString>& left) = 0;
};

// What the batch tells the window that shows it.
class BatchListener {
public:
    virtual ~BatchListener() = default;

    // The document became an entry: add its row to the batch list.
    virtual void AddListItem(ImageDoc& doc) = 0;
    // The batch's modified flag changed: update the title.
    virtual void ModifiedChanged(bool modified) = 0;
    // The pending image became an entry, whose row is not selected: the views show the batch's own selection
    // in its place.
    virtual void PendingImageAdded() = 0;
    // The batch was written to path, which is its name from now on: the title and the recent batches follow.
    virtual void Saved(const wxString& path) = 0;
};
