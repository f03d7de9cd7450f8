#include "imagefiles/codecs/piece_deflater.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace {

// zlib's full window, which is also how far back a piece may refer into the one before.
constexpr int kWindowBits = 15;
constexpr std::size_t kWindowBytes = std::size_t{1} << kWindowBits;
constexpr int kMemoryLevel = 8;
// zlib's stream header is two bytes, its Adler-32 four.
constexpr std::size_t kHeaderBytes = 2;

// The zlib header for these settings, as zlib writes it: the start of an empty stream.
bool ZlibHeader(int level, int strategy, std::vector<unsigned char>& header) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kWindowBits, kMemoryLevel, strategy) != Z_OK)
        return false;
    unsigned char empty[16];
    stream.next_out = empty;
    stream.avail_out = sizeof empty;
    const bool ended = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    deflateEnd(&stream);
    header.assign(empty, empty + kHeaderBytes);
    return ended;
}

// Deflates input after the dictionary into output as raw deflate data: ended on a byte boundary, or ending the
// stream when last.
bool DeflateRaw(z_stream& stream, const unsigned char* dictionary, std::size_t dictionaryBytes,
                const unsigned char* input, std::size_t length, bool last, std::vector<unsigned char>& output,
                std::size_t& produced) {
    if (deflateReset(&stream) != Z_OK)
        return false;
    if (dictionaryBytes != 0 && deflateSetDictionary(&stream, dictionary, static_cast<uInt>(dictionaryBytes)) != Z_OK)
        return false;
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    // Room for the worst case and the flush's marker; more is made should zlib need it. The buffer only grows,
    // so that a reused one is not filled anew.
    output.resize(std::max<std::size_t>(output.size(), deflateBound(&stream, static_cast<uLong>(length)) + 16));
    stream.next_in = const_cast<unsigned char*>(input);
    stream.avail_in = static_cast<uInt>(length);
    produced = 0;
    for (;;) {
        if (produced == output.size())
            output.resize(output.size() * 2);
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(output.size() - produced);
        const int result = deflate(&stream, flush);
        produced = output.size() - stream.avail_out;
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK)
            return false;
        // A flush is complete once zlib leaves room unused.
        if (!last && stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    return true;
}

}  // namespace

struct PieceDeflater::Piece {
    std::vector<unsigned char> input;  // the dictionary, then the piece's own bytes
    std::size_t dictionaryBytes = 0;
    bool last = false;
    // Written by the thread that deflates it; read once done.
    std::vector<unsigned char> output;  // of which outputBytes are the piece's
    std::size_t outputBytes = 0;
    uLong adler = 0;  // of the piece's own bytes
    bool done = false;
    bool failed = false;
    bool outOfMemory = false;  // its output could not be allocated

    std::size_t OwnBytes() const { return input.size() - dictionaryBytes; }
};

PieceDeflater::PieceDeflater(const Settings& settings) : m_settings(settings), m_adler(adler32(0, nullptr, 0)) {
    m_settings.pieceBytes = std::max(m_settings.pieceBytes, kWindowBytes);
    m_settings.threads = std::max(m_settings.threads, 1u);
}

