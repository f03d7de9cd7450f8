// ImageDoc: loading the input through the image cache and applying crop, flip and quarter turns to it.
#include "documents/image_doc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <wx/log.h>

#include "documents/busy_cursor.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_open_memory.h"
#include "imagefiles/read_stop.h"

namespace {

// Toward zero, saturating at the 32-bit range (NaN gives 0): crop products are single precision as stored.
std::int32_t Truncate(float value) { return IntPoint(FloatPoint(value, 0.0)).x; }

// A span [start, start + length) of a side of the input, clipped to it and at least one pixel long, so that
// rounding never reads past a row.
void ClipSpan(std::int32_t& start, std::int32_t& length, std::int32_t side) {
    start = std::clamp(start, 0, side - 1);
    length = std::clamp(length, 1, side - start);
}

// The whole quarter turns of an angle, 0-3. The angle is reduced first so that no absurd value reaches an
// integer conversion; fmod is exact, so the count modulo 4 stays the same.
int QuarterTurnsOf(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    const double reduced = std::fmod(degrees, 360.0);
    return static_cast<int>(std::floor(reduced / 90.0 + 0.5)) & 3;
}

}  // namespace

ImageHandle ImageDoc::LoadCachedImage(const wxString& path, OpenedImageFile& input, PixelFormat pixelType,
                                      const ImageOpenMemory& memory, bool* failureLogged) {
    const ScopedBusyCursor busy;
    ImageCache& cache = GetImageCache();
    if (const auto entry = cache.Find(path, pixelType))
        return entry->failed ? kNullImageHandle : entry->image;
    ImageHandle image = input.stream ? LoadImageFile(input, pixelType, memory) : ImageHandle();
    if (!image.IsOk()) {
        // A read given up on request says nothing about the file.
        if (ReadStopRequested())
            return kNullImageHandle;
        cache.AddFailed(path);
        wxLogError(Translate("Could not open file '%s'."), path);
        if (failureLogged)
            *failureLogged = wxLog::IsEnabled();
        return kNullImageHandle;
    }
    cache.Add(path, pixelType, image, kNullImageHandle);
    return image;
}

ImageHandle ImageDoc::GetTransformedImage() {
    FollowFilename();
    // An input decoded ahead with its crop and mirror applied has no loaded image behind it: it serves as it
    // is until something changes.
    if (m_transformedByLoad && !m_infoDirty && !m_transformedStale)
        return m_transformedImage;
    if (m_infoDirty || !m_loadedImage.IsOk()) {
        // A file that failed is not tried again until it changes.
        if (!m_loadedImage.IsOk() && IsUnreadableAndUnchanged())
            return kNullImageHandle;
        if (!ReloadInput())
            return kNullImageHandle;
    }
    if (m_transformedStale)
        BuildTransformedImage();
    return m_transformedImage;
}

bool ImageDoc::ReloadInput() {
    // A header read for this load is not read again.
    if (!m_inputKeptOpen) {
        const wxLogNull quiet;
        if (!ReadHeader(true))
            return false;
    }
    OpenedImageFile input = TakeOpenedInput();
    // Asked for by the format the load gives, so that a load as stored and a save's load in that same type
    // meet in the cache instead of decoding the file twice.
    const PixelFormat pixelType = LoadedPixelType(m_loadPixelType, m_inputPixelType);
    // The images of the old type are not needed any more; released first, they are not held during the load.
    DropImages();
    // The edited copy counts with the image before anything is decoded, even when the image itself is in the
    // cache already; the reader adds its own buffers to them. An image alone is the reader's to refuse, except
    // in a job's copy, whose job says why its open did not fit.
    const bool edited = HasCrop() || m_flipHorizontal || GetQuarterTurns() != 0;
    const ImageOpenMemory memory = EditMemory(pixelType, m_crop, m_flipHorizontal, GetQuarterTurns());
    if ((edited || m_isJobCopy) && !FitsMemoryLimit(memory))
        return false;
    bool failureLogged = false;
    m_loadedImage = LoadCachedImage(GetFilename(), input, pixelType, memory, &failureLogged);
    m_inputTime = ImageCache::ReadFileTime(GetFilename());
    const bool loaded = m_loadedImage.IsOk();
    if (!loaded)
        m_inputUnreadable = true;
    if (failureLogged)
        RememberFailureTold();
    m_infoDirty = !loaded;
    m_transformedStale = true;
    return loaded;
}

