/*
 * Builds a handle's shared Data, which deletes the raster with the last handle when owned.
 */
#include "imagefiles/image_handle.h"

ImageHandle::ImageHandle(std::unique_ptr<Raster> raster) : ImageHandle(raster.release(), true) {}

ImageHandle::ImageHandle(Raster* raster, bool owned) : m_data(std::make_shared<const Data>(raster, owned)) {}

ImageHandle::Data::~Data() {
    if (owned)
        delete image;
}
