// What the batch benchmarks share: a prompt that answers nothing, and the smallest input a batch can hold.
#pragma once

#include <filesystem>
#include <fstream>
#include <vector>
#include <wx/string.h>

#include "documents/batch_prompt.h"

// Every question is cancelled and every report dropped: the benchmarks time the work, not a user.
class NoQuestions : public BatchPrompt {
public:
    Answer AskYesNoCancel(const wxString&, Icon) override { return kCancel; }
    wxString AskSaveFileName(const wxString&, const wxString&, const wxString&) override { return wxString(); }
    void ShowWarning(const wxString&) override {}
    void ShowOpeningResults(const std::vector<wxString>&, const std::vector<wxString>&) override {}
};

// A 2 x 2 grey TGA.
inline void WriteTinyTga(const std::filesystem::path& path) {
    const unsigned char bytes[18 + 4] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0x20, 1, 2, 3, 4};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}
