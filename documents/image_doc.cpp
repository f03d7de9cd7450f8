/*
 * Implements the image document: construction and reset, the job copies, reading the input's
 * header through the format registry with failure reporting, and the output and method settings. A
 * job copy takes the source's loaded image, header, a clone of its method, and its output and size
 * settings, then marks its transformed image stale so it rebuilds its own. Header reads can keep
 * the opened stream and reader in m_inputKeptOpen, which TakeOpenedInput hands to the next load
 * once. A read failure is remembered as told by file name and modification time.
 */
#include "documents/image_doc.h"

#include <cerrno>
#include <wx/cmdproc.h>
#include <wx/log.h>

#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/base/file_stream.h"
#include "foundation/i18n/open_failure_text.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/read_stop.h"

wxIMPLEMENT_DYNAMIC_CLASS(ImageDoc, wxDocument);

ImageDoc::ImageDoc() : wxDocument(nullptr) {
    // Set before Reset; the previous processor is null here, so nothing is deleted.
    SetCommandProcessor(OnCreateCommandProcessor());
    Reset();
}

ImageDoc::ImageDoc(ImageDoc& source) : ImageDoc(source, true) {}

std::unique_ptr<ImageDoc> ImageDoc::CopyWithoutLoading(ImageDoc& source) {
    // Loading first only when the source's image is already current, so the caller's thread never
    // decodes.
    return std::unique_ptr<ImageDoc>(new ImageDoc(source, source.HasCurrentImage()));
}

ImageDoc::ImageDoc(ImageDoc& source, bool loadFirst) : ImageDoc() {
    m_owner = source.m_owner;
    m_loadPixelType = source.m_loadPixelType;
    // Transformed first: that loads the source, and the copy then shares its loaded image too. Loading reads
    // the input's header as well, so its pixel type is taken only afterwards. Without loading, nothing of the
    // file is read on the caller's thread: the copy reads the header itself, on its worker.
    if (loadFirst) {
        m_transformedImage = source.GetTransformedImage();
        m_failureTold = source.m_failureTold;
    }
    m_inputPixelType = source.m_inputPixelType;
    m_loadedImage = source.m_loadedImage;
    // Marks the copy so that its memory refusals are left to its job to report.
    m_isJobCopy = true;
    SetImageInfo(source.m_imageInfo);
    m_infoDirty = source.m_infoDirty;
    // Stale even when shared, so the copy rebuilds its own transformed image on first use.
    m_transformedStale = true;
    m_loadedName = source.m_loadedName;
    if (source.m_method)
        m_method = source.m_method->CloneWithValues();
    SetFilename(source.GetFilename(), false);
    m_outputFile = source.m_outputFile;
    SetOutputFormat(source.m_outputFormat);
    m_createSubfolders = source.m_createSubfolders;
    m_fileExistsAction = source.m_fileExistsAction;
    source.m_sizes.CopySizesTo(m_sizes);
    // The size mode is copied by its own call after the slots.
    m_sizes.SetSizeMode(source.m_sizes.GetSizeMode());
    m_crop = source.m_crop;
    m_flipHorizontal = source.m_flipHorizontal;
    m_rotation = source.m_rotation;
    m_testMode = source.m_testMode;
}

ImageDoc::~ImageDoc() = default;

// Leaves the loaded and transformed images, the selection, the source name, the opening warnings,
// the input's time and the told failure as they are.
void ImageDoc::Reset() {
    m_owner = nullptr;
    m_inputUnreadable = false;
    m_loadPixelType = kPixelFormatNone;
    m_inputPixelType = kPixelFormatNone;
    m_transformedStale = true;
    m_infoDirty = true;
    m_loadedName.clear();
    SetFilename(wxString(), false);
    m_sourceKind = SourceKind::kFile;
    m_outputFormat.clear();
    m_createSubfolders = false;
    m_fileExistsAction = kFileExistsSkip;
    m_outputFile.Clear();
    m_sizes.ClearSizes();
    m_sizes.SetSizeMode(kSizeModeFree);
    m_method.reset();
    ResetCropValues();
    m_flipHorizontal = false;
    m_rotation = 0.0f;
    m_lastEditedSlot = 0;
    m_testMode = false;
}

bool ImageDoc::OnCreate(const wxString&, long) { return true; }

bool ImageDoc::OnSaveModified() { return true; }

void ImageDoc::Modify(bool modified) {
    // Only setting the flag reaches the owner; clearing it leaves the owner modified.
    wxDocument::Modify(modified);
    if (modified && m_owner)
        m_owner->Modify(true);
}

bool ImageDoc::DeleteAllViews() {
    // Emptying the list first means the base finds no view to close.
    m_documentViews.Clear();
    return wxDocument::DeleteAllViews();
}

void ImageDoc::SetCommandProcessor(wxCommandProcessor* processor) {
    wxCommandProcessor* previous = GetCommandProcessor();
    wxDocument::SetCommandProcessor(processor);
    // The same processor passed again is kept, not deleted.
    if (previous != processor)
        delete previous;
}

bool ImageDoc::SetInputFile(const wxString& path, SourceKind sourceKind) {
    SetFilename(path, false);
    m_sourceKind = sourceKind;
    m_outputFile = wxFileName(path);
    // A new input starts readable; the header read below decides again.
    m_inputUnreadable = false;
    return ReadImageInfo();
}

bool ImageDoc::ReadImageInfo() { return ReadHeader(false); }

