/*
 * Builds a FileRequest for each chooser, hands it to the prompt and reads back its FileChoice.
 * g_lastFolder is shared by all three: it is proposed as the starting folder and, after each
 * successful choice, replaced with the folder of the first chosen path. Save As takes the format
 * from the typed extension when it names a writable format. Otherwise it appends the extension of
 * the chosen filter and asks about replacing the completed name itself.
 */
#include "app/core/prompt/image_file_dialogs.h"

#include <wx/filedlg.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_format_registry.h"

namespace {

// Empty until a file is chosen or SetLastImageFolder is called.
wxString g_lastFolder;

wxString FromStr(const Str& text) { return wxString::FromUTF8(text.c_str()); }

FileRequest OpenRequest(wxWindow* parent, const char* message, long style) {
    FileRequest request;
    request.message = Translate(message);
    request.folder = g_lastFolder;
    // The "All Formats" label is translated before the registry fills in its %s.
    request.wildcard = FromStr(ImageFormatRegistry::GetOpenFilter(Translate("All Formats (%s)").utf8_str()));
    request.style = style;
    request.parent = parent;
    return request;
}

// wxPATH_GET_VOLUME keeps the volume part, such as a drive letter.
void RememberFolderOf(const wxString& path) { g_lastFolder = wxFileName(path).GetPath(wxPATH_GET_VOLUME); }

// The writable format whose extension the name carries, as the format's first extension; empty when the
// name has none or it belongs to no writable format.
wxString WritableFormatOfName(const wxFileName& name) {
    if (!name.HasExt())
        return wxString();
    const int index = ImageFormatRegistry::FindWritableIndex(name.GetExt().utf8_str());
    if (index < 0)
        return wxString();
    return FromStr(ImageFormatRegistry::GetWritableExtension(static_cast<std::uint32_t>(index)));
}

bool AskReplace(wxWindow* parent, const wxFileName& file) {
    return AskYesNo(
        wxString::Format(Translate("The file '%s' already exists.\rDo you want to replace it?"), file.GetFullPath()),
        parent);
}

}  // namespace

const wxString& GetLastImageFolder() { return g_lastFolder; }

void SetLastImageFolder(const wxString& folder) { g_lastFolder = folder; }

bool ChooseImageFile(wxWindow* parent, wxString& path) {
    FileChoice choice;
    // Cancelling or getting an empty list returns false and leaves path untouched.
    if (!GetPrompt().ChooseFiles(OpenRequest(parent, "Open Image", wxFD_OPEN | wxFD_FILE_MUST_EXIST), choice) ||
        choice.paths.empty())
        return false;
    path = choice.paths[0];
    RememberFolderOf(path);
    return true;
}

bool ChooseImageFiles(wxWindow* parent, wxArrayString& paths) {
    FileChoice choice;
    const long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
    if (!GetPrompt().ChooseFiles(OpenRequest(parent, "Select Images", style), choice) || choice.paths.empty())
        return false;
    paths = choice.paths;
    // Only the first path decides the remembered folder.
    RememberFolderOf(paths[0]);
    return true;
}

bool ChooseSaveImageFile(wxWindow* parent, wxFileName& file, wxString& format) {
    // An empty format becomes the first writable format, and the caller sees that value even when
    // the dialog is cancelled.
    if (format.empty())
        format = FromStr(ImageFormatRegistry::GetWritableExtension(0));
    FileRequest request;
    request.message = Translate("Save As");
    request.folder = g_lastFolder;
    // The proposed name is offered only when there is a name part, with the format's extension in
    // place of its own.
    if (!file.GetName().empty())
        request.file = file.GetName() + "." + format;
    request.wildcard = FromStr(ImageFormatRegistry::GetSaveFilter());
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    // Preselects the filter that matches the proposed format.
    request.filterIndex = ImageFormatRegistry::FindWritableIndex(format.utf8_str());
    request.parent = parent;
    FileChoice choice;
    if (!GetPrompt().ChooseFiles(request, choice) || choice.paths.empty())
        return false;
    wxFileName chosen(choice.paths[0]);
    // Rejects a chosen path that has no file name part.
    if (!chosen.IsOk() || chosen.GetFullName().empty())
        return false;
    wxString chosenFormat = WritableFormatOfName(chosen);
    if (chosenFormat.empty()) {
        // Example: typing "photo.txt" under the filter at index 1 gives "photo.txt." followed by
        // GetWritableExtension(1), since "txt" names no writable format.
        chosenFormat =
            FromStr(ImageFormatRegistry::GetWritableExtension(static_cast<std::uint32_t>(choice.filterIndex)));
        // No extension for that filter index: false, with file and format unchanged.
        if (chosenFormat.empty())
            return false;
        chosen.SetFullName(chosen.GetFullName() + "." + chosenFormat);
        // The chooser asked about the name as typed, not about the name that will be written.
        if (chosen.FileExists() && !AskReplace(parent, chosen))
            return false;
    }
    // file and format are written only on success, after the folder has been remembered.
    RememberFolderOf(chosen.GetFullPath());
    file = chosen;
    format = chosenFormat;
    return true;
}
