#include "app/core/batch/folder_scan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/i18n/shown_file_name.h"

namespace fs = std::filesystem;

namespace {

wxString ToText(const fs::path& path) { return ShownFileName(path.native()); }

class Scanner {
public:
    Scanner(bool recursive, const ScanProgress& keepGoing) : m_recursive(recursive), m_keepGoing(keepGoing) {}

    void ScanFolder(const fs::path& folder) {
        std::vector<fs::path> subfolders;
        for (const fs::path& entry : SortedEntries(folder)) {
            if (!KeepGoing())
                return;
            Classify(entry, subfolders);
        }
        for (const fs::path& subfolder : subfolders) {
            if (!KeepGoing())
                return;
            ScanFolder(subfolder);
        }
    }

    FolderScan Result() { return std::move(m_result); }

private:
    bool KeepGoing() {
        if (!m_result.cancelled && m_keepGoing && !m_keepGoing())
            m_result.cancelled = true;
        return !m_result.cancelled;
    }

    std::vector<fs::path> SortedEntries(const fs::path& folder) {
        std::vector<fs::path> entries;
        std::error_code error;
        fs::directory_iterator it(folder, error);
        // Listing a folder of many thousand files takes a while: the progress is asked here too.
        for (; !error && it != fs::directory_iterator() && KeepGoing(); it.increment(error))
            entries.push_back(it->path());
        if (error)
            m_result.skipped.push_back(ToText(folder));
        // The entries of one folder differ only in their names, so comparing the whole text gives the
        // name order, and faster than comparing path elements.
        std::sort(entries.begin(), entries.end(),
                  [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
        return entries;
    }

    // A link is looked through only to see whether it names a regular file; a linked folder is never
    // entered, so a link to a parent cannot loop.
    void Classify(const fs::path& entry, std::vector<fs::path>& subfolders) {
        // A name that is no UTF-8 opens nothing, nor does anything inside such a folder: it is named.
        if (!IsUtf8FileName(entry.filename().native())) {
            m_result.skipped.push_back(ToText(entry));
            return;
        }
        std::error_code error;
        const fs::file_status own = fs::symlink_status(entry, error);
        if (!error && fs::is_directory(own)) {
            if (m_recursive)
                subfolders.push_back(entry);
            return;
        }
        const fs::file_status target = fs::status(entry, error);
        if (!error && fs::is_regular_file(target))
            m_result.files.push_back(ToText(entry));
        else
            m_result.skipped.push_back(ToText(entry));
    }

    bool m_recursive;
    const ScanProgress& m_keepGoing;
    FolderScan m_result;
};

}  // namespace

FolderScan ScanFolder(const wxString& folder, bool recursive, const ScanProgress& keepGoing) {
    Scanner scanner(recursive, keepGoing);
    scanner.ScanFolder(fs::path(folder.utf8_string()));
    return scanner.Result();
}
