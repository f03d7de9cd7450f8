// The document of one input image: everything needed to resize it once, alone or as an entry of a batch.
// It holds the input file, what to write, the resize method with its settings, the edits (crop, flip,
// quarter turns, a selection) and the requested output size. Only the input's header is read when the
// input is set; pixels are loaded through the program's image cache when first asked for, and the edits are
// applied to a copy of them.
//
// An ImageDoc has no views of its own: its owner (the batch that lists it) has them, and every change of a
// document marks its owner modified. Edits go through the document's own command processor, so that undo
// and redo are per document. Jobs work on copies made by the copy constructor, never on the user's document.
//
// One thread at a time: the user's documents on the main thread, a job's copy on the job's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <wx/docview.h>
#include <wx/filename.h>

#include "documents/image_rect.h"
#include "documents/output_size.h"
#include "documents/source_kind.h"
#include "foundation/base/stream.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_handle.h"
#include "imagefiles/image_header.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_open_memory.h"
#include "imagefiles/image_read_ahead.h"

class ResizeMethod;
class wxView;
enum ImageEditType : std::uint32_t;

enum FileExistsAction : std::uint8_t {
    kFileExistsSkip = 0,
    kFileExistsUniqueName = 1,
    kFileExistsOverwrite = 2,
};

class ImageDoc : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(ImageDoc);

