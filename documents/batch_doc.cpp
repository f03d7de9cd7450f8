#include "documents/batch_doc.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include "documents/batch_prompt.h"
#include "documents/busy_cursor.h"
#include "documents/doc_manager.h"
#include "documents/image_warnings_to_log.h"
#include "documents/job_options.h"
#include "documents/save_job.h"
#include "engine/resize_method.h"
#include "foundation/base/file_stream.h"
#include "foundation/i18n/open_failure_text.h"
#include "foundation/i18n/shown_file_name.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/config_text.h"
#include "foundation/settings/settings_file_config.h"

namespace {

constexpr char kBatchVersion[] = "1.1";
constexpr char kBatchExtension[] = "ovb";
constexpr char kOlderBatchExtension[] = "cvb";
constexpr std::array<const char*, 3> kFileExistsWords = {"Skip", "Unique Name", "Overwrite"};

wxString ItemName(int n) { return wxString::Format("Item%d", n); }
wxString ItemGroup(int n) { return "/Items/" + ItemName(n); }

// A line of the batch file longer than this holds a job line beyond the job's bound: the parser gets it
// without its value, and its entry is refused.
constexpr std::size_t kMaxBatchLineLength = kMaxJobLineLength + 64;

// How a left-out entry is named in the report: its item and the start of its line, on one row.
wxString DescribeEntry(const wxString& item, const wxString& commandLine) {
    constexpr std::size_t kShownLength = 200;
    wxString shown = commandLine.Left(kShownLength);
    for (std::size_t i = 0; i < shown.length(); ++i) {
        if (wxUniChar(shown[i]).GetValue() < ' ')
            shown[i] = ' ';
    }
    if (commandLine.length() > kShownLength)
        shown += "...";
    return shown.empty() ? item : item + ": " + shown;
}

// The groups, as "/Items/Item3", that hold a line no batch writes: one too long for the reader, or one holding
// a NUL (which the parser would take for the end of the file).
std::set<wxString> BadLineGroups(const std::string& text) {
    std::set<wxString> groups;
    wxString group;
    ForEachConfigLine(text, [&](std::string_view line) {
        if (const auto header = ConfigGroupHeader(line))
            group = wxString::FromUTF8(header->data(), header->size());
        else if (line.size() > kMaxBatchLineLength || line.find('\0') != std::string_view::npos)
            groups.insert(group.StartsWith("/") ? group : "/" + group);
    });
    return groups;
}

// A line as file names are shown (shown_file_name.h), each byte that is no part of UTF-8 text written "\ooo",
// with its backslashes escaped for the configuration's reader, which would take "\3" for an escape.
std::string EscapedLine(std::string_view line) {
    std::string escaped;
    for (const char c : ShownFileName(line).utf8_string()) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The groups, as "/Items/Item3", that hold a line that is no UTF-8 text (a file name written on a system of
// another encoding). Such a line is escaped (EscapedLine) in the text, so that the rest is read as UTF-8 instead
// of the whole file as Latin-1.
std::set<wxString> EscapeUndecodedLines(std::string& text) {
    std::set<wxString> groups;
    std::string escaped;
    wxString group;
    ForEachConfigLine(text, [&](std::string_view line) {
        if (const auto header = ConfigGroupHeader(line))
            group = wxString::FromUTF8(header->data(), header->size());
        if (IsUtf8FileName(line)) {
            escaped.append(line);
        } else {
            escaped += EscapedLine(line);
            groups.insert(group.StartsWith("/") ? group : "/" + group);
        }
        escaped += '\n';
    });
    if (!groups.empty())
        text = std::move(escaped);
    return groups;
}

// The names of the groups below "/Items", in the file's order.
std::vector<wxString> ItemGroupNames(wxFileConfig& config) {
    std::vector<wxString> names;
    config.SetPath("/Items");
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
        names.push_back(name);
    config.SetPath("/");
    return names;
}

wxPathFormat ReadPathFormat(const wxFileConfig& config) {
    wxString name;
    if (!config.Read("PathFormat", &name))
        return wxPATH_MAC;
    if (name.IsSameAs("win", false))
        return wxPATH_WIN;
    if (name.IsSameAs("mac", false))
        return wxPATH_MAC;
    return wxPATH_UNIX;
}

// The version as a C-locale number, or false when it is missing or no number.
bool ReadVersion(const wxFileConfig& config, double& version) {
    wxString text;
    return config.Read("Version", &text) && text.ToCDouble(&version);
}

void LogSaveFailure(const wxString& reason) {
    wxLogError("%s", reason);
    wxLogError("%s", Translate("Saving batch failed."));
}

}  // namespace

// ---- DocSelection ------------------------------------------------------------------------------

std::uint32_t DocSelection::GetSelectionCount() const { return static_cast<std::uint32_t>(GetSelection().size()); }

const std::vector<ImageDoc*>& DocSelection::GetSelection() const { return m_selection; }

ImageDoc* DocSelection::GetFirstSelected() const { return GetSelected(0); }

ImageDoc* DocSelection::GetSelected(std::uint32_t index) const {
    return index < GetSelectionCount() ? GetSelection()[index] : nullptr;
}

ImageDoc* DocSelection::GetSingleSelection() const { return GetSelectionCount() == 1 ? GetFirstSelected() : nullptr; }

// ---- BatchDoc --------------------------------------------------------------------------------------------

BatchDoc::BatchDoc(BatchListener* listener, BatchPrompt& prompt) : m_listener(listener), m_prompt(prompt) {
    SetFilename(Translate("Untitled"), false);
}

BatchDoc::~BatchDoc() {
    for (ImageDoc* entry : m_entries)
        Release(entry);
    Release(m_pendingImage);
}

void BatchDoc::Release(ImageDoc* doc) const {
    const DocManager* manager = DocManager::Get();
    if (!doc || !manager || !manager->Holds(doc))
        return;
    // Views are taken off one by one: the toolkit deletes a registered document left without views when
    // asked to delete them all.
    while (!doc->GetViews().empty())
        doc->RemoveView(static_cast<wxView*>(doc->GetViews().GetFirst()->GetData()));
    if (doc->GetOwner() == this)
        doc->SetOwner(nullptr);
}

const std::vector<ImageDoc*>& BatchDoc::GetSelection() const {
    if (!m_pendingImage)
        return DocSelection::GetSelection();
    m_pendingSelection.assign(1, m_pendingImage);
    return m_pendingSelection;
}

void BatchDoc::Modify(bool modified) {
    const bool changed = modified != IsModified();
    DocSelection::Modify(modified);
    if (changed && m_listener)
        m_listener->ModifiedChanged(modified);
}

void BatchDoc::AppendEntry(ImageDoc& doc) {
    m_entries.Append(&doc);
    Modify(true);
    if (m_listener)
        m_listener->AddListItem(doc);
}

void BatchDoc::DropDocument(ImageDoc* doc) {
    // The document's destructor takes it off the manager's list.
    delete doc;
}

// ---- Saving ----------------------------------------------------------------------------------------------

wxString BatchDoc::GetBatchFileWildcard() {
    return wxString::Format("Orvale Batch (*.%s;*.%s)|*.%s;*.%s", kBatchExtension, kOlderBatchExtension,
                            kBatchExtension, kOlderBatchExtension);
}

wxString BatchDoc::GetPathFormatName(wxPathFormat format) {
    switch (wxFileName::GetFormat(format)) {
        case wxPATH_MAC: return "mac";
        case wxPATH_WIN: return "win";
        default: return "unix";
    }
}

bool BatchDoc::SaveAs() {
    const wxString chosen = m_prompt.AskSaveFileName(Translate("Save Batch As"), GetFilename(), GetBatchFileWildcard());
    if (chosen.empty())
        return false;
    wxFileName name(chosen);
    if (!name.HasExt())
        name.SetExt(kBatchExtension);
    // The batch takes the name once a file of that name is written: a refused save leaves it as it was.
    return OnSaveDocument(name.GetFullPath());
}

bool BatchDoc::OnSaveDocument(const wxString& path) {
    if (!DocSelection::OnSaveDocument(path))
        return false;
    if (m_listener)
        m_listener->Saved(path);
    return true;
}

void BatchDoc::WriteBatch(wxFileConfig& config) const {
    int n = 0;
    for (const ImageDoc* entry : m_entries)
        config.Write(ItemGroup(n++) + "/Cmd", ToCommandLine(*entry));
    config.Write("/Settings/Output Folder", m_outputFolder);
    config.Write("/Settings/Create Subfolders", m_createSubfolders);
    config.Write("/Settings/Output Format", m_outputFormat);
    config.Write("/Settings/File Exists Action", kFileExistsWords.at(m_fileExistsAction));
    config.Write("/Version", kBatchVersion);
    config.Write("/PathFormat", GetPathFormatName(wxPATH_NATIVE));
}

bool BatchDoc::DoSaveDocument(const wxString& path) {
    const ScopedBusyCursor busy;
    for (const ImageDoc* entry : m_entries) {
        if (!CanWriteInCommandLine(entry->GetFilename())) {
            LogSaveFailure(
                wxString::Format(Translate("The file name '%s' holds a double quote, which a batch file cannot store."),
                                 entry->GetFilename()));
            return false;
        }
    }
    // The text is made in memory and written through a part file beside the target, which replaces the old
    // batch only once it is wholly on disk.
    wxStringInputStream nothing(wxString{});
    wxFileConfig config(nothing);
    config.SetExpandEnvVars(false);
    WriteBatch(config);
    // A batch file that is a symbolic link stays one: the new text replaces its target, when that is a regular
    // file (or none yet) and the system would follow the links.
    wxString failure;
    if (WriteFileConfig(config, path, failure))
        return true;
    LogSaveFailure(failure);
    return false;
}

// ---- Loading ---------------------------------------------------------------------------------------------

ImageDoc* BatchDoc::LoadEntry(const wxString& commandLine, wxPathFormat pathFormat, bool undecoded, bool& missing) {
    DocManager* manager = DocManager::Get();
    ImageDoc* doc = manager ? manager->CreateImageDoc(this) : nullptr;
    if (!doc)
        return nullptr;
    bool ok = ApplyCommandLine(commandLine, *doc, pathFormat) >= 0;
    if (ok && (undecoded || !wxFileExists(doc->GetFilename()))) {
        ok = false;
        const wxString path = doc->GetFilename();
        wxLogError("%s", (undecoded ? NotUtf8NameText(path) : UnopenedFileText(path, FileReadError(path.utf8_str()))) +
                             " " + Translate("The file has been removed from the batch."));
        missing = true;
    }
    if (ok && doc->SetInputFile(doc->GetFilename(), SourceKind::kFile))
        return doc;
    DropDocument(doc);
    return nullptr;
}

void BatchDoc::ReadSettings(wxFileConfig& config) {
    wxString text;
    if (config.Read("/Settings/Output Folder", &text))
        m_outputFolder = text;
    if (config.Read("/Settings/Output Format", &text))
        m_outputFormat = text;
    bool create = false;
    if (config.Read("/Settings/Create Subfolders", &create))
        m_createSubfolders = create;
    if (config.Read("/Settings/File Exists Action", &text)) {
        for (std::size_t action = 0; action < kFileExistsWords.size(); ++action) {
            if (text.IsSameAs(kFileExistsWords[action], false))
                m_fileExistsAction = static_cast<FileExistsAction>(action);
        }
    }
}

bool BatchDoc::LoadBatch(const wxString& path) {
    // The text is checked as the toolkit will read it: one header nesting many thousand groups would
    // overflow the stack as the configuration goes, and a line of megabytes would be parsed in gigabytes.
    // The depth is counted after the NUL bytes became blanks, since a blank may lead a header.
    const auto refuse = [&](int error = 0) {
        m_prompt.ShowWarning(UnopenedFileText(path, error));
        return false;
    };
    // Links are followed only where the system would, as when the batch is saved.
    const ConfigTarget target = ResolveConfigTarget(path);
    if (target.kind == ConfigTargetKind::kRefusedLink) {
        m_prompt.ShowWarning(target.refusal);
        return false;
    }
    std::string text;
    if (!ReadRegularFile(target.path.c_str(), text))
        return refuse(FileReadError(target.path.c_str()));
    const std::set<wxString> badGroups = BadLineGroups(text);
    std::replace(text.begin(), text.end(), '\0', ' ');
    const std::set<wxString> undecodedGroups = EscapeUndecodedLines(text);
    if (HasTooDeepConfigGroup(text))
        return refuse();
    text = BlankOverlongValues(text, kMaxBatchLineLength);
    wxMemoryInputStream stream(text.data(), text.size());
    wxFileConfig config(stream);
    // A batch file's values are taken as written: "$HOME" in a path is part of the path.
    config.SetExpandEnvVars(false);
    double version = 0.0;
    double supported = 0.0;
    wxString(kBatchVersion).ToCDouble(&supported);
    if (!ReadVersion(config, version))
        return refuse();
    if (version > supported) {
        m_prompt.ShowWarning(wxString::Format(Translate("The batch format of '%s' is incompatible with this format."),
                                              wxFileName(path).GetFullPath()));
        return false;
    }
    const wxPathFormat pathFormat = ReadPathFormat(config);
    // Setting up an entry touches its batch; only an entry left out leaves the loaded batch changed, since
    // saving it would drop the entry from the file.
    std::vector<wxString> opened;
    std::vector<wxString> left;
    int failures = 0;
    int n = 0;
    wxString commandLine;
    for (; config.HasGroup(ItemGroup(n)) || config.HasEntry(ItemGroup(n)); ++n) {
        if (!config.Read(ItemGroup(n) + "/Cmd", &commandLine))
            break;
        bool missing = false;
        const bool bad = badGroups.count(ItemGroup(n)) != 0;
        const bool undecoded = undecodedGroups.count(ItemGroup(n)) != 0;
        if (ImageDoc* doc = bad ? nullptr : LoadEntry(commandLine, pathFormat, undecoded, missing)) {
            m_entries.Append(doc);
            opened.push_back(doc->GetFilename());
            continue;
        }
        ++failures;
        // A missing file has its own logged error; the other entries left out are listed in the report.
        if (!missing)
            left.push_back(DescribeEntry(ItemName(n), commandLine));
    }
    // Items beyond the numbering (after a gap, or after an item without a line) are not read either.
    for (const wxString& name : ItemGroupNames(config)) {
        long index = -1;
        if (!name.StartsWith("Item") || !name.Mid(4).ToLong(&index) || index >= n || ItemName(index) != name)
            left.push_back(name);
    }
    if (failures >= 2)
        wxLogError("%s", Translate("There were problems opening the batch."));
    ReadSettings(config);
    SetDocumentSaved(true);
    if (!left.empty())
        m_prompt.ShowOpeningResults(opened, left);
    Modify(failures > 0 || !left.empty());
    return true;
}

// ---- Entries and the pending image -----------------------------------------------------------------------

bool BatchDoc::AddImage(const wxString& path, const ResizeMethod& method) {
    DocManager* manager = DocManager::Get();
    ImageDoc* doc = manager ? manager->CreateImageDoc(this) : nullptr;
    if (!doc)
        return false;
    doc->SetWidth(100, kUnitPercent);
    doc->SetKeepAspectRatio(true);
    doc->SetMethod(method);
    if (!doc->SetInputFile(path, SourceKind::kFile)) {
        DropDocument(doc);
        return false;
    }
    AppendEntry(*doc);
    return true;
}

void BatchDoc::SetPendingImage(ImageDoc* doc, bool deleteOld) {
    if (deleteOld && m_pendingImage != doc)
        DropDocument(m_pendingImage);
    m_pendingImage = doc;
}

ImageDoc* BatchDoc::OpenPendingImage(const wxString& path, const std::function<void(ImageDoc&)>& setUp) {
    DocManager* manager = DocManager::Get();
    ImageDoc* doc = manager ? manager->CreateImageDoc(this) : nullptr;
    if (!doc)
        return nullptr;
    bool opened = doc->SetInputFile(path, SourceKind::kFile);
    if (opened) {
        // A header can promise pixels that never come, or more than memory holds: only a decoded image
        // may take the old one's place. A damaged file that decodes all the same is opened with its warning.
        ImageWarningsToLog warnings;
        warnings.SetInputName(path);
        doc->SetLoadPixelType(kPixelFormatRGB32);
        opened = doc->GetTransformedImage().IsOk();
        doc->SetOpeningWarnings(warnings.Told());
    }
    if (!opened) {
        DropDocument(doc);
        return nullptr;
    }
    setUp(*doc);
    SetPendingImage(doc, true);
    return doc;
}

void BatchDoc::AddPendingImage() {
    if (!m_pendingImage)
        return;
    ImageDoc* doc = m_pendingImage;
    m_pendingImage = nullptr;
    AppendEntry(*doc);
    if (m_listener)
        m_listener->PendingImageAdded();
}

bool BatchDoc::RemoveEntry(ImageDoc* doc) {
    if (!doc || !m_entries.Contains(doc))
        return false;
    doc->Close();
    m_entries.Remove(doc);
    Release(doc);
    return true;
}

bool BatchDoc::AskAddPendingImage() {
    if (!m_batchMode || !m_pendingImage)
        return false;
    const BatchPrompt::Answer answer = m_prompt.AskYesNoCancel(
        Translate("The current image is not in the batch.\r\rDo you want to add the image to the batch?"),
        BatchPrompt::kExclamation);
    if (answer == BatchPrompt::kCancel)
        return true;
    if (answer == BatchPrompt::kNo)
        SetPendingImage(nullptr, true);
    else
        AddPendingImage();
    return false;
}

bool BatchDoc::AskSaveChanges() {
    if (!m_batchMode || !IsModified())
        return true;
    const wxString message = wxString::Format(
        "%s\r\r%s", wxString::Format(Translate("The settings in the '%s' batch have changed."), GetFilename()),
        Translate("Do you want to save the changes?"));
    switch (m_prompt.AskYesNoCancel(message, BatchPrompt::kQuestion)) {
        case BatchPrompt::kCancel: return false;
        case BatchPrompt::kNo: return true;
        default: return GetFilename().empty() ? SaveAs() : Save();
    }
}

void BatchDoc::ReloadChangedFile(const wxString& path) {
    const wxFileName changed(path);
    auto reloadIfSame = [&changed](ImageDoc* doc) {
        if (doc && wxFileName(doc->GetFilename()).SameAs(changed))
            doc->SubmitReloadImage();
    };
    for (ImageDoc* entry : m_entries)
        reloadIfSame(entry);
    reloadIfSame(m_pendingImage);
}
