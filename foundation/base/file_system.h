// FileSystem: the object through which the foundation opens files as streams and removes,
// renames, copies and creates files and folders. Paths are UTF-8 byte strings (a wxString crosses with
// utf8_str(), a Str with c_str()). A file-system operation never throws.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "foundation/base/stream.h"

class StrList;

// A time in local time: day of the month (1-31), month as the toolkit numbers it (0 = January), year,
// hour, minute, second, millisecond.
struct FileTime {
    std::uint32_t day = 0;
    std::uint32_t month = 0;
    std::uint32_t year = 0;
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t millisecond = 0;
};

// Flags of FileSystem::WriteLines.
enum : unsigned {
    kWriteLinesAppend = 1,  // keep the file's text and add the lines after it
    kWriteLinesNoFinalEnd = 2,  // no line end after the last line
};

class FileSystem {
public:
    // The value of the total word of WriteFromStream that cancels a copy (-1, all bits set).
    static constexpr std::uint64_t kCancelled = ~std::uint64_t{0};

    FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
    virtual ~FileSystem();

    // ---- Virtual operations, in virtual-table slot order --------------------------------------------

    virtual int Capabilities() = 0;
    // A stream that creates (or truncates) the file for writing; the file gets the Mac creator and type
    // codes when the stream is released.
    virtual Stream* OpenWrite(const char* path, std::uint32_t creator = 0, std::uint32_t type = 0) = 0;
    virtual Stream* OpenRead(const char* path) = 0;
    // An existing file for reading and writing.
    virtual Stream* OpenReadWrite(const char* path) = 0;
    virtual bool FileExists(const char* path) = 0;
    virtual bool DirExists(const char* path) = 0;
    virtual int Reserved1() = 0;
    virtual bool RemoveFile(const char* path) = 0;
    // Renames (moves) a file, replacing an existing file at to.
    virtual bool RenameFile(const char* from, const char* to) = 0;
    virtual bool MakeDir(const char* path) = 0;

    // Copies the rest of source (from its position to its end) into a file at path, chunkSize bytes at a
    // time through buffer (at least chunkSize bytes; null: one allocated here).
    // - total, when given, receives the number of bytes to copy; storing kCancelled in it (from any
    //   thread) stops the copy before the next chunk. A total that already holds kCancelled fails at once.
    // - progress, when given, receives the bytes copied so far after each chunk.
    // The file at path is replaced only by a complete copy: the bytes go to a temporary file beside it,
    // renamed over it at the end; a refused, cancelled or failed copy leaves path as it was. A chunkSize of
    // 0 is refused. The source is put back at its position. True only when everything was copied.
    virtual bool WriteFromStream(Stream* source, const char* path, std::size_t chunkSize, void* buffer = nullptr,
                                 std::atomic<std::uint64_t>* progress = nullptr,
                                 std::atomic<std::uint64_t>* total = nullptr);
    // Opens from for reading and passes it to WriteFromStream.
    virtual bool CopyFile(const char* from, const char* to, std::size_t chunkSize, void* buffer = nullptr,
                          std::atomic<std::uint64_t>* progress = nullptr, std::atomic<std::uint64_t>* total = nullptr);
    // Appends the file's lines to list (Stream::ReadLines with no maximum and flags, through a
    // BufferedStream); the number of lines, or -1 when the file cannot be opened.
    virtual int ReadLines(const char* path, StrList& list, unsigned flags = 0);
    // Writes every entry of list followed by lineEnd (none after the last with kWriteLinesNoFinalEnd).
    // kWriteLinesAppend adds them to the end of an existing file; otherwise the file is created or
    // replaced. Either way the file changes only once the whole new text is written (a temporary beside
    // it, renamed over it). False when the file cannot be opened or any byte is not written.
    virtual bool WriteLines(const char* path, const StrList& list, unsigned flags, int lineEnd);
    // The file's access, modification and creation times (each pointer may be null); false in the base.
    virtual bool GetFileTimes(const char* path, FileTime* access, FileTime* modification, FileTime* creation);
    virtual int Reserved2();
    // The file's size; false when it cannot be opened.
    virtual bool GetFileSize(const char* path, std::uint64_t& size);

protected:
    // Writes a whole new file under path from what fill writes, or leaves path as it was.
    using FileReplacer = std::function<bool(const char* path, const std::function<bool(Stream&)>& fill)>;
    // WriteLines with the new text written through replace.
    bool WriteLinesThrough(const char* path, const StrList& list, unsigned flags, int lineEnd,
                           const FileReplacer& replace);
};

// Deletes the file system and clears the pointer; null is ignored.
void ReleaseFileSystem(FileSystem*& fileSystem);