ImageOpenMemory ImageDoc::EditMemory(PixelFormat pixelType, const RelativeRect& crop, bool mirrored,
                                     int quarterTurns) const {
    // An edit that changes anything holds a transformed copy of the kept pixels beside the loaded ones.
    std::uint64_t copyBytes = 0;
    if (!KeepsWholeInput(crop, mirrored, quarterTurns)) {
        const IntRect kept = CropPixelsOf(crop);
        auto width = static_cast<std::uint32_t>(kept.width);
        auto height = static_cast<std::uint32_t>(kept.height);
        if (quarterTurns % 2 != 0)
            std::swap(width, height);
        copyBytes = DecodedImageBytes(width, height, pixelType).value_or(std::numeric_limits<std::uint64_t>::max());
    }
    return ImageOpenMemory::WithEditCopy(pixelType, copyBytes);
}

bool ImageDoc::KeepsWholeInput(const RelativeRect& crop, bool mirrored, int quarterTurns) const {
    if (mirrored || quarterTurns != 0)
        return false;
    if (!crop.IsValid())
        return true;
    // A crop of everything (left by Reset Image, or by an Undo back to the whole image) keeps every pixel.
    const IntRect kept = CropPixelsOf(crop);
    return kept.x == 0 && kept.y == 0 && static_cast<std::uint32_t>(kept.width) == m_imageInfo.GetWidth() &&
           static_cast<std::uint32_t>(kept.height) == m_imageInfo.GetHeight();
}

bool ImageDoc::FitsMemoryLimit(const ImageOpenMemory& memory) {
    const std::uint32_t width = m_imageInfo.GetWidth();
    const std::uint32_t height = m_imageInfo.GetHeight();
    const PixelFormat fileType = m_imageInfo.GetPixelType();
    if (memory.Fits(width, height, fileType)) {
        m_memoryRefusal.clear();
        return true;
    }
    m_memoryRefusal = wxString::FromUTF8(memory.RefusalMessage(width, height, fileType).c_str());
    if (!m_isJobCopy)
        wxLogError("%s", m_memoryRefusal);
    return false;
}

bool ImageDoc::EditFitsMemoryLimit(const RelativeRect& crop, bool mirrored, int quarterTurns) {
    const PixelFormat pixelType = LoadedPixelType(m_loadPixelType, m_inputPixelType);
    return FitsMemoryLimit(EditMemory(pixelType, crop, mirrored, quarterTurns));
}

void ImageDoc::FollowFilename() {
    if (GetFilename() == m_loadedName)
        return;
    m_infoDirty = true;
    m_loadedName = GetFilename();
}

void ImageDoc::DropImages() {
    m_loadedImage = kNullImageHandle;
    m_transformedImage = kNullImageHandle;
    m_transformedStale = true;
    m_transformedByLoad = false;
}

bool ImageDoc::HasCurrentImage() const { return m_loadedImage.IsOk() && !m_infoDirty && GetFilename() == m_loadedName; }

std::unique_ptr<ImageReadAhead> ImageDoc::ReadInputAhead(std::function<bool()> keepGoing) {
    FollowFilename();
    // A turn needs the whole input before its first row (a half turn, and so an upside-down flip, begins with
    // the input's last row, a quarter turn with a column): such an input is loaded whole, as are inputs in
    // memory already.
    if (HasCurrentImage() || GetQuarterTurns() != 0 || IsUnreadableAndUnchanged())
        return nullptr;
    // A header that does not read is the save's failure: the reader's reason and the file's name are logged.
    // One read for this load already is not read again; where this does not load, the whole load goes on from
    // it.
    if (!m_inputKeptOpen && !ReadHeader(true))
        return nullptr;
    const PixelFormat pixelType = LoadedPixelType(m_loadPixelType, m_inputPixelType);
    if (GetImageCache().Find(GetFilename(), pixelType))
        return nullptr;
    DropImages();
    // An image that alone would not fit is left to the whole load, which says why.
    if (!ImageOpenMemory(pixelType).Fits(m_imageInfo.GetWidth(), m_imageInfo.GetHeight(), m_imageInfo.GetPixelType()))
        return nullptr;
    // A crop keeps only its own rows and columns, and a mirror is made row by row as the rows are decoded: the
    // load gives the transformed image itself, as BuildTransformedImage would make it.
    std::optional<ImageReadAhead::Part> part;
    if (HasCrop() || m_flipHorizontal)
        part = ImageReadAhead::Part{GetCropPixels(), m_flipHorizontal};
    std::unique_ptr<ImageReadAhead> load =
        ImageReadAhead::Start(TakeOpenedInput(), pixelType, std::move(keepGoing), part);
    m_inputTime = ImageCache::ReadFileTime(GetFilename());
    if (!load) {
        MarkLoadFailed();
        return nullptr;
    }
    if (part) {
        m_transformedImage = load->Image();
        m_transformedStale = false;
        m_transformedByLoad = true;
    } else {
        m_loadedImage = load->Image();
    }
    m_infoDirty = false;
    return load;
}