public:
    // A document without input, method or owner (see Reset).
    ImageDoc();
    // A copy for a job. The source's image is loaded and transformed first, so that the copy starts out
    // sharing both; the copy rebuilds its own transformed image when first asked. Not copied: the last
    // edited slot, the input's time and unreadable state, the selection and the source kind and name.
    ImageDoc(ImageDoc& source);
    ImageDoc& operator=(const ImageDoc&) = delete;
    // A copy for a job that loads its input on its own thread: like the copy constructor, except that the
    // source's images are shared only when they are already loaded and current; otherwise the copy loads
    // when first asked, and the caller's thread never decodes.
    static std::unique_ptr<ImageDoc> CopyWithoutLoading(ImageDoc& source);
    ~ImageDoc() override;

    // No owner, input, output settings or method; all size slots unset in mode SizeModeFree; crop values
    // (0, 0, 1, 1) with the crop's set flag untouched; no flip or rotation.
    void Reset();

    // ---- wxDocument ----------------------------------------------------------------------------------
    // Creates no view.
    bool OnCreate(const wxString& path, long flags) override;
    // Never asks: the batch asks for its documents.
    bool OnSaveModified() override;
    // Setting the flag also marks the owner modified.
    void Modify(bool modified) override;
    // Forgets the views without closing them, then the base behaviour.
    bool DeleteAllViews() override;
    // Nothing: the document manager or the batch deletes a document, never the loss of its last view.
    void OnChangedViewList() override {}
    // Every document owns exactly one processor: one that replaces another deletes it.
    void SetCommandProcessor(wxCommandProcessor* processor) override;

    // The batch that lists this document (as an entry or as its pending image), or null; not owned.
    wxDocument* GetOwner() const { return m_owner; }
    void SetOwner(wxDocument* owner) { m_owner = owner; }
    // The size slot last edited in the size panel; the dimension that drives when the aspect is kept.
    int GetLastEditedSlot() const { return m_lastEditedSlot; }
    void SetLastEditedSlot(int slot) { m_lastEditedSlot = static_cast<std::uint8_t>(slot); }

    // ---- Input ---------------------------------------------------------------------------------------
    SourceKind GetSourceKind() const { return m_sourceKind; }
    void SetSourceKind(SourceKind kind) { m_sourceKind = kind; }
    // The document's file becomes the path and the default output the same file; then ReadImageInfo.
    bool SetInputFile(const wxString& path, SourceKind sourceKind);
    // Reads only the input's header. On failure "Could not open file '%s'." is logged, after the reason when
    // the file did not open at all (the reader gives its own), and the input is marked unreadable.
    bool ReadImageInfo();
    // A job's copy on its worker, before anything needs the input's size: reads the header as ReadImageInfo
    // does, unless the image is loaded already, and keeps the file open with it for the load that follows on
    // this thread (ReadInputAhead, or a whole load), which goes on from that header instead of reading it again:
    // a TIFF's directory can be large.
    bool ReadImageInfoForLoad();
    // Takes a copy of the header; the loaded image then counts as possibly out of date.
    void SetImageInfo(const ImageHeader& header);
    const ImageHeader& GetImageInfo() const { return m_imageInfo; }
    // The header with the size of the transformed image: the size of GetCropPixels, exchanged for an odd
    // number of quarter turns.
    ImageHeader GetCroppedImageInfo() const;
    // The input file opened for reading, or null (no stream for the source kind, or the file does not open).
    // error, when given, says why the file did not open (as OpenFileStream's errno), 0 when it opened or the
    // source kind has no stream.
    StreamPtr OpenInputStream(int* error = nullptr) const;
    // The input's size in bytes; 0 without a stream.
    std::uint64_t GetInputFileSize() const;
    // The pixel format the input is loaded in; kPixelFormatNone: as stored in the file.
    PixelFormat GetLoadPixelType() const { return m_loadPixelType; }
    void SetLoadPixelType(PixelFormat type);
    // The pixel format of the input's header.
    PixelFormat GetInputPixelType() const { return m_inputPixelType; }
    // The last read failed and the file has not changed since.
    bool IsUnreadableAndUnchanged() const;
    // Whether this document (or, for a copy that loaded through its source, the source) has logged "Could
    // not open file '%s'." for its input as the file now is, so that a save of it says so no more. A message
    // that the log did not take (under wxLogNull) does not count.
    bool IsReadFailureTold() const;
    // The warnings the user was shown when the image was opened (a truncated file), so that a save of this
    // image does not show them again.
    const std::vector<std::string>& GetOpeningWarnings() const { return m_openingWarnings; }
    void SetOpeningWarnings(std::vector<std::string> warnings) { m_openingWarnings = std::move(warnings); }

    // ---- Output --------------------------------------------------------------------------------------
    const wxFileName& GetOutputFileName() const { return m_outputFile; }
    void SetOutputFileName(const wxFileName& name) { m_outputFile = name; }
    wxString GetOutputPath() const { return m_outputFile.GetFullPath(); }
    // Keeps the output's name and extension in the folder's path (with its volume).
    void SetOutputFolder(const wxFileName& folder);
    // An extension without the dot; empty: the input's format.
    const wxString& GetOutputFormat() const { return m_outputFormat; }
    // Drops one leading ".".
    void SetOutputFormat(const wxString& format);
    bool GetCreateSubfolders() const { return m_createSubfolders; }
    void SetCreateSubfolders(bool create) { m_createSubfolders = create; }
    FileExistsAction GetFileExistsAction() const { return m_fileExistsAction; }
    void SetFileExistsAction(FileExistsAction action) { m_fileExistsAction = action; }
    // Test mode: show the information, do not resize.
    bool GetTestMode() const { return m_testMode; }
    void SetTestMode(bool test) { m_testMode = test; }
    // Whether anything holds the output's name: a file, a folder, a FIFO, a symbolic link, dangling or not.
    bool OutputFileExists() const;
    // The name "Resize and Save As..." proposes: the source name for FileWithSourceName, else the input's name
    // and extension without a folder.
    wxFileName GetDefaultOutputName() const;
    const wxFileName& GetSourceName() const { return m_sourceName; }
    void SetSourceName(const wxFileName& name) { m_sourceName = name; }

    // ---- Method --------------------------------------------------------------------------------------
    // Null only in a document just made or reset.
    ResizeMethod* GetMethod() const { return m_method.get(); }
    bool HasMethod() const { return m_method != nullptr; }
    // A copy of the method with its values.
    void SetMethod(const ResizeMethod& method);
    // A new instance of registered method index (-1: the default method).
    void SetMethodByIndex(std::int32_t index);
    // The index of the first registered method whose key equals the text ignoring case, or -1.
    static std::int32_t FindMethodIndex(const wxString& key);

    // ---- Images --------------------------------------------------------------------------------------
    // The image of the path through the image cache: a remembered image or failure of the file as it now
    // is, else a load from the input opened for it (used up by the load), remembered either way. A failed
    // load logs "Could not open file '%s'." (and sets failureLogged, when given; a failure remembered is not
    // logged again). Shows the busy cursor. memory: the count of the open, as LoadImageFile takes it.
    static ImageHandle LoadCachedImage(const wxString& path, OpenedImageFile& input, PixelFormat pixelType,
                                       const ImageOpenMemory& memory, bool* failureLogged = nullptr);
    // The input with crop, flip and quarter turns applied, loading the input when needed; empty when it
    // cannot be read. An input that failed is not tried again until its file changes.
    ImageHandle GetTransformedImage();
    // For a save's copy whose input must still be decoded (neither loaded nor in the image cache) and is not
    // turned: starts decoding it on a thread of its own and answers the load, whose image stands as the
    // transformed image (for an input neither cropped nor flipped, as the loaded one too), its rows valid as
    // the load says. Null when there is nothing to decode ahead; then GetTransformedImage loads as always (a
    // decode that could not start has been reported and counts as a failed load).
    std::unique_ptr<ImageReadAhead> ReadInputAhead(std::function<bool()> keepGoing);
    // After a load from ReadInputAhead: a complete image of the whole input goes into the image cache; an
    // image left short, cropped or mirrored, or whose rows were given back as they were used, is dropped, and
    // when its file could not be read the input counts as unreadable ("Could not open file '%s'." is logged).
    // False when not every row was decoded.
    bool EndInputReadAhead(ImageReadAhead& load);
    // The image already shown stands for the transformed image, so that a preview's copy of the document
    // does not copy and turn the whole input again.
    void AdoptTransformedImage(const ImageHandle& image);
    // Drops the loaded image; the next request reloads.
    void InvalidateLoadedImage();
    // The crop in input pixels (each edge rounded), clipped to the input and at least one pixel wide and
    // high.
    IntRect GetCropPixels() const;
    // Whether the images the document would hold with this crop, mirror and quarter turns fit the memory
    // limit: the loaded image and the transformed copy at the crop's size, none when the edit keeps the whole
    // input as it is. When not, "Out of memory (allocating %s, %u x %u pixels)" is logged, except by a job's
    // copy (see GetMemoryRefusal). A job's copy counts its own images alone: what the document it was made
    // from holds was counted when that document loaded and edited them.
    bool EditFitsMemoryLimit(const RelativeRect& crop, bool mirrored, int quarterTurns);
    // Why the last load or edit copy was refused for the memory limit (the out-of-memory message); empty when
    // the last one fit. A job's copy does not log it: its job says what it could not do, and this why.
    const wxString& GetMemoryRefusal() const { return m_memoryRefusal; }

    // The rotation in whole quarter turns clockwise, 0-3.
    int GetQuarterTurns() const;
    // Degrees, always 0, 90, 180 or 270.
    float GetRotation() const { return m_rotation; }
    // Store, or add to, the angle, rounded to whole quarter turns; any finite angle is reduced first.
    void SetRotation(double degrees);
    void AddRotation(double degrees);
    // Mirror the input left to right before it is turned.
    bool GetFlipHorizontal() const { return m_flipHorizontal; }
    void SetFlipHorizontal(bool flip);

    // Relative to the unrotated input.
    const RelativeRect& GetCrop() const { return m_crop; }
    bool HasCrop() const { return m_crop.IsValid(); }
    // Takes the values, the kind and the set flag.
    void SetCrop(const ImageRect& crop);
    // Crop values (0, 0, 1, 1); the set flag stays as it is.
    void ResetCropValues();
    // In pixels of the transformed image.
    const PixelRect& GetSelection() const { return m_selection; }
    void SetSelection(const PixelRect& selection) { m_selection = selection; }

    // ---- Information and preview key ------------------------------------------------------------------
    // Logs the input, the request and the output as informational messages; a print unit that is not an
    // absolute length means inch, a density unit that is no dpi or dots per cm means dpi. The output is
    // named by outputPath: the file the save will write, which a unique name may have changed.
    void LogInfo(MeasureUnit printUnit, MeasureUnit densityUnit, const wxString& outputPath);
    // The preview cache's key of a run of this document's method over the rectangles: the method and its
    // values, the rectangles, the edits and the input file with its modification time.
    std::uint32_t ComputeChangeHash(const FloatRect& source, const IntRect& target) const;

    // ---- Output size (see output_size.h) ------------------------------------------------------------------
    static double GetMaxSizeValue() { return OutputSize::kMaxSizeValue; }
    void SetSize(int slot, double value, MeasureUnit unit) { m_sizes.SetSize(slot, value, unit); }
    double GetSizeValue(int slot) const { return m_sizes.GetSizeValue(slot); }
    MeasureUnit GetSizeUnit(int slot) const { return m_sizes.GetSizeUnit(slot); }
    void SetSizeUnit(int slot, MeasureUnit unit) { m_sizes.SetSizeUnit(slot, unit); }
    bool IsSizeSet(int slot) const { return m_sizes.IsSizeSet(slot); }
    bool IsSlotSet(int slot) const { return m_sizes.IsSlotSet(slot); }
    int FindPixelRequestOutOfRange() const { return m_sizes.FindPixelRequestOutOfRange(); }
    int FindResolutionRequest() const { return m_sizes.FindResolutionRequest(); }
    std::optional<double> FindComputedPixelsAboveLimit() const {
        return m_sizes.FindComputedPixelsAboveLimit(GetInputSize());
    }
    void ClearSize(int slot) { m_sizes.ClearSize(slot); }
    void ClearWidth() { ClearSize(kSlotWidth); }
    void ClearHeight() { ClearSize(kSlotHeight); }
    void ClearPrintWidth() { ClearSize(kSlotPrintWidth); }
    void ClearPrintHeight() { ClearSize(kSlotPrintHeight); }
    void ClearWidths();
    void ClearHeights();
    void ClearSizes() { m_sizes.ClearSizes(); }
    void CopySizesTo(ImageDoc& other) const { m_sizes.CopySizesTo(other.m_sizes); }
    // The whole request: slots, units and mode.
    const OutputSize& GetSizeRequest() const { return m_sizes; }
    void SetSizeRequest(const OutputSize& sizes) { m_sizes = sizes; }
    SizeMode GetSizeMode() const { return m_sizes.GetSizeMode(); }
    virtual void SetSizeMode(SizeMode mode) { m_sizes.SetSizeMode(mode); }
    bool IsSizeModeConstrained() const { return m_sizes.IsSizeModeConstrained(); }

    // SetSize on slots 0-3.
    virtual void SetWidth(double value, MeasureUnit unit);
    virtual void SetHeight(double value, MeasureUnit unit);
    virtual void SetPrintWidth(double value, MeasureUnit unit);
    virtual void SetPrintHeight(double value, MeasureUnit unit);
    MeasureUnit GetWidthUnit() const { return GetSizeUnit(kSlotWidth); }
    MeasureUnit GetHeightUnit() const { return GetSizeUnit(kSlotHeight); }
    MeasureUnit GetPrintWidthUnit() const { return GetSizeUnit(kSlotPrintWidth); }
    MeasureUnit GetPrintHeightUnit() const { return GetSizeUnit(kSlotPrintHeight); }
    void SetWidthUnit(MeasureUnit unit) { SetSizeUnit(kSlotWidth, unit); }
    void SetHeightUnit(MeasureUnit unit) { SetSizeUnit(kSlotHeight, unit); }
    void SetPrintWidthUnit(MeasureUnit unit) { SetSizeUnit(kSlotPrintWidth, unit); }
    void SetPrintHeightUnit(MeasureUnit unit) { SetSizeUnit(kSlotPrintHeight, unit); }
    bool HasWidthUnit() const { return IsSlotSet(kSlotWidth); }
    bool HasHeightUnit() const { return IsSlotSet(kSlotHeight); }
    bool HasPrintWidthUnit() const { return IsSlotSet(kSlotPrintWidth); }
    bool HasPrintHeightUnit() const { return IsSlotSet(kSlotPrintHeight); }
    // The unit of width and height, or of print width and print height, together.
    void SetPixelUnit(MeasureUnit unit);
    void SetPrintUnit(MeasureUnit unit);
    // See OutputSize::SetKeepAspectRatio; the last edited slot decides.
    void SetKeepAspectRatio(bool on) { m_sizes.SetKeepAspectRatio(on, m_lastEditedSlot); }
    void SwapSizePairs() { m_sizes.SwapSizePairs(); }

    // The output's size in the asked units; a null pointer skips that output. Invalid units mean the
    // kind's default (pixels, inch, dpi).
    void ComputeSizes(double* width, MeasureUnit widthUnit, double* height, MeasureUnit heightUnit, double* printWidth,
                      MeasureUnit printWidthUnit, double* printHeight, MeasureUnit printHeightUnit, double* resolution,
                      MeasureUnit resolutionUnit) const;
    void ComputeSizesFromPixels(double* width, MeasureUnit widthUnit, double* height, MeasureUnit heightUnit) const;
    // Rounded to whole pixels.
    void GetOutputPixelSize(std::uint32_t& width, std::uint32_t& height) const;
    void GetOutputPrintSize(double* width, MeasureUnit widthUnit, double* height, MeasureUnit heightUnit) const;
    double GetOutputResolution(MeasureUnit unit) const;
    // Either side over the 65500 pixels that some formats hold.
    bool IsOutputTooLarge() const;
    // The gate before resizing: a method, an input and a complete, consistent size request.
    bool CheckSizeRequest() const;
    bool IsSizeRequestValid() const { return CheckSizeRequest(); }

    // ---- Edits (image_edit_commands.cpp) --------------------------------------------------------------
    // Each submits an undoable command to the document's command processor. The crop rectangle lies on the
    // image as shown (the transformed image); a flip or turn tells only the given view (null: every view).
    void SubmitCrop(const ImageRect& rect);
    void SubmitFlipHorizontal(wxView* view);
    void SubmitFlipVertical(wxView* view);
    void SubmitRotateLeft(wxView* view);
    void SubmitRotateRight(wxView* view);
    // Not undoable; they also empty the history, so that nothing before them can be undone.
    void SubmitResetImage();
    void SubmitReloadImage();

    // Maps the selection (when set) to the transformed image turned by the quarter turns and then mirrored.
    void TransformSelection(int turns, bool flip);
    // Sets the crop; the selection goes, and the absolute size requests scale with the cropped size.
    void ApplyCrop(const RelativeRect& crop);
    // Mirror the image as shown (left to right, or top to bottom), with the selection.
    void ApplyFlipHorizontal();
    void ApplyFlipVertical();

