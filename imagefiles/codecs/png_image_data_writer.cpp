/*
 * Turns image rows into a PNG file's zlib image data. Each row is put into the file's byte order,
 * filtered against the row before it, and given its filter-type byte. Image data larger than
 * kFewestPieces pieces goes to a PieceDeflater on the calling thread. Smaller data is queued to
 * one thread that runs a single zlib stream. The calls come in order: Serves, construct, Start,
 * then AddRow for each row (last set on the final one), with TakeChunks in between to hand out the
 * compressed bytes.
 */
#include "imagefiles/codecs/png_image_data_writer.h"

#include <png.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "foundation/base/processors.h"
#include "imagefiles/codecs/png_library.h"
#include "imagefiles/codecs/png_row_filter.h"

namespace {

// zlib's settings for image data with filtered rows, as libpng sets them by default.
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;
// libpng narrows the window for image data up to this size, and then also rewrites the stream's header.
constexpr std::uint64_t kNarrowedWindowData = 16384;

// Threads that deflate pieces of image data: one a processor up to this many, which keeps the pieces underway
// (two a thread, each a piece of input and its output) within some 64 MiB.
constexpr unsigned kMostDeflatingThreads = 16;

// The image data's size as libpng reckons it when it sets up zlib: rows with their filter bytes, or "large"
// where a row or the height passes 15 bits.
std::uint64_t LibpngImageDataSize(std::size_t rowBytes, std::uint32_t height) {
    // For example, 1000 RGB 8-bit pixels give 3000 row bytes; with 500 rows that is 3001 × 500 =
    // 1,500,500. A 40000-byte row counts as 0xffffffff.
    if (rowBytes < 32768 && height < 32768)
        return (std::uint64_t{rowBytes} + 1) * height;
    return 0xffffffffu;
}

// The file's order of a pixel's bytes as indices into its bytes in memory (PngSampleOrderOf).
std::array<std::uint8_t, 8> FileOrderOf(PixelFormat format, std::size_t pixelBytes) {
    // Index i names the memory byte that becomes file byte i, and the steps compose in order. For
    // a 4-byte pixel of 1-byte samples, reverseColours turns 0,1,2,3 into 2,1,0,3. alphaFirst
    // rotates 0,1,2,3 left by one sample into 1,2,3,0. swapBytes swaps each pair of bytes.
    const PngSampleOrder sampleOrder = PngSampleOrderOf(format);
    const std::size_t sampleBytes = PixelFormatBitsPerChannel(format) / 8;
    std::array<std::uint8_t, 8> order{};
    for (std::size_t i = 0; i < pixelBytes; ++i)
        order[i] = static_cast<std::uint8_t>(i);
    if (sampleOrder.reverseColours)
        std::swap_ranges(order.begin(), order.begin() + sampleBytes, order.begin() + 2 * sampleBytes);
    if (sampleOrder.alphaFirst)
        std::rotate(order.begin(), order.begin() + sampleBytes, order.begin() + pixelBytes);
    if (sampleOrder.swapBytes)
        for (std::size_t i = 0; i < pixelBytes; i += 2)
            std::swap(order[i], order[i + 1]);
    return order;
}

// Maps libpng's filter flag to the type byte that starts each filtered row; any other value gives
// None.
int FilterTypeOf(int filter) {
    switch (filter) {
        case PNG_FILTER_SUB: return PNG_FILTER_VALUE_SUB;
        case PNG_FILTER_UP: return PNG_FILTER_VALUE_UP;
        case PNG_FILTER_AVG: return PNG_FILTER_VALUE_AVG;
        case PNG_FILTER_PAETH: return PNG_FILTER_VALUE_PAETH;
        default: return PNG_FILTER_VALUE_NONE;
    }
}

}  // namespace

bool PngImageDataWriter::Serves(PixelFormat format, std::uint32_t width, std::uint32_t height) {
    const auto layout = PngWriteLayoutOf(format);
    // Bytes per pixel come from dividing the bits by 8, so depths below 8 bits are left to libpng,
    // as are images under 2 pixels on a side.
    if (!layout || layout->bitDepth < 8 || width < 2 || height < 2)
        return false;
    const std::size_t rowBytes = std::size_t{width} * (PixelFormatBits(format) / 8);
    return LibpngImageDataSize(rowBytes, height) > kNarrowedWindowData;
}

// Filtered rows that may wait for the compressing thread: enough to ride out its uneven pace.
constexpr std::size_t kQueuedRows = 8;

