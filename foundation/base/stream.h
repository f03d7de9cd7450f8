// The foundation's byte stream: the abstract interface, its base behaviours and the
// helpers every stream has. Memory, buffered and file streams live in their own files.
//
// Streams are made by factories (NewMemoryStream, NewMemoryStreamOn, Stream::Buffered, the file
// system's open operations) and given up with Stream::Release; the destructor is protected, so nobody
// deletes a stream directly. StreamPtr releases a stream when it goes out of scope.
//
// Positions and sizes are 64-bit byte counts (widened from the classic 32-bit fields); byte counts of one
// read or write are size_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/base/str.h"

class StrList;

// Seek origins (the whence values).
enum : int {
    kSeekSet = 0,  // from the start
    kSeekCur = 1,  // from the position
    kSeekEnd = 2,  // from the end
};

// Line ends of Stream::WriteLine and Stream::WriteLines.
enum : int {
    kLineEndNone = 0,
    kLineEndNul = 1,
    kLineEndCR = 2,
    kLineEndLF = 3,
    kLineEndCRLF = 4,
};

// Flags of Stream::ReadLines.
enum : unsigned {
    kReadLinesZStrings = 1,  // entries are NUL-terminated strings (Stream::ReadZString)
    kReadLinesFinalEmpty = 2,  // a final NUL, LF or CR adds one empty entry
};

class Stream {
public:
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // ---- Virtual operations, in virtual-table slot order --------------------------------------------

    // Closes and deletes the stream.
    virtual void Release() = 0;
    // A new BufferedStream over this stream, which it takes over (its size is Size() at this moment).
    // Memory and buffered streams return themselves; so does any stream when the buffered stream
    // cannot be allocated. Use as `s = s->Buffered();`.
    virtual Stream* Buffered();
    // Reads up to n bytes at the position; returns the number read (short only at the end or on error).
    virtual std::size_t Read(void* buffer, std::size_t n) = 0;
    // Writes n bytes at the position; returns the number written (short means failure).
    virtual std::size_t Write(const void* buffer, std::size_t n) = 0;
    // The position.
    virtual std::uint64_t Tell() = 0;
    // Remembers the position, seeks to the end, seeks back; returns the end position.
    virtual std::uint64_t Size();
    // Cuts the content at the position; false when not supported (the base).
    virtual bool Truncate();
    // whence kSeekSet, kSeekCur or kSeekEnd; returns the new position.
    virtual std::uint64_t Seek(std::int64_t offset, int whence) = 0;
    // The address of the whole content in memory (Size() bytes), or null when it cannot be mapped.
    virtual const std::uint8_t* Map() = 0;
    // The stream's name; empty in the base.
    virtual Str GetName();
    // Beyond the classic interface: pushes written bytes to their final place (a file: to the disk) and reports
    // whether every earlier write really arrived. The base has nothing to flush and returns true.
    virtual bool Flush();

    // ---- Helpers on any stream --------------------------------------------------------------------

    std::uint64_t SeekTo(std::uint64_t p);
    std::uint64_t SeekBy(std::int64_t d) { return Seek(d, kSeekCur); }
    std::uint64_t SeekToEnd() { return Seek(0, kSeekEnd); }
    bool AtEnd() { return Size() == Tell(); }
    // One byte (0-255), or -1 at the end.
    int ReadByte();
    // Four bytes as a native 32-bit integer; 0 when fewer than four bytes remain (the position then
    // moves past what was there).
    std::uint32_t ReadU32();

    // ---- Text lines (stream_text.cpp) -------------------------------------------------------------

    // Reads one line ended by NUL, LF, CR, CR LF or LF CR into line (without its end); the stream is left
    // after the consumed end. False (and an empty line) when the stream was already at its end.
    bool ReadLine(Str& line);
    // Reads one NUL-terminated string into text; false (and empty text) when already at the end.
    bool ReadZString(Str& text);
    // Appends lines (flag kReadLinesZStrings: NUL-terminated strings) until the stream is at its end or
    // maximum entries were read (negative: no limit); returns the number appended. With
    // kReadLinesFinalEmpty, a non-empty stream whose last byte is NUL, LF or CR adds one empty entry.
    static int ReadLines(Stream& stream, StrList& list, int maximum, unsigned flags);
    // Writes the text and the line end; returns the bytes written.
    static std::size_t WriteLine(Stream& stream, const char* text, int lineEnd);
    // Writes count entries of list from first (negative count, or one beyond the list: to the end), each
    // followed by lineEnd except the last when endAfterLast is false. False when a write came up short.
    static bool WriteLines(Stream& stream, const StrList& list, int first, int count, int lineEnd, bool endAfterLast);

protected:
    Stream() = default;
    virtual ~Stream();
};

// The stream's GetName (empty for null).
Str GetStreamName(Stream* stream);
// Releases the stream and clears the pointer; null is ignored.
void ReleaseStream(Stream*& stream);

// Owner that releases its stream.
struct StreamReleaser {
    void operator()(Stream* stream) const {
        if (stream)
            stream->Release();
    }
};
using StreamPtr = std::unique_ptr<Stream, StreamReleaser>;

// The position reached from base by a signed offset, clamped to 0..limit (no wrap for any inputs).
std::uint64_t ClampedOffset(std::uint64_t base, std::int64_t offset, std::uint64_t limit);
