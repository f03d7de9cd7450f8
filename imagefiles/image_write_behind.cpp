/*
 * Hands rows from a producer to a writing thread through a ring of preallocated lines. The
 * producer fills the line NextLine gives at m_first + m_queued and counts it with Queue; the
 * thread started by Start writes lines from m_first in order, unlocked, and only then frees each.
 * m_first, m_queued and the flags are shared under m_mutex, and each side wakes the other through
 * its condition variable only at a threshold. Finish lets the thread drain the queue before it
 * exits, Stop makes it exit after the current row, and the destructor stops.
 */
#include "imagefiles/image_write_behind.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "imagefiles/image_writer.h"

namespace {

// How often a waiting thread asks whether to give up.
constexpr std::chrono::milliseconds kPollInterval{2};

}  // namespace

std::unique_ptr<ImageWriteBehind> ImageWriteBehind::Start(ImageWriter& writer, std::uint32_t width,
                                                          PixelFormat pixelType, std::size_t lines,
                                                          KeepGoing keepGoing) {
    std::vector<std::unique_ptr<ImageLine>> ring;
    for (std::size_t i = 0; i < std::max<std::size_t>(lines, 1); ++i) {
        ring.push_back(std::make_unique<ImageLine>(width, pixelType));
        if (!ring.back()->GetData())
            return nullptr;
    }
    std::unique_ptr<ImageWriteBehind> queue(new ImageWriteBehind(writer, std::move(ring), std::move(keepGoing)));
    try {
        // If the thread cannot start, returning null destroys the queue, whose Stop finds no
        // joinable thread to join.
        queue->m_thread = std::thread([raw = queue.get()] { raw->WriteRows(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return queue;
}

ImageWriteBehind::ImageWriteBehind(ImageWriter& writer, std::vector<std::unique_ptr<ImageLine>> lines,
                                   KeepGoing keepGoing)
    : m_writer(writer), m_lines(std::move(lines)), m_keepGoing(std::move(keepGoing)) {}

ImageWriteBehind::~ImageWriteBehind() { Stop(); }

void ImageWriteBehind::WriteRows() {
    std::unique_lock lock(m_mutex);
    while (AwaitRow(lock)) {
        ImageLine& line = *m_lines[m_first];
        lock.unlock();
        // The line at m_first stays counted in m_queued while it is written, so NextLine cannot
        // hand it out for refilling meanwhile.
        const bool written = (!m_keepGoing || m_keepGoing()) && WriteRow(line);
        lock.lock();
        if (!written)
            break;
        m_first = (m_first + 1) % m_lines.size();
        --m_queued;
        // The producer is woken once, when exactly half the ring becomes free: with 10 lines, when
        // the fifth is freed, not at every row.
        if (m_lines.size() - m_queued == HalfRing()) {
            lock.unlock();
            m_linesFreed.notify_all();
            lock.lock();
        }
    }
    // Rows left queued, or a Stop, make the writing failed even when every row taken was written.
    m_failed = m_failed || m_queued > 0 || m_stopping;
    m_ended = true;
    lock.unlock();
    m_linesFreed.notify_all();
}

bool ImageWriteBehind::WriteRow(ImageLine& line) {
    try {
        return m_writer.WriteRow(line);
    } catch (const std::bad_alloc&) {
        // Memory the writer could not get is a refused row, not the end of the process; the owner, who can let
        // go of memory, tells it.
        m_outOfMemory = true;
        return false;
    }
}

bool ImageWriteBehind::AwaitRow(std::unique_lock<std::mutex>& lock) {
    // With rows already queued the writer goes straight on; on an empty ring of 4 it waits for
    // min(2, 8) = 2 rows, or for Finish to release fewer.
    if (m_queued == 0)
        m_rowsQueued.wait(lock, [this] { return m_stopping || m_finishing || m_queued >= RowsWakingWriter(); });
    return !m_stopping && m_queued > 0;
}

ImageLine* ImageWriteBehind::NextLine(const StopWaiting& stopWaiting) {
    std::unique_lock lock(m_mutex);
    bool givingUp = false;
    for (;;) {
        if (m_ended || m_stopping)
            return nullptr;
        if (m_queued < m_lines.size())
            return m_lines[(m_first + m_queued) % m_lines.size()].get();
        if (givingUp)
            return nullptr;
        const auto halfFree = [this] { return m_ended || m_stopping || m_lines.size() - m_queued >= HalfRing(); };
        if (!m_linesFreed.wait_for(lock, kPollInterval, halfFree)) {
            // Lines may be freed while the question is asked unlocked: the answer only ends a wait still
            // needed after it.
            lock.unlock();
            // Giving up takes effect only on the next pass, after the ring has been checked again
            // under the lock.
            givingUp = stopWaiting && stopWaiting();
            lock.lock();
        }
    }
}

bool ImageWriteBehind::Queue() {
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_ended || m_queued == m_lines.size())
            return false;
        // Only the row that brings the count exactly to the threshold notifies, which is the
        // crossing a writer waiting on an empty ring needs.
        wake = ++m_queued == RowsWakingWriter();
    }
    if (wake)
        m_rowsQueued.notify_one();
    return true;
}

bool ImageWriteBehind::Finish() {
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    // Wakes a writer waiting for more rows than will come, so it writes the rest and exits.
    m_rowsQueued.notify_one();
    EndThread();
    const std::lock_guard lock(m_mutex);
    return !m_failed;
}

void ImageWriteBehind::Stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_rowsQueued.notify_one();
    // Also wakes a producer blocked in NextLine, which then returns null.
    m_linesFreed.notify_all();
    EndThread();
}

void ImageWriteBehind::EndThread() {
    // Joining only a joinable thread lets Finish and then the destructor both call this.
    if (m_thread.joinable())
        m_thread.join();
}
