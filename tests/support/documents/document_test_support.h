// Shared by the document tests: small TGA files in a temporary folder, a stand-in for the batch that owns
// documents, views and a busy-cursor presenter that record what they are told, and a fixture with the image
// formats and the kernel methods registered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <wx/docview.h>

#include "documents/busy_cursor.h"
#include "support/foundation/log_recorder.h"
#include "support/foundation/temp_config_home.h"
#include "support/imagefiles/tga_file.h"

// A small grey JPEG carrying an EXIF Orientation entry and a thumbnail of 8 bytes, as a camera writes them.
void WriteJpegWithOrientation(const std::filesystem::path& path, std::uint16_t orientation);
// The EXIF orientation a file's header carries; 0 when it has none.
std::uint16_t OrientationOf(const std::filesystem::path& path);
// The size of the EXIF thumbnail a file's header carries; 0 when it has none.
std::size_t ExifThumbnailSizeOf(const std::filesystem::path& path);

// A JPEG of a gradient cut to its first third, as a download that broke off leaves it.
void WriteTruncatedJpeg(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height);
// A 64 x 48 JPEG cut off in its header, before its image data: nothing of the image can be decoded.
void WriteJpegCutInItsHeader(const std::filesystem::path& path);
// A 64 x 48 JPEG whose EXIF block is small on disk but whose entries all point at one long value: together
// they would take far more than a file can carry, and the reader leaves the EXIF data out, with a warning.
void WriteJpegWithOversizedExif(const std::filesystem::path& path);

// Pixel values that tell positions apart on images of up to 16 x 16 pixels.
inline std::uint8_t PositionValue(int x, int y) { return static_cast<std::uint8_t>(y * 16 + x); }

// Moves the file's modification time by seconds, as rewriting it later would.
void TouchLater(const std::filesystem::path& path, int seconds);

// What a view was told.
struct ViewUpdate {
    wxView* sender;
    std::uint32_t type;
    std::uintptr_t value;
};

// A view that records every update it is told and hands it on to forward, when set (the model under test).
class RecordingView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

    std::function<void(const wxObject*)> forward;
    std::vector<ViewUpdate> updates;
};

// The batch's part: it holds the views and is marked modified by its documents. It is never deleted by
// losing its last view, as a plain wxDocument would be.
class OwnerDocument : public wxDocument {
public:
    ~OwnerDocument() override;
    void OnChangedViewList() override {}
    // A view attached to this document, deleted with it.
    RecordingView& AddRecordingView();

private:
    std::vector<RecordingView*> m_views;
};

class RecordingBusyCursor : public BusyCursorPresenter {
public:
    void Begin() override { ++begun; }
    void End() override { ++ended; }

    int begun = 0;
    int ended = 0;
};

// The image formats and the nine kernel methods registered, a temporary folder for files, an empty image
// cache; all undone afterwards.
class DocumentTest : public TempConfigHome {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path FilePath(const std::string& name) const { return m_folder / name; }
    // A grey TGA of PositionValue pixels.
    wxString WriteImage(const std::string& name, int width, int height);

private:
    std::filesystem::path m_folder;
};
