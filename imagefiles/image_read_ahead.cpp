#include "imagefiles/image_read_ahead.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <new>
#include <system_error>
#include <wx/log.h>

#include "foundation/base/memory.h"
#include "foundation/base/pixel_codec.h"
#include "foundation/base/raster.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_open_memory.h"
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
// A waiter is woken once this much more than the row it needs is decoded, not after every row: waking a
// thread costs far more than decoding a short row, and a user fast enough to wait would wait again at once.
constexpr std::size_t kBytesPerWake = std::size_t{1} << 20;
// Rows of the image given back after they were decoded go to the system this much at a time, on the decoding
// thread: giving pages back stops every thread of the process for a moment, and on the user's thread it would
// also keep the user's helpers waiting for it.
constexpr std::size_t kBytesDiscardedAtOnce = std::size_t{1} << 20;
// The rows decoded once rows are given back: room for the rows the decoding runs ahead and for those its user
// still reads, which for a large reduction span many rows of the file. Only the slots used are touched.
constexpr std::size_t kRingBytes = std::size_t{32} << 20;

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

// A span [start, start + length) of a side, clipped to it and at least one pixel long.
void ClipSpan(std::int32_t& start, std::int32_t& length, std::int32_t side) {
    start = std::clamp(start, 0, side - 1);
    length = std::clamp(length, 1, side - start);
}

// The part's rectangle within the file's image (null for an image without pixels).
IntRect PartWithin(const IntRect& rect, const ImageHeader& header) {
    const auto side = [](std::uint32_t pixels) {
        return static_cast<std::int32_t>(std::min<std::uint32_t>(pixels, std::numeric_limits<std::int32_t>::max()));
    };
    const std::int32_t width = side(header.GetWidth());
    const std::int32_t height = side(header.GetHeight());
    if (width == 0 || height == 0)
        return IntRect(0, 0, 0, 0);
    IntRect part = rect;
    ClipSpan(part.x, part.width, width);
    ClipSpan(part.y, part.height, height);
    return part;
}

}  // namespace

std::unique_ptr<ImageReadAhead> ImageReadAhead::Start(StreamPtr stream, PixelFormat pixelType, KeepGoing keepGoing,
                                                      const std::optional<Part>& part) {
    return Start(OpenedImageFile{std::move(stream), nullptr}, pixelType, std::move(keepGoing), part);
}

