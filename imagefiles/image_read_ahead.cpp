#include "imagefiles/image_read_ahead.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <wx/log.h>

#include "foundation/base/memory.h"
#include "foundation/base/raster.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_reader.h"
#include "imagefiles/read_stop.h"

namespace {

// How often a waiting thread asks whether to give up.
constexpr std::chrono::milliseconds kPollInterval{2};
// How far the decoding of a large image may run ahead of the furthest row asked for: enough that it rarely
// waits, little beside the image.
constexpr std::size_t kBytesAhead = std::size_t{8} << 20;
constexpr int kMinRowsAhead = 16;
// Smaller images stay whole, and may be kept in the image cache for the next save: giving their rows back
// would save little.
constexpr std::uint64_t kSmallestImageGivenBack = std::uint64_t{16} << 20;

// How many rows the decoding of a large image runs ahead of the furthest row asked for; 0 for an image that
// stays whole.
int RowsAheadOf(const ImageHandle& image) {
    // Only rows that lie top-down in one block are given back.
    const std::ptrdiff_t stride = image.GetStride();
    if (stride <= 0 ||
        static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(image.GetHeight()) < kSmallestImageGivenBack)
        return 0;
    return std::max(kMinRowsAhead,
                    static_cast<int>(std::min<std::size_t>(kBytesAhead / static_cast<std::size_t>(stride), 1 << 20)));
}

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
      m_keepGoing(std::move(keepGoing)),
      m_rowsAhead(RowsAheadOf(m_image)) {}

ImageReadAhead::~ImageReadAhead() { Stop(); }

bool ImageReadAhead::StopRequested() const {
    return m_stop.load(std::memory_order_relaxed) || (m_keepGoing && !m_keepGoing());
}

void ImageReadAhead::DecodeRows() {
    // The reader's own long loops (a band of many tiles, say) stop with the decoding too.
    const ReadStopScope readStop([this] { return StopRequested(); });
    const ImageHeader& header = *m_reader->GetHeader();
    Raster& raster = *m_image.GetRasterUnchecked();
    ImageLine line(header.GetWidth(), raster.Format(), raster.FirstRow(), header.GetPalette());
    bool failed = false;
    for (int y = 0; y < raster.Height(); ++y) {
        if (StopRequested() || !AwaitRoomFor(y))
            break;
        line.SetData(raster.Row(y));
        if (!m_reader->ReadRow(line)) {
            // A reader stopped part way is no damaged file.
            failed = !StopRequested();
            break;
        }
        {
            // Published under the lock, so that a waiter between its check and its wait is not missed.
            const std::lock_guard lock(m_mutex);
            m_rowsDecoded.store(y + 1, std::memory_order_release);
            // A row given back before it was decoded, or decoded for nobody, goes at once.
            if (y < m_rowsReleased || (m_finishing && m_rowsReleased > 0))
                DiscardRowsBefore(y + 1);
        }
        m_rowDecoded.notify_all();
    }
    DeleteImageReader(m_reader);
    m_stream.reset();
    EndDecoding(failed);
}

bool ImageReadAhead::AwaitRoomFor(int y) {
    if (m_rowsAhead == 0)
        return true;
    std::unique_lock lock(m_mutex);
    m_roomMade.wait(lock, [&] {
        return m_stop.load(std::memory_order_relaxed) || m_finishing ||
               y <= m_rowAwaited.load(std::memory_order_relaxed) + m_rowsAhead;
    });
    return !m_stop.load(std::memory_order_relaxed);
}

void ImageReadAhead::ReleaseRowsBefore(int y) {
    if (m_rowsAhead == 0)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (y <= m_rowsReleased)
            return;
        m_rowsReleased = std::min(y, m_image.GetHeight());
        // Rows not decoded yet go as soon as they are.
        DiscardRowsBefore(std::min(m_rowsReleased, m_rowsDecoded.load(std::memory_order_relaxed)));
    }
    m_roomMade.notify_all();
}

bool ImageReadAhead::RowsReleased() const {
    const std::lock_guard lock(m_mutex);
    return m_rowsReleased > 0;
}

void ImageReadAhead::DiscardRowsBefore(int y) {
    std::uint8_t* const begin = m_discardedEnd ? m_discardedEnd : m_image.GetRow(0);
    std::uint8_t* const end = m_image.GetRow(y);
    if (end <= begin)
        return;
    MemDiscardPages(begin, static_cast<std::size_t>(end - begin));
    m_discardedEnd = end;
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
    // The decoding runs ahead of the furthest row asked for, so that it works while the rows are used.
    if (y > m_rowAwaited.load(std::memory_order_relaxed)) {
        {
            const std::lock_guard lock(m_mutex);
            m_rowAwaited.store(std::max(y, m_rowAwaited.load(std::memory_order_relaxed)), std::memory_order_relaxed);
        }
        m_roomMade.notify_all();
    }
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
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_roomMade.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard lock(m_mutex);
    return !m_failed && m_rowsDecoded.load() == m_image.GetHeight();
}

void ImageReadAhead::Stop() {
    {
        // Under the lock, so that a decoding thread between its check and its wait is not missed.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_roomMade.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ImageReadAhead::Failed() const {
    const std::lock_guard lock(m_mutex);
    return m_failed;
}
