// The image data of a PNG written without libpng's row code: each row put in the file's sample order,
// filtered with the filter libpng would choose, deflated and cut into IDAT chunks. libpng tries all five
// filters on a row and then filters it once more with the one it chose, in plain byte loops; here the choice
// is one vectorised pass and the filtering another, and zlib, which takes most of a save's writing, runs
// beside them. Image data up to some megabytes is deflated as libpng does with its defaults (the filtered
// strategy, a full window, chunks of its 8 KiB buffer) on a thread of its own, so that the file keeps its
// bytes; larger image data is deflated in pieces on every processor (PieceDeflater), with the same level and
// strategy, into chunks of the same size. Rows libpng would not try every filter on, and images small enough
// for libpng to narrow zlib's window, stay with libpng.
#pragma once

#include <zlib.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "foundation/base/pixel_format.h"
#include "imagefiles/codecs/piece_deflater.h"

class PngImageDataWriter {
public:
    // The size of every IDAT chunk but the last, libpng's compression buffer.
    static constexpr std::size_t kChunkBytes = 8192;

    // The filtered rows a piece of the image data holds when it is deflated in pieces.
    static constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
    // Image data over this many pieces is deflated in pieces; less keeps libpng's bytes.
    static constexpr std::size_t kFewestPieces = 8;

    // Whether images of this type and size are written here.
    static bool Serves(PixelFormat format, std::uint32_t width, std::uint32_t height);

    // pieceBytes is kPieceBytes but in tests, which cut small images into many pieces.
    PngImageDataWriter(PixelFormat format, std::uint32_t width, std::uint32_t height, int compressionLevel,
                       std::size_t pieceBytes = kPieceBytes);
    // Stops the compressing thread, wherever it stands.
    ~PngImageDataWriter();
    PngImageDataWriter(const PngImageDataWriter&) = delete;
    PngImageDataWriter& operator=(const PngImageDataWriter&) = delete;

    // Sets up zlib and starts the compressing threads; false when either cannot be had, std::bad_alloc when zlib
    // found no memory.
    bool Start();
    // Whether the image data is deflated in pieces.
    bool InPieces() const { return m_pieces != nullptr; }

    // Filters one row in memory order and hands it to the compressing threads; with the last row, waits until
    // the stream has ended. False once zlib has failed; throws std::bad_alloc when memory ran out, here or on the
    // compressing thread.
    bool AddRow(const unsigned char* row, bool last);
    // The compressed data completed since the last call: whole chunks (kChunkBytes each), and once the last row
    // has been added, the rest as well. Valid until the next call.
    std::span<const unsigned char> TakeChunks();

private:
    // The compressing thread: deflates the queued rows in turn.
    void CompressRows();
    // Feeds input to deflate as libpng does, a chunk's worth of output at a time, into m_deflated.
    bool Compress(const unsigned char* input, std::size_t length, int flush);
    // An empty row buffer, one handed back when there is one.
    std::vector<unsigned char> TakeBuffer();
    // Hands a filtered row to the pieces, and with the last row ends them; hands the buffer back.
    bool DeflateInPieces(std::vector<unsigned char> filtered, bool last);
    // Forgets the chunks TakeChunks handed out, keeping the data after them.
    void DropTakenChunks();

    // What this thread works with.
    std::size_t m_rowBytes;
    std::size_t m_pixelBytes;
    std::array<std::uint8_t, 8> m_fileOrder{};  // where each byte of a pixel in the file comes from in memory
    bool m_reordered = false;
    std::vector<unsigned char> m_row;  // this row in the file's order
    std::vector<unsigned char> m_previous;  // the row above in the file's order; zeros above the first
    // Where the image data is deflated in pieces, the deflater.
    std::unique_ptr<PieceDeflater> m_pieces;
    bool m_piecesEnded = false;
    // The data TakeChunks handed out last: all of it, or with pieces its first m_takenBytes, followed by what
    // is not yet a whole chunk.
    std::vector<unsigned char> m_taken;
    std::size_t m_takenBytes = 0;

    // What the compressing thread works with, alone.
    int m_compressionLevel;
    z_stream m_stream{};
    bool m_zlibOpen = false;
    std::array<unsigned char, kChunkBytes> m_buffer;
    std::vector<unsigned char> m_deflated;  // chunks completed by the row being compressed

    // Shared, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<unsigned char>> m_queue;  // filtered rows, each with its filter type first
    std::vector<std::vector<unsigned char>> m_spareBuffers;
    std::vector<unsigned char> m_completed;
    bool m_lastQueued = false;
    bool m_ended = false;  // the stream has ended or zlib has failed
    bool m_failed = false;
    bool m_outOfMemory = false;  // the compressing thread could not allocate: AddRow throws std::bad_alloc
    bool m_stopping = false;

    std::thread m_thread;
};