PngImageDataWriter::PngImageDataWriter(PixelFormat format, std::uint32_t width, std::uint32_t height,
                                       int compressionLevel, std::size_t pieceBytes)
    : m_rowBytes(std::size_t{width} * (PixelFormatBits(format) / 8)),
      m_pixelBytes(PixelFormatBits(format) / 8),
      m_fileOrder(FileOrderOf(format, m_pixelBytes)),
      m_row(m_rowBytes),
      m_previous(m_rowBytes, 0),
      m_compressionLevel(compressionLevel) {
    // Only a pixel order that differs from memory takes the byte-by-byte path in AddRow; otherwise
    // the row is copied whole.
    for (std::size_t i = 0; i < m_pixelBytes; ++i)
        m_reordered = m_reordered || m_fileOrder[i] != i;
    const std::uint64_t imageDataBytes = (std::uint64_t{m_rowBytes} + 1) * height;
    // Otherwise m_pieces stays null, and Start opens one zlib stream on its own thread.
    if (imageDataBytes > std::uint64_t{kFewestPieces} * pieceBytes)
        m_pieces = std::make_unique<PieceDeflater>(PieceDeflater::Settings{
            compressionLevel, Z_FILTERED, pieceBytes, std::min(UsableProcessors(), kMostDeflatingThreads)});
}