bool ImageDoc::ReadImageInfoForLoad() {
    // FollowFilename runs first so a changed name cannot pass as a current image and skip the
    // header read.
    FollowFilename();
    return HasCurrentImage() || ReadHeader(true);
}

bool ImageDoc::ReadHeader(bool keepOpen) {
    // Any input kept by an earlier read is dropped before the file is opened again.
    m_inputKeptOpen.reset();
    int openError = 0;
    OpenedImageFile input{OpenInputStream(&openError), nullptr};
    if (input.stream) {
        input.reader = ImageFormatRegistry::CreateReaderFor(input.stream.get());
        // A file that no format takes says why, as one that its format's reader refuses does.
        if (!input.reader)
            ImageFormatRegistry::ReportUnrecognized(input.stream.get(),
                                                    wxFileName(GetFilename()).GetExt().utf8_str().data());
    }
    ImageHeader header;
    // Without keepOpen the opened input is released at return.
    if (input.reader && input.reader->ReadHeaderOnly(header)) {
        m_inputPixelType = header.GetPixelType();
        SetImageInfo(header);
        if (keepOpen)
            m_inputKeptOpen = std::move(input);
        return true;
    }
    // The reader is deleted before the stream it was made for.
    DeleteImageReader(input.reader);
    input.stream.reset();
    // A read given up on request says nothing about the file.
    if (ReadStopRequested())
        return false;
    // openError stays 0 when the file opened but no reader took it, so only the unreadable message
    // is logged.
    TellUnreadable(openError);
    MarkUnreadable();
    return false;
}

void ImageDoc::TellUnreadable(int openError) {
    for (const wxString& line : UnopenedFileLines(GetFilename(), openError))
        wxLogError("%s", line);
    // Under wxLogNull nothing was shown, so it is not remembered and a later save tells it again.
    if (wxLog::IsEnabled())
        RememberFailureTold();
}

void ImageDoc::RememberFailureTold() { m_failureTold.emplace(GetFilename(), ImageCache::ReadFileTime(GetFilename())); }

bool ImageDoc::IsReadFailureTold() const {
    return m_failureTold && m_failureTold->first == GetFilename() &&
           m_failureTold->second == ImageCache::ReadFileTime(GetFilename());
}

void ImageDoc::SetImageInfo(const ImageHeader& header) {
    m_imageInfo = header;
    m_infoDirty = true;
}

StreamPtr ImageDoc::OpenInputStream(int* error) const {
    if (error)
        *error = 0;
    // Source kinds at or beyond kNoStream have no stream; error stays 0 for them.
    if (m_sourceKind >= SourceKind::kNoStream)
        return nullptr;
    StreamPtr stream(OpenFileStream(GetFilename().utf8_str(), kOpenRead));
    // errno is read right after the failed open, before anything else can change it.
    if (!stream && error)
        *error = errno;
    return stream;
}

OpenedImageFile ImageDoc::TakeOpenedInput() {
    if (!m_inputKeptOpen)
        return OpenedImageFile{OpenInputStream(), nullptr};
    // Moved out and reset, so a kept input is handed to one load only.
    OpenedImageFile input = std::move(*m_inputKeptOpen);
    m_inputKeptOpen.reset();
    return input;
}

std::uint64_t ImageDoc::GetInputFileSize() const {
    const StreamPtr stream = OpenInputStream();
    return stream ? stream->Size() : 0;
}

void ImageDoc::SetLoadPixelType(PixelFormat type) {
    // An unchanged type keeps everything; a new one forces a rebuild and a reload, and clears the
    // unreadable mark since the file may load in it.
    if (type == m_loadPixelType)
        return;
    m_transformedStale = true;
    m_infoDirty = true;
    m_inputUnreadable = false;
    m_loadPixelType = type;
}

bool ImageDoc::IsUnreadableAndUnchanged() const {
    // The mark lapses once the file's time differs from the failed attempt's.
    return m_inputUnreadable && ImageCache::ReadFileTime(GetFilename()) == m_inputTime;
}

void ImageDoc::MarkUnreadable() {
    m_inputUnreadable = true;
    m_inputTime = ImageCache::ReadFileTime(GetFilename());
}

void ImageDoc::SetOutputFolder(const wxFileName& folder) { m_outputFile.SetPath(folder.GetPath(wxPATH_GET_VOLUME)); }

void ImageDoc::SetOutputFormat(const wxString& format) {
    // Only one dot goes: "..png" becomes ".png".
    m_outputFormat = format.StartsWith(".") ? format.Mid(1) : format;
}

bool ImageDoc::OutputFileExists() const { return wxFileName::Exists(GetOutputPath(), wxFILE_EXISTS_ANY); }

wxFileName ImageDoc::GetDefaultOutputName() const {
    if (m_sourceKind == SourceKind::kFileWithSourceName)
        return m_sourceName;
    // Folder dropped: "/a/b/c.tif" gives "c.tif".
    return wxFileName(wxFileName(GetFilename()).GetFullName());
}

void ImageDoc::SetMethod(const ResizeMethod& method) { m_method = method.CloneWithValues(); }

void ImageDoc::SetMethodByIndex(std::int32_t index) { m_method = CreateMethod(index); }

std::int32_t ImageDoc::FindMethodIndex(const wxString& key) {
    // A linear, case-insensitive search; the first match wins.
    for (std::int32_t i = 0; i < GetMethodCount(); ++i)
        if (GetRegisteredMethod(i).GetKey().IsSameAs(key, false))
            return i;
    return -1;
}