bool ImageDoc::EndInputReadAhead(ImageReadAhead& load) {
    if (load.Finish()) {
        // Rows given back along the way leave an image that is not whole, and a cropped or mirrored one is not
        // the input: neither is kept.
        if (load.KeepsPart() || load.RowsReleased())
            DropImages();
        else
            GetImageCache().Add(GetFilename(), load.RequestedType(), load.Image(), kNullImageHandle);
        return true;
    }
    // Rows that were never decoded must not pass for the input.
    DropImages();
    m_infoDirty = true;
    // Memory that ran out is no fault of the file: it is neither named nor remembered as unreadable.
    if (load.Failed() && !load.RanOutOfMemory())
        MarkLoadFailed();
    return false;
}

void ImageDoc::MarkLoadFailed() {
    if (ReadStopRequested())
        return;
    GetImageCache().AddFailed(GetFilename());
    TellUnreadable();
    m_inputUnreadable = true;
    m_infoDirty = true;
}

void ImageDoc::BuildTransformedImage() {
    const int turns = GetQuarterTurns();
    m_transformedStale = false;
    // The old copy goes first: the new one is never made beside it.
    m_transformedImage = kNullImageHandle;
    // Nothing to change (a crop of everything too): the loaded image serves, and no second one is made.
    if (KeepsWholeInput(m_crop, m_flipHorizontal, turns)) {
        m_transformedImage = m_loadedImage;
        return;
    }
    if (!EditFitsMemoryLimit(m_crop, m_flipHorizontal, turns))
        return;
    // The copy is made transformed, straight from the file's pixels, so that nothing but the one copy is held
    // beside them.
    const ScopedBusyCursor busy;
    Raster cropped;
    auto raster = std::make_unique<Raster>();
    if (!cropped.AttachSubRect(*m_loadedImage.GetRaster(), GetCropPixels()) ||
        !raster->CopyTransformed(cropped, turns, m_flipHorizontal)) {
        m_transformedImage = kNullImageHandle;
        return;
    }
    m_transformedImage = ImageHandle(std::move(raster));
}

void ImageDoc::AdoptTransformedImage(const ImageHandle& image) {
    m_transformedImage = image;
    m_transformedStale = !image.IsOk();
}

void ImageDoc::InvalidateLoadedImage() {
    m_loadedImage = kNullImageHandle;
    m_infoDirty = true;
}

// The size of the pixels the crop keeps: a size rounded otherwise would be resampled to by one pixel at 100%.
std::pair<std::uint32_t, std::uint32_t> ImageDoc::GetCroppedSize() const {
    const IntRect pixels = GetCropPixels();
    auto width = static_cast<std::uint32_t>(pixels.width);
    auto height = static_cast<std::uint32_t>(pixels.height);
    if (GetQuarterTurns() % 2 != 0)
        std::swap(width, height);
    return {width, height};
}

ImageHeader ImageDoc::GetCroppedImageInfo() const {
    ImageHeader header = m_imageInfo;
    const auto [width, height] = GetCroppedSize();
    header.SetWidth(width);
    header.SetHeight(height);
    return header;
}

IntRect ImageDoc::GetCropPixels() const { return CropPixelsOf(m_crop); }

IntRect ImageDoc::CropPixelsOf(const RelativeRect& crop) const {
    const auto inputWidth = static_cast<std::int32_t>(std::min<std::uint32_t>(m_imageInfo.GetWidth(), INT32_MAX));
    const auto inputHeight = static_cast<std::int32_t>(std::min<std::uint32_t>(m_imageInfo.GetHeight(), INT32_MAX));
    if (inputWidth == 0 || inputHeight == 0)
        return IntRect(0, 0, 0, 0);
    const float width = static_cast<float>(inputWidth);
    const float height = static_cast<float>(inputHeight);
    IntRect rect(Truncate(width * crop.x + 0.5f), Truncate(height * crop.y + 0.5f), Truncate(width * crop.width + 0.5f),
                 Truncate(height * crop.height + 0.5f));
    ClipSpan(rect.x, rect.width, inputWidth);
    ClipSpan(rect.y, rect.height, inputHeight);
    return rect;
}

int ImageDoc::GetQuarterTurns() const { return QuarterTurnsOf(m_rotation); }

void ImageDoc::SetRotation(double degrees) {
    m_rotation = static_cast<float>(90 * QuarterTurnsOf(degrees));
    m_transformedStale = true;
}

void ImageDoc::AddRotation(double degrees) { SetRotation(static_cast<double>(m_rotation) + degrees); }

void ImageDoc::SetFlipHorizontal(bool flip) {
    m_flipHorizontal = flip;
    m_transformedStale = true;
}

void ImageDoc::SetCrop(const ImageRect& crop) {
    static_cast<ImageRect&>(m_crop) = crop;
    m_transformedStale = true;
}

void ImageDoc::ResetCropValues() {
    static_cast<FloatRect&>(m_crop) = FloatRect(0, 0, 1, 1);
    m_transformedStale = true;
}
