// Rows handed to an ImageWriter on a thread of its own, through a bounded ring of lines, so that encoding
// and writing rows overlaps with making the next ones. The writer receives the rows in the order they were
// queued; between Start and Finish (or Stop) only the writing thread touches the writer.
//
// Each side that waits is woken once the other has made a few rows of work for it (a producer that found
// the ring full, once half of it is free; a writer that found it empty, once eight rows, or half the ring, are
// queued or no more rows come), not at every row: a wake-up per row costs each side a system call and a trip
// through the scheduler, which on a machine whose processors are all computing rows is slower than the row
// itself. The writer starts after a few rows however long the ring, so that it keeps pace from the start.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/base/pixel_format.h"
#include "imagefiles/image_line.h"

class ImageWriter;

class ImageWriteBehind {
public:
    // Asked by the writing thread before each row; it may wait (while a job is paused). False stops the
    // writing.
    using KeepGoing = std::function<bool()>;
    // Asked every few milliseconds while a free line is awaited; true gives up waiting.
    using StopWaiting = std::function<bool()>;

    // Lines of width pixels of pixelType, `lines` of them at most waiting; the writer must have begun its
    // image and must outlive the queue. Null when a line or the thread cannot be made.
    static std::unique_ptr<ImageWriteBehind> Start(ImageWriter& writer, std::uint32_t width, PixelFormat pixelType,
                                                   std::size_t lines, KeepGoing keepGoing);
    ImageWriteBehind(const ImageWriteBehind&) = delete;
    ImageWriteBehind& operator=(const ImageWriteBehind&) = delete;
    // Stop.
    ~ImageWriteBehind();

    // The line to fill next, once one is free; null when the writing has failed or stopped, or when
    // stopWaiting answered true.
    ImageLine* NextLine(const StopWaiting& stopWaiting);
    // Queues the line NextLine gave. False when the writer has refused a row (this one is then dropped).
    bool Queue();
    // Waits until the writer has taken every queued row, and ends the thread; true when it took them all.
    bool Finish();
    // Ends the writing within a row, dropping the rows still queued, and waits for the thread.
    void Stop();
    // After Finish or Stop: the writer ran out of memory (std::bad_alloc), which ended the writing.
    bool RanOutOfMemory() const { return m_outOfMemory; }

private:
    ImageWriteBehind(ImageWriter& writer, std::vector<std::unique_ptr<ImageLine>> lines, KeepGoing keepGoing);

    void WriteRows();
    // The writer's WriteRow; false when it ran out of memory.
    bool WriteRow(ImageLine& line);
    // Waits for a queued row, or for RowsWakingWriter of them when none is queued; false when there is none
    // left to write.
    bool AwaitRow(std::unique_lock<std::mutex>& lock);
    // Free lines that wake the producer waiting for them.
    std::size_t HalfRing() const { return (m_lines.size() + 1) / 2; }
    // Rows queued that wake the writer waiting for them.
    std::size_t RowsWakingWriter() const { return std::min(HalfRing(), kRowsWakingWriter); }
    void EndThread();

    static constexpr std::size_t kRowsWakingWriter = 8;

    ImageWriter& m_writer;
    std::vector<std::unique_ptr<ImageLine>> m_lines;
    KeepGoing m_keepGoing;

    std::mutex m_mutex;
    std::condition_variable m_rowsQueued;  // the writing thread waits on it
    std::condition_variable m_linesFreed;  // the producer waits on it
    std::size_t m_first = 0;  // the oldest queued line; guarded by m_mutex
    std::size_t m_queued = 0;  // guarded by m_mutex
    bool m_finishing = false;  // no more rows come; guarded by m_mutex
    bool m_stopping = false;  // guarded by m_mutex
    std::atomic<bool> m_outOfMemory{false};
    bool m_ended = false;  // the writing thread has stopped taking rows; guarded by m_mutex
    bool m_failed = false;  // the writer refused a row or the writing stopped; guarded by m_mutex
    std::thread m_thread;
};
