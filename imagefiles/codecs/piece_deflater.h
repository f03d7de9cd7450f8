// One zlib stream deflated on several threads. The input is cut into pieces of a fixed size, whatever the
// number of threads, so that the stream's bytes depend on the input alone. Each piece is deflated on its own
// into raw deflate data ended on a byte boundary (the last one ends the stream), primed with the 32 KiB of
// input before it so that it compresses as well as one stream would; the pieces are joined in order between
// the zlib header and one Adler-32 made from theirs. At most twice as many pieces as there are threads are
// underway at a time, and their memory serves one piece after another. Memory that a deflating thread could not
// get is thrown (std::bad_alloc) on the calling thread, by the call that collects that piece.
#pragma once

#include <zlib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PieceDeflater {
public:
    struct Settings {
        int level;  // zlib's compression level
        int strategy;  // and its strategy (Z_FILTERED ...)
        std::size_t pieceBytes;  // input a piece holds: at least the 32 KiB window
        unsigned threads;  // deflating threads, at least 1
    };

    explicit PieceDeflater(const Settings& settings);
    // Stops the threads once each is done with the piece it has; the rest is dropped.
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // Starts the threads; false when not even one can be had.
    bool Start();
    // Each of the following appends to output the stream's bytes completed meanwhile, in order: the header
    // first, and once finished the Adler-32 last.

    // Appends input to the stream, handing every full piece to the threads; while as many pieces are underway
    // as the threads may hold, waits for the oldest. False once zlib has failed on a piece.
    bool Add(const unsigned char* data, std::size_t length, std::vector<unsigned char>& output);
    // Hands over the last piece and waits until every piece is deflated. False when zlib failed on one.
    bool Finish(std::vector<unsigned char>& output);
    // Only appends what is done, without waiting.
    void TakeOutput(std::vector<unsigned char>& output);

private:
    struct Piece;

    // The deflating threads: take the waiting pieces in turn.
    void DeflatePieces();
    // Hands the current piece to the threads, ending the stream with it when last.
    void Hand(bool last, std::vector<unsigned char>& output);
    // Appends the oldest pieces' output to `to` while they are done, and keeps the pieces for reuse; with
    // wait, waits for the oldest first.
    void Collect(bool wait, std::vector<unsigned char>& to);
    // An empty piece, primed with the window; one kept for reuse when there is one, so that the pieces'
    // memory is allocated once.
    std::unique_ptr<Piece> NewPiece();

    // What the calling thread works with.
    Settings m_settings;
    std::unique_ptr<Piece> m_current;  // the piece being filled; null before the first byte and after Hand
    std::vector<unsigned char> m_window;  // the last 32 KiB handed over, the next piece's dictionary
    std::deque<std::unique_ptr<Piece>> m_underway;  // handed over, oldest first
    std::vector<std::unique_ptr<Piece>> m_spare;
    std::vector<unsigned char> m_header;  // until it is handed out
    uLong m_adler;
    bool m_failed = false;

    // Shared, under m_mutex (the pieces' results included).
    std::mutex m_mutex;
    std::condition_variable m_handed;
    std::condition_variable m_deflated;
    std::deque<Piece*> m_waiting;
    bool m_stopping = false;

    std::vector<std::thread> m_threads;
};
