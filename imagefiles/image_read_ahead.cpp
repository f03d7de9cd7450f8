#include "imagefiles/image_read_ahead.h"

#include <chrono>
#include <system_error>
#include <wx/log.h>

#include "foundation/base/raster.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_reader.h"

namespace {

// How often a waiting thread asks whether to give up.
constexpr std::chrono::milliseconds kPollInterval{2};

}  // namespace

std::unique_ptr<ImageReadAhead> ImageReadAhead::Start(StreamPtr stream, PixelFormat pixelType, KeepGoing keepGoing) {
    if (!stream)
        return nullptr;
    std::unique_ptr<ImageReader> reader = ImageFormatRegistry::CreateReaderFor(stream.get());
    if (!reader) {
        wxLogError("%s", Translate("Unrecognized file format"));
        return nullptr;
    }
    std::unique_ptr<Raster> raster;
    if (reader->Begin())
        raster = NewImageRaster(*reader->GetHeader(), LoadedPixelType(pixelType, reader->GetHeader()->GetPixelType()));
    if (!raster) {
        DeleteImageReader(reader);
        return nullptr;
    }
    std::unique_ptr<ImageReadAhead> load(new ImageReadAhead(
        std::move(stream), std::move(reader), ImageHandle(std::move(raster)), pixelType, std::move(keepGoing)));
    try {
        load->m_thread = std::thread([raw = load.get()] { raw->DecodeRows(); });
    } catch (const std::system_error&) {
        // No thread to spare: the rows are decoded here, as a whole load would.
        load->DecodeRows();
    }
    return load;
}

ImageReadAhead::ImageReadAhead(StreamPtr stream, std::unique_ptr<ImageReader> reader, ImageHandle image,
                               PixelFormat requestedType, KeepGoing keepGoing)
    : m_stream(std::move(stream)),
      m_reader(std::move(reader)),
      m_image(std::move(image)),
      m_requestedType(requestedType),
      m_keepGoing(std::move(keepGoing)) {}

ImageReadAhead::~ImageReadAhead() { Stop(); }

void ImageReadAhead::DecodeRows() {
    const ImageHeader& header = *m_reader->GetHeader();
    Raster& raster = *m_image.GetRasterUnchecked();
    ImageLine line(header.GetWidth(), raster.Format(), raster.FirstRow(), header.GetPalette());
    bool failed = false;
    for (int y = 0; y < raster.Height(); ++y) {
        if (m_stop.load(std::memory_order_relaxed) || (m_keepGoing && !m_keepGoing()))
            break;
        line.SetData(raster.Row(y));
        if (!m_reader->ReadRow(line)) {
            failed = true;
            break;
        }
        {
            // Published under the lock, so that a waiter between its check and its wait is not missed.
            const std::lock_guard lock(m_mutex);
            m_rowsDecoded.store(y + 1, std::memory_order_release);
        }
        m_rowDecoded.notify_all();
    }
    DeleteImageReader(m_reader);
    m_stream.reset();
    EndDecoding(failed);
}

void ImageReadAhead::EndDecoding(bool failed) {
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_failed = failed;
    }
    m_rowDecoded.notify_all();
}

bool ImageReadAhead::WaitForRow(int y, const StopWaiting& stopWaiting) {
    if (m_rowsDecoded.load(std::memory_order_acquire) > y)
        return true;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_rowsDecoded.load(std::memory_order_acquire) > y)
            return true;
        if (m_ended)
            return false;
        if (m_rowDecoded.wait_for(lock, kPollInterval) == std::cv_status::timeout) {
            lock.unlock();
            if (stopWaiting && stopWaiting())
                return false;
            lock.lock();
        }
    }
}

bool ImageReadAhead::Finish() {
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard lock(m_mutex);
    return !m_failed && m_rowsDecoded.load() == m_image.GetHeight();
}

void ImageReadAhead::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool ImageReadAhead::Failed() const {
    const std::lock_guard lock(m_mutex);
    return m_failed;
}
