// Shared by the batch tests: a document manager for the life of each test and a prompt that answers from
// a script and records what it was asked.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "documents/batch_prompt.h"
#include "documents/doc_manager.h"
#include "support/documents/document_test_support.h"

class ScriptedPrompt : public BatchPrompt {
public:
    Answer AskYesNoCancel(const wxString& message, Icon icon) override;
    wxString AskSaveFileName(const wxString& title, const wxString& defaultName, const wxString& wildcard) override;
    void ShowWarning(const wxString& message) override { warnings.push_back(message.utf8_string()); }
    void ShowOpeningResults(const std::vector<wxString>& opened, const std::vector<wxString>& left) override {
        openingResults.push_back({opened, left});
    }

    std::deque<Answer> answers;  // the answers to the next questions, in order
    wxString fileName;  // what the save dialog returns
    std::vector<std::string> questions;
    std::vector<Icon> icons;
    std::vector<std::string> warnings;
    struct OpeningResults {
        std::vector<wxString> opened;
        std::vector<wxString> left;
    };
    std::vector<OpeningResults> openingResults;
};

class RecordingListener : public BatchListener {
public:
    void AddListItem(ImageDoc& doc) override { rows.push_back(&doc); }
    void ModifiedChanged(bool modified) override { titles.push_back(modified); }
    void PendingImageAdded() override { ++pendingImagesAdded; }
    void Saved(const wxString& path) override { saved.push_back(path); }

    std::vector<ImageDoc*> rows;
    std::vector<bool> titles;
    int pendingImagesAdded = 0;
    std::vector<wxString> saved;
};

class BatchTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<DocManager> m_manager;
};
