// A shared, reference-counted decoded image: the image cache, a document, its transformed image and a job
// share one Raster through handles, and the raster goes with the last handle. Handles may be copied and
// dropped on several threads at once (the count is atomic).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/base/raster.h"

class ImageHandle {
public:
    // An empty handle.
    ImageHandle() = default;
    // Takes the raster over (null gives an empty handle).
    explicit ImageHandle(std::unique_ptr<Raster> raster);
    // A handle around a raster that is deleted with the last handle only when owned.
    ImageHandle(Raster* raster, bool owned);

    // The handle has a raster.
    bool IsOk() const { return m_data && m_data->image; }
    // The raster, or null.
    Raster* GetRaster() const { return IsOk() ? m_data->image : nullptr; }

    // Only on a handle that IsOk.
    Raster* GetRasterUnchecked() const { return m_data->image; }
    int GetWidth() const { return GetRasterUnchecked()->Width(); }
    int GetHeight() const { return GetRasterUnchecked()->Height(); }
    PixelFormat GetPixelType() const { return GetRasterUnchecked()->Format(); }
    std::ptrdiff_t GetStride() const { return GetRasterUnchecked()->Stride(); }
    std::uint8_t* GetBits() const { return GetRasterUnchecked()->FirstRow(); }
    std::uint8_t* GetRow(int y) const { return GetRasterUnchecked()->Row(y); }

    // How many handles share this one's image (0 for an empty handle).
    long GetRefCount() const { return m_data.use_count(); }
    // True when both handles share the same image data (or both are empty).
    bool SharesWith(const ImageHandle& other) const { return m_data == other.m_data; }

private:
    friend class WeakImageHandle;

    struct Data {
        Data(Raster* raster, bool ownsRaster) : image(raster), owned(ownsRaster) {}
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;
        ~Data();

        Raster* image;
        bool owned;
    };

    explicit ImageHandle(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

// A reference to a handle's image that does not keep it: the image still goes with the last handle.
class WeakImageHandle {
public:
    WeakImageHandle() = default;
    explicit WeakImageHandle(const ImageHandle& image) : m_data(image.m_data) {}

    // A handle on the image while another handle holds it; an empty one once it has gone.
    ImageHandle Lock() const { return ImageHandle(m_data.lock()); }
    bool Expired() const { return m_data.expired(); }

private:
    std::weak_ptr<const ImageHandle::Data> m_data;
};

// The "no image" value.
inline const ImageHandle kNullImageHandle;