PieceDeflater::~PieceDeflater() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_handed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool PieceDeflater::Start() {
    if (!ZlibHeader(m_settings.level, m_settings.strategy, m_header))
        return false;
    for (unsigned i = 0; i < m_settings.threads; ++i) {
        try {
            m_threads.emplace_back([this] { DeflatePieces(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    return !m_threads.empty();
}

bool PieceDeflater::Add(const unsigned char* data, std::size_t length, std::vector<unsigned char>& output) {
    while (length != 0 && !m_failed) {
        if (!m_current)
            m_current = NewPiece();
        const std::size_t taken = std::min(length, m_settings.pieceBytes - m_current->OwnBytes());
        m_current->input.insert(m_current->input.end(), data, data + taken);
        data += taken;
        length -= taken;
        if (m_current->OwnBytes() == m_settings.pieceBytes)
            Hand(false, output);
    }
    return !m_failed;
}

bool PieceDeflater::Finish(std::vector<unsigned char>& output) {
    if (!m_failed) {
        // Input that ended with a full piece ends the stream with an empty one.
        if (!m_current)
            m_current = NewPiece();
        Hand(true, output);
    }
    while (!m_underway.empty())
        Collect(true, output);
    if (m_failed)
        return false;
    for (int shift = 24; shift >= 0; shift -= 8)
        output.push_back(static_cast<unsigned char>(m_adler >> shift));
    return true;
}

void PieceDeflater::TakeOutput(std::vector<unsigned char>& output) { Collect(false, output); }

std::unique_ptr<PieceDeflater::Piece> PieceDeflater::NewPiece() {
    std::unique_ptr<Piece> piece;
    if (m_spare.empty()) {
        piece = std::make_unique<Piece>();
        piece->input.reserve(kWindowBytes + m_settings.pieceBytes);
    } else {
        piece = std::move(m_spare.back());
        m_spare.pop_back();
    }
    piece->input.assign(m_window.begin(), m_window.end());
    piece->dictionaryBytes = m_window.size();
    piece->done = false;
    return piece;
}

void PieceDeflater::Hand(bool last, std::vector<unsigned char>& output) {
    const std::vector<unsigned char>& input = m_current->input;
    const std::size_t kept = std::min(input.size(), kWindowBytes);
    m_window.assign(input.end() - static_cast<std::ptrdiff_t>(kept), input.end());
    m_current->last = last;
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(m_current.get());
    }
    m_handed.notify_one();
    m_underway.push_back(std::move(m_current));
    while (m_underway.size() >= 2 * m_threads.size() && !m_failed)
        Collect(true, output);
}

void PieceDeflater::Collect(bool wait, std::vector<unsigned char>& to) {
    to.insert(to.end(), m_header.begin(), m_header.end());
    m_header.clear();
    const std::size_t spare = m_spare.size();
    {
        std::unique_lock lock(m_mutex);
        if (wait && !m_underway.empty())
            m_deflated.wait(lock, [this] { return m_underway.front()->done; });
        while (!m_underway.empty() && m_underway.front()->done) {
            m_spare.push_back(std::move(m_underway.front()));
            m_underway.pop_front();
        }
    }
    // No thread touches a piece once it is done.
    bool outOfMemory = false;
    for (std::size_t i = spare; i < m_spare.size(); ++i) {
        const Piece& piece = *m_spare[i];
        outOfMemory = outOfMemory || piece.outOfMemory;
        m_failed = m_failed || piece.failed;
        if (m_failed)
            continue;
        to.insert(to.end(), piece.output.begin(),
                  piece.output.begin() + static_cast<std::ptrdiff_t>(piece.outputBytes));
        m_adler = adler32_combine(m_adler, piece.adler, static_cast<z_off_t>(piece.OwnBytes()));
    }
    if (outOfMemory)
        throw std::bad_alloc();
}

void PieceDeflater::DeflatePieces() {
    z_stream stream{};
    const int opened =
        deflateInit2(&stream, m_settings.level, Z_DEFLATED, -kWindowBits, kMemoryLevel, m_settings.strategy);
    const bool open = opened == Z_OK;
    for (;;) {
        Piece* piece = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_handed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
            if (m_stopping)
                break;
            piece = m_waiting.front();
            m_waiting.pop_front();
        }
        // The piece is this thread's alone until it is done.
        const unsigned char* own = piece->input.data() + piece->dictionaryBytes;
        bool deflated = false;
        try {
            deflated = open && DeflateRaw(stream, piece->input.data(), piece->dictionaryBytes, own, piece->OwnBytes(),
                                          piece->last, piece->output, piece->outputBytes);
        } catch (const std::bad_alloc&) {
            // Thrown again on the calling thread, which can tell it.
            piece->outOfMemory = true;
        }
        piece->outOfMemory = piece->outOfMemory || opened == Z_MEM_ERROR;
        piece->adler = adler32(adler32(0, nullptr, 0), own, static_cast<uInt>(piece->OwnBytes()));
        piece->failed = !deflated;
        {
            std::lock_guard lock(m_mutex);
            piece->done = true;
        }
        m_deflated.notify_all();
    }
    if (open)
        deflateEnd(&stream);
}