std::unique_ptr<ImageReadAhead> ImageReadAhead::Start(OpenedImageFile file, PixelFormat pixelType, KeepGoing keepGoing,
                                                      const std::optional<Part>& part) {
    StreamPtr stream = std::move(file.stream);
    if (!stream)
        return nullptr;
    std::unique_ptr<ImageReader> reader =
        file.reader ? std::move(file.reader) : ImageFormatRegistry::CreateReaderFor(stream.get());
    if (!reader) {
        wxLogError("%s", Translate("Unrecognized file format"));
        return nullptr;
    }
    reader->SetOpenMemory(ImageOpenMemory(pixelType));
    std::unique_ptr<Raster> raster;
    std::unique_ptr<Raster> fileRow;
    IntRect kept;
    if (reader->Begin()) {
        const ImageHeader& header = *reader->GetHeader();
        const PixelFormat type = LoadedPixelType(pixelType, header.GetPixelType());
        if (!part) {
            raster = NewImageRaster(header, type);
        } else {
            kept = PartWithin(part->rect, header);
            raster =
                NewImageRaster(static_cast<std::uint32_t>(kept.width), static_cast<std::uint32_t>(kept.height), type);
            // Rows above the part, and rows of which only some columns are kept, are decoded on the side.
            const bool onTheSide = kept.y > 0 || static_cast<std::uint32_t>(kept.width) != header.GetWidth();
            if (raster && onTheSide && !(fileRow = NewImageRaster(header.GetWidth(), 1, type)))
                raster.reset();
        }
    }
    if (!raster) {
        DeleteImageReader(reader);
        return nullptr;
    }
    std::unique_ptr<ImageReadAhead> load(new ImageReadAhead(
        std::move(stream), std::move(reader), ImageHandle(std::move(raster)), pixelType, std::move(keepGoing)));
    if (part) {
        load->m_partRect = kept;
        load->m_mirrored = part->mirrored;
        load->m_keepsPart = true;
        load->m_fileRow = std::move(fileRow);
    } else {
        load->m_partRect = IntRect(0, 0, load->m_image.GetWidth(), load->m_image.GetHeight());
    }
    try {
        load->m_thread = std::thread([raw = load.get()] { raw->DecodeRows(); });
    } catch (const std::system_error&) {
        // No thread to spare: the rows are decoded here, all of them, as a whole load would (no user asks for
        // rows meanwhile to make room for more).
        load->m_rowAwaited.store(load->m_image.GetHeight(), std::memory_order_relaxed);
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
      m_rowsAhead(RowsAheadOf(m_image)) {
    if (m_rowsAhead == 0)
        return;
    const auto stride = static_cast<std::size_t>(m_image.GetStride());
    const int slots = std::max(2 * m_rowsAhead, static_cast<int>(std::min<std::size_t>(kRingBytes / stride, 1 << 20)));
    m_ring = std::make_unique<DecodedRowRing>(stride, slots, m_image.GetHeight());
    // Without it the rows are decoded into the image, as a small image's are.
    if (!m_ring->IsOk())
        m_ring.reset();
}

ImageReadAhead::~ImageReadAhead() { Stop(); }

bool ImageReadAhead::StopRequested() const {
    return m_stop.load(std::memory_order_relaxed) || (m_keepGoing && !m_keepGoing());
}

void ImageReadAhead::DecodeRows() {
    bool failed = false;
    try {
        failed = !DecodeEveryRow();
    } catch (const std::bad_alloc&) {
        // Memory the reader could not get fails the load, not the process; the owner, who can let go of
        // memory, tells it.
        m_outOfMemory = true;
        failed = true;
    }
    DeleteImageReader(m_reader);
    m_stream.reset();
    EndDecoding(failed);
}

bool ImageReadAhead::DecodeEveryRow() {
    // The reader's own long loops (a band of many tiles, say) stop with the decoding too.
    const ReadStopScope readStop([this] { return StopRequested(); });
    const ImageHeader& header = *m_reader->GetHeader();
    Raster& raster = *m_image.GetRasterUnchecked();
    ImageLine line(header.GetWidth(), raster.Format(), raster.FirstRow(), header.GetPalette());
    // Whole rows of the file go straight into the image.
    const bool wholeRows = static_cast<std::uint32_t>(raster.Width()) == header.GetWidth();
    bool failed = false;
    // Rows are counted in the image: those of the file above the part are negative. The rows below the part
    // are never read.
    for (int y = -m_partRect.y; y < raster.Height(); ++y) {
        if (StopRequested())
            break;
        std::uint8_t* row = nullptr;
        if (y >= 0 && !(row = AwaitRoomFor(y)))
            break;
        line.SetData(y >= 0 && wholeRows ? row : m_fileRow->FirstRow());
        if (!m_reader->ReadRow(line)) {
            // A reader stopped part way is no damaged file.
            failed = !StopRequested();
            break;
        }
        if (y < 0)
            continue;
        if (!wholeRows || m_mirrored)
            KeepRow(row);
        bool wake = false;
        {
            // Published under the lock, so that a waiter between its check and its wait is not missed.
            const std::lock_guard lock(m_mutex);
            m_rowsDecoded.store(y + 1, std::memory_order_release);
            // A row given back before it was decoded, or decoded for nobody, goes at once; rows given back
            // after they were decoded go a few at a time.
            if (y < m_rowsReleased || (m_finishing && m_rowsReleased > 0))
                DiscardRowsBefore(y + 1);
            else if (ReleasedBytesKept() >= kBytesDiscardedAtOnce)
                DiscardRowsBefore(m_rowsReleased);
            wake = y >= m_wakeAtRow;
            if (wake)
                m_wakeAtRow = kNobodyWaiting;
        }
        if (wake)
            m_rowDecoded.notify_all();
    }
    return !failed;
}

void ImageReadAhead::KeepRow(std::uint8_t* row) {
    const Raster& raster = *m_image.GetRasterUnchecked();
    if (m_fileRow && m_fileRow->Width() != raster.Width())
        pixel_codec::CopyPixelBits(row, 0, m_fileRow->FirstRow(), static_cast<std::size_t>(m_partRect.x),
                                   static_cast<std::size_t>(raster.Width()), raster.Bits());
    if (m_mirrored) {
        // As a whole image is mirrored, row by row.
        Raster mirrored(row, raster.Width(), 1, raster.Format());
        mirrored.Transform(0, true);
    }
}

std::uint8_t* ImageReadAhead::AwaitRoomFor(int y) {
    if (m_rowsAhead == 0)
        return m_image.GetRow(y);
    std::unique_lock lock(m_mutex);
    m_roomMade.wait(lock, [&] {
        return m_stop.load(std::memory_order_relaxed) || m_finishing ||
               y <= m_rowAwaited.load(std::memory_order_relaxed) + m_rowsAhead;
    });
    return m_stop.load(std::memory_order_relaxed) ? nullptr : MemoryForRow(y);
}

std::uint8_t* ImageReadAhead::MemoryForRow(int y) {
    if (m_ring && m_rowsReleased > 0) {
        // Once its user is done with every row, the rows are decoded for nobody and go back at once.
        if (std::uint8_t* slot = m_ring->Take(y, m_finishing ? m_image.GetHeight() : m_rowsReleased))
            return slot;
    }
    m_rowsInImageEnd = y + 1;
    return m_image.GetRow(y);
}

const std::uint8_t* ImageReadAhead::Row(int y) const {
    if (m_ring)
        if (const std::uint8_t* slot = m_ring->Find(y))
            return slot;
    return m_image.GetRow(y);
}

void ImageReadAhead::ReleaseRowsBefore(int y) {
    if (m_rowsAhead == 0)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (y <= m_rowsReleased)
            return;
        m_rowsReleased = std::min(y, m_image.GetHeight());
        // The decoding thread gives the rows back (those not decoded yet as soon as they are); once it has
        // ended, this thread does.
        if (m_ended)
            DiscardRowsBefore(std::min(m_rowsReleased, m_rowsDecoded.load(std::memory_order_relaxed)));
    }
    m_roomMade.notify_all();
}

bool ImageReadAhead::RowsReleased() const {
    const std::lock_guard lock(m_mutex);
    return m_rowsReleased > 0;
}

void ImageReadAhead::DiscardRowsBefore(int y) {
    // Rows decoded into the ring left the image's own rows below them untouched.
    std::uint8_t* const begin = m_discardedEnd ? m_discardedEnd : m_image.GetRow(0);
    std::uint8_t* const end = m_image.GetRow(std::min(y, m_rowsInImageEnd));
    if (end <= begin)
        return;
    MemDiscardPages(begin, static_cast<std::size_t>(end - begin));
    m_discardedEnd = end;
}

std::size_t ImageReadAhead::ReleasedBytesKept() const {
    const std::uint8_t* const begin = m_discardedEnd ? m_discardedEnd : m_image.GetRow(0);
    const std::uint8_t* const end = m_image.GetRow(std::min(m_rowsReleased, m_rowsInImageEnd));
    return end > begin ? static_cast<std::size_t>(end - begin) : 0;
}

void ImageReadAhead::EndDecoding(bool failed) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_rowsReleased > 0)
            DiscardRowsBefore(std::min(m_rowsReleased, m_rowsDecoded.load(std::memory_order_relaxed)));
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
    const int wakeAt = WakeRowFor(y);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_rowsDecoded.load(std::memory_order_acquire) > y)
            return true;
        if (m_ended)
            return false;
        m_wakeAtRow = std::min(m_wakeAtRow, wakeAt);
        if (m_rowDecoded.wait_for(lock, kPollInterval) == std::cv_status::timeout) {
            lock.unlock();
            if (stopWaiting && stopWaiting())
                return false;
            lock.lock();
        }
    }
}

int ImageReadAhead::WakeRowFor(int y) const {
    const std::ptrdiff_t stride = std::max<std::ptrdiff_t>(std::abs(m_image.GetStride()), 1);
    int rows = static_cast<int>(std::min<std::size_t>(kBytesPerWake / static_cast<std::size_t>(stride), 1 << 20));
    // Never beyond the rows the decoding may run ahead to: it would wait for room while its user waits for it.
    if (m_rowsAhead > 0)
        rows = std::min(rows, m_rowsAhead / 2);
    return std::max(y, std::min(y + rows, m_image.GetHeight() - 1));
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
