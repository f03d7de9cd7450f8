// An image file decoded on a thread of its own, row after row, into the raster a whole load would give
// (LoadImageFile), so that whoever uses the image works on its first rows while the rest is still being
// decoded. Only the decoding thread touches the reader and the rows not yet decoded; a decoded row never
// changes again until it is given back.
//
// A user that reads the rows in order may give back those it is done with (ReleaseRowsBefore): the memory of
// a large image's rows goes back to the system, and from then on its rows are decoded into a few rows of
// memory reused in place (DecodedRowRing), only a little ahead of the rows asked for, so that the image never
// lies in memory whole. The image is then no longer whole either, and its rows are read through Row.
//
// A load may keep only part of the file's image, mirrored or not (a crop and a left-to-right flip): the rows
// above the part are decoded and dropped, those below it are not decoded at all, and the image holds the
// part alone, as it would be after a whole load cropped and mirrored.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "foundation/base/geometry.h"
#include "foundation/base/pixel_format.h"
#include "foundation/base/stream.h"
#include "imagefiles/decoded_row_ring.h"
#include "imagefiles/image_handle.h"
#include "imagefiles/image_loading.h"

class Raster;

class ImageReadAhead {
public:
    // Asked by the decoding thread before each row; it may wait (while a job is paused). False stops the
    // decoding.
    using KeepGoing = std::function<bool()>;
    // Asked every few milliseconds while a row is awaited; true gives up waiting.
    using StopWaiting = std::function<bool()>;

    // The part of the file's image a load keeps: a rectangle of it in pixels (clipped to the image, at least a
    // pixel wide and high), mirrored left to right when asked.
    struct Part {
        IntRect rect;
        bool mirrored = false;
    };

    // Finds the reader, reads the header and makes the raster on the calling thread, then starts decoding.
    // Null when any of that fails, reported as LoadImageFile reports it. pixelType 0 asks for the file's own
    // format. Without a part, the whole image is kept.
    static std::unique_ptr<ImageReadAhead> Start(StreamPtr stream, PixelFormat pixelType, KeepGoing keepGoing,
                                                 const std::optional<Part>& part = std::nullopt);
    // The same from a file opened for it; its reader is made when it has none yet.
    static std::unique_ptr<ImageReadAhead> Start(OpenedImageFile file, PixelFormat pixelType, KeepGoing keepGoing,
                                                 const std::optional<Part>& part = std::nullopt);
    ImageReadAhead(const ImageReadAhead&) = delete;
    ImageReadAhead& operator=(const ImageReadAhead&) = delete;
    // Stops the decoding within a row and waits for its thread.
    ~ImageReadAhead();

    // The image being decoded; its rows are valid as WaitForRow says, until rows are given back (Row).
    const ImageHandle& Image() const { return m_image; }
    // Row y's pixels, once WaitForRow said it is decoded and until it is given back: the image's row, or,
    // for a row decoded after rows were given back, where the decoding put it instead.
    const std::uint8_t* Row(int y) const;
    // The pixel format the load was asked for (the image cache's key for it).
    PixelFormat RequestedType() const { return m_requestedType; }
    // The load was given a part to keep: its image is not the file's.
    bool KeepsPart() const { return m_keepsPart; }
    // Waits until row y is decoded: true then; false when the decoding failed or stopped before it, or when
    // stopWaiting answered true.
    bool WaitForRow(int y, const StopWaiting& stopWaiting);
    // The user's thread: the rows above row y are not read again. In an image of 16 MiB or more the decoding
    // thread gives their memory back, a megabyte at a time, once they are decoded (the image's rows then read
    // as zero), and decodes the rows that follow into memory reused in place (Row); a smaller image stays
    // whole. The decoding of such an image never runs more than a few megabytes
    // ahead of the furthest row asked for (WaitForRow).
    void ReleaseRowsBefore(int y);
    // Rows were given back: the image is not whole.
    bool RowsReleased() const;
    // Waits for the decoding to end; true when every row was decoded. Rows decoded after rows were given
    // back, which nobody waits for, are given back as they come.
    bool Finish();
    // Stops the decoding within a row and waits for its thread; the rows left are not decoded.
    void Stop();
    // The decoding ended short because the file could not be read (not because it was stopped).
    bool Failed() const;
    // Once the decoding has ended: it failed because the reader ran out of memory (std::bad_alloc), which
    // says nothing about the file.
    bool RanOutOfMemory() const { return m_outOfMemory; }

private:
    ImageReadAhead(StreamPtr stream, std::unique_ptr<ImageReader> reader, ImageHandle image, PixelFormat requestedType,
                   KeepGoing keepGoing);