private:
    ImageDoc(ImageDoc& source, bool loadFirst);

    // The loaded image is that of the current input in the current load type.
    bool HasCurrentImage() const;
    // A new file name makes what was read of the old input stale.
    void FollowFilename();
    // Lets go of the loaded and transformed images, so that none is held during a new load.
    void DropImages();
    // A load that failed: remembered by the image cache and the document, and logged.
    void MarkLoadFailed();
    // The width and height of GetCroppedImageInfo, without copying the header.
    std::pair<std::uint32_t, std::uint32_t> GetCroppedSize() const;
    // What the size model needs of the transformed input.
    InputSize GetInputSize() const;
    void ScaleAbsoluteSizes(double horizontal, double vertical);
    void MarkUnreadable();
    // Logs "Could not open file '%s'." for the input, after the reason when the file did not open (openError,
    // as OpenInputStream gives it), and remembers that it was told (IsReadFailureTold). A name the toolkit
    // could not decode is named as one the program cannot use instead.
    void TellUnreadable(int openError = 0);
    void RememberFailureTold();
    // ReadImageInfo; with keepOpen, the file stays open with its header read for the next load (m_inputKeptOpen).
    bool ReadHeader(bool keepOpen);
    // The input kept open by the last header read, or the file opened now (its reader made by the load).
    OpenedImageFile TakeOpenedInput();
    // Rebuilds the transformed image from the loaded one, letting the old one go first; an image beyond the
    // memory limit is refused (logged) and left empty.
    void BuildTransformedImage();
    // Reads the input again; false when it cannot be read, or when the transformed image would not fit the
    // memory limit beside it (logged).
    bool ReloadInput();
    IntRect CropPixelsOf(const RelativeRect& crop) const;
    // What an open of the input in pixelType holds with that edit: see EditFitsMemoryLimit.
    ImageOpenMemory EditMemory(PixelFormat pixelType, const RelativeRect& crop, bool mirrored, int quarterTurns) const;
    // Whether that edit keeps the whole input as it is, so that the loaded image serves as the transformed one.
    bool KeepsWholeInput(const RelativeRect& crop, bool mirrored, int quarterTurns) const;
    // Remembers the refusal or its absence (GetMemoryRefusal); the user's documents log a refusal.
    bool FitsMemoryLimit(const ImageOpenMemory& memory);
    void Submit(ImageEditType type, wxView* view, const ImageRect& rect = ImageRect());
    // Empties the undo history and refreshes the Undo and Redo texts.
    void ClearEditHistory();

    wxDocument* m_owner = nullptr;
    std::uint8_t m_lastEditedSlot = 0;
    bool m_flipHorizontal = false;
    ImageCache::FileTime m_inputTime;  // the input's time at the last load attempt
    bool m_inputUnreadable = false;
    // The input, by name and time, whose failed read has been logged.
    std::optional<std::pair<wxString, ImageCache::FileTime>> m_failureTold;
    std::vector<std::string> m_openingWarnings;
    PixelFormat m_loadPixelType = kPixelFormatNone;
    PixelFormat m_inputPixelType = kPixelFormatNone;
    ImageHandle m_loadedImage;
    std::optional<OpenedImageFile> m_inputKeptOpen;  // the input with its header read, for the next load
    wxString m_memoryRefusal;
    bool m_isJobCopy = false;  // made by the copy constructor: its job tells what it could not do
    bool m_infoDirty = true;  // the loaded image may not match the input and header: reload
    ImageHandle m_transformedImage;
    bool m_transformedStale = true;  // rebuild m_transformedImage before use
    bool m_transformedByLoad = false;  // m_transformedImage was decoded cropped and mirrored: no loaded image
    wxString m_loadedName;  // the file name the images were made for
    std::unique_ptr<ResizeMethod> m_method;
    ImageHeader m_imageInfo;
    RelativeRect m_crop;
    PixelRect m_selection;
    wxFileName m_outputFile;
    wxString m_outputFormat;
    bool m_createSubfolders = false;
    FileExistsAction m_fileExistsAction = kFileExistsSkip;
    OutputSize m_sizes;
    bool m_testMode = false;
    SourceKind m_sourceKind = SourceKind::kFile;
    float m_rotation = 0.0f;
    wxFileName m_sourceName;
};