PngImageDataWriter::~PngImageDataWriter() {
    {
        // Set under the lock so that CompressRows' wait sees it. The thread is joined before
        // deflateEnd, because it uses m_stream.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_zlibOpen)
        deflateEnd(&m_stream);
}

bool PngImageDataWriter::Start() {
    if (m_pieces)
        return m_pieces->Start();
    const int opened = deflateInit2(&m_stream, m_compressionLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_FILTERED);
    // A lack of memory is thrown; any other failure to open makes Start return false.
    if (opened == Z_MEM_ERROR)
        throw std::bad_alloc();
    m_zlibOpen = opened == Z_OK;
    if (!m_zlibOpen)
        return false;
    m_stream.next_out = m_buffer.data();
    m_stream.avail_out = static_cast<uInt>(m_buffer.size());
    try {
        // The thread starts last, after the stream and its output room are ready, since it
        // deflates the first row it is given.
        m_thread = std::thread([this] { CompressRows(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool PngImageDataWriter::AddRow(const unsigned char* row, bool last) {
    if (m_reordered) {
        for (std::size_t at = 0; at < m_rowBytes; at += m_pixelBytes)
            for (std::size_t i = 0; i < m_pixelBytes; ++i)
                m_row[at + i] = row[at + m_fileOrder[i]];
    } else {
        std::copy_n(row, m_rowBytes, m_row.begin());
    }
    // The buffer is reused from a row already compressed, keeping its capacity; it is empty when
    // none is spare. It holds the type byte and then the filtered row.
    std::vector<unsigned char> filtered = TakeBuffer();
    filtered.resize(m_rowBytes + 1);
    const int filter = ChoosePngRowFilter(m_row.data(), m_previous.data(), m_rowBytes, m_pixelBytes);
    filtered[0] = static_cast<unsigned char>(FilterTypeOf(filter));
    FilterPngRow(filter, m_row.data(), m_previous.data(), m_rowBytes, m_pixelBytes, filtered.data() + 1);
    // The row just written becomes the next row's "previous". m_previous starts as zeros, the row
    // PNG assumes above the first.
    m_row.swap(m_previous);
    if (m_pieces)
        return DeflateInPieces(std::move(filtered), last);

    std::unique_lock lock(m_mutex);
    // m_ended also wakes the caller, so that a thread which stopped on a failure does not leave
    // AddRow waiting forever.
    m_changed.wait(lock, [this] { return m_queue.size() < kQueuedRows || m_ended; });
    if (m_outOfMemory)
        throw std::bad_alloc();
    if (m_failed)
        return false;
    m_queue.push_back(std::move(filtered));
    m_lastQueued = last;
    m_changed.notify_all();
    // The last row waits for the stream's end, so the next TakeChunks returns all of the remaining
    // data.
    if (last)
        m_changed.wait(lock, [this] { return m_ended; });
    if (m_outOfMemory)
        throw std::bad_alloc();
    return !m_failed;
}

bool PngImageDataWriter::DeflateInPieces(std::vector<unsigned char> filtered, bool last) {
    DropTakenChunks();
    // Finish is called only for the last row; both calls append to m_taken after the bytes handed
    // out last time are dropped.
    const bool deflated =
        m_pieces->Add(filtered.data(), filtered.size(), m_taken) && (!last || m_pieces->Finish(m_taken));
    // Once set, TakeChunks also hands out the short remainder.
    m_piecesEnded = last || !deflated;
    std::lock_guard lock(m_mutex);
    m_spareBuffers.push_back(std::move(filtered));
    return deflated;
}

std::span<const unsigned char> PngImageDataWriter::TakeChunks() {
    if (!m_pieces) {
        m_taken.clear();
        std::lock_guard lock(m_mutex);
        // The swap hands over the finished bytes and gives the thread the old buffer to fill, so
        // neither buffer is allocated anew.
        m_taken.swap(m_completed);
        return m_taken;
    }
    DropTakenChunks();
    m_pieces->TakeOutput(m_taken);
    // The last chunk, the only one shorter, waits for the stream's end.
    m_takenBytes = m_piecesEnded ? m_taken.size() : m_taken.size() / kChunkBytes * kChunkBytes;
    return {m_taken.data(), m_takenBytes};
}

void PngImageDataWriter::DropTakenChunks() {
    // Only the bytes handed out by the last TakeChunks are dropped; the ones held back stay at the
    // front.
    m_taken.erase(m_taken.begin(), m_taken.begin() + static_cast<std::ptrdiff_t>(m_takenBytes));
    m_takenBytes = 0;
}

std::vector<unsigned char> PngImageDataWriter::TakeBuffer() {
    std::lock_guard lock(m_mutex);
    if (m_spareBuffers.empty())
        return {};
    std::vector<unsigned char> buffer = std::move(m_spareBuffers.back());
    m_spareBuffers.pop_back();
    return buffer;
}

void PngImageDataWriter::CompressRows() {
    for (;;) {
        std::vector<unsigned char> row;
        bool last = false;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_stopping)
                return;
            row = std::move(m_queue.front());
            m_queue.pop_front();
            // Only the row AddRow queued with last leaves the queue empty while m_lastQueued is
            // set, because every earlier row is queued ahead of it.
            last = m_lastQueued && m_queue.empty();
        }
        // Wakes an AddRow waiting for room in the queue.
        m_changed.notify_all();
        bool compressed = false;
        bool outOfMemory = false;
        try {
            compressed = Compress(row.data(), row.size(), Z_NO_FLUSH) && (!last || Compress(nullptr, 0, Z_FINISH));
        } catch (const std::bad_alloc&) {
            // Thrown again on the thread that adds the rows, which can tell it.
            outOfMemory = true;
        }
        {
            std::lock_guard lock(m_mutex);
            m_outOfMemory = outOfMemory;
            // The row's output, its buffer for reuse, and its failure are published together under
            // the lock, for AddRow and TakeChunks.
            m_completed.insert(m_completed.end(), m_deflated.begin(), m_deflated.end());
            m_spareBuffers.push_back(std::move(row));
            m_failed = !compressed;
            m_ended = last || !compressed;
        }
        // m_deflated is touched only by this thread, so it is cleared outside the lock.
        m_deflated.clear();
        m_changed.notify_all();
        if (last || !compressed)
            return;
    }
}

// Copies out the output buffer each time zlib fills it. With Z_NO_FLUSH it returns true once all
// the input is taken; with Z_FINISH it keeps going until Z_STREAM_END. Any other result is false.
bool PngImageDataWriter::Compress(const unsigned char* input, std::size_t length, int flush) {
    m_stream.next_in = const_cast<unsigned char*>(input);
    for (;;) {
        // A row is far below zlib's 4 GiB a call, so it goes in whole.
        m_stream.avail_in = static_cast<uInt>(length);
        const int result = deflate(&m_stream, flush);
        length = m_stream.avail_in;
        m_stream.avail_in = 0;
        if (m_stream.avail_out == 0) {
            m_deflated.insert(m_deflated.end(), m_buffer.begin(), m_buffer.end());
            m_stream.next_out = m_buffer.data();
            m_stream.avail_out = static_cast<uInt>(m_buffer.size());
            // A flush may still have output pending once the buffer is full, so deflate is called
            // again.
            if (result == Z_OK && flush != Z_NO_FLUSH)
                continue;
        }
        if (result == Z_OK) {
            if (length == 0)
                return flush != Z_FINISH;
        } else if (result == Z_STREAM_END && flush == Z_FINISH) {
            // Only the filled part of the final buffer belongs to the stream.
            m_deflated.insert(m_deflated.end(), m_buffer.begin(), m_buffer.end() - m_stream.avail_out);
            return true;
        } else {
            return false;
        }
    }
}