    // Asks whether the decoding is to stop; it may wait while a job is paused.
    bool StopRequested() const;
    // The decoding thread: every row, then the reader goes and the decoding is over.
    void DecodeRows();
    // False when a row could not be read (not when the decoding was stopped).
    bool DecodeEveryRow();
    // Decoding thread: makes a row of the image, at `row`, from the file's row just decoded (in m_fileRow
    // when the image's rows are not the file's rows themselves): the part's columns, mirrored when asked.
    void KeepRow(std::uint8_t* row);
    // Decoding thread: waits while row y would run too far ahead of the rows still in use; then where row y
    // goes (Row); null when the decoding is to stop.
    std::uint8_t* AwaitRoomFor(int y);
    // Where row y is decoded, under m_mutex: a slot of the ring once rows are given back, else its row of
    // the image.
    std::uint8_t* MemoryForRow(int y);
    // Gives back the memory of the image's rows above row y (the whole pages among them).
    void DiscardRowsBefore(int y);
    // The bytes of the rows given back whose memory is still kept; under m_mutex.
    std::size_t ReleasedBytesKept() const;
    // The row whose decoding wakes a user waiting for row y: a few rows past it, so that a user who takes the
    // rows as they come is not woken for every one.
    int WakeRowFor(int y) const;
    // Marks the decoding over, failed or not.
    void EndDecoding(bool failed);

    StreamPtr m_stream;
    std::unique_ptr<ImageReader> m_reader;  // the decoding thread's alone once it runs
    ImageHandle m_image;
    PixelFormat m_requestedType;
    KeepGoing m_keepGoing;
    // The part kept, in the file's pixels (the whole image when none was asked for); a row of the file to
    // decode into where the image's rows cannot take it (rows above the part, or only some of its columns).
    IntRect m_partRect;
    bool m_mirrored = false;
    bool m_keepsPart = false;
    std::unique_ptr<Raster> m_fileRow;

    mutable std::mutex m_mutex;
    std::condition_variable m_rowDecoded;
    std::atomic<int> m_rowsDecoded{0};
    bool m_ended = false;  // guarded by m_mutex
    bool m_failed = false;  // guarded by m_mutex
    // The first row whose decoding wakes the waiters, guarded by m_mutex.
    static constexpr int kNobodyWaiting = std::numeric_limits<int>::max();
    int m_wakeAtRow = kNobodyWaiting;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_outOfMemory{false};
    // How far the decoding of a large image may run ahead of the furthest row asked for (0: no limit, the
    // image stays whole); then, guarded by m_mutex, that row (written under the lock, read without it too),
    // the rows given back above this one, and whether the user is done with every row.
    const int m_rowsAhead;
    std::atomic<int> m_rowAwaited{0};
    int m_rowsReleased = 0;
    bool m_finishing = false;
    std::uint8_t* m_discardedEnd = nullptr;  // the end of the memory given back
    int m_rowsInImageEnd = 0;  // the rows decoded into the image are above this one
    std::unique_ptr<DecodedRowRing> m_ring;  // for a large image only
    std::condition_variable m_roomMade;
    std::thread m_thread;
};
