// FileStream: the Stream over one open platform file, with a read-only memory mapping of
// the whole file (mmap) behind Map. Paths are UTF-8 byte strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base/stream.h"

// Open modes.
enum FileOpenMode : int {
    kOpenCreate = 0,  // create or truncate for writing; the Mac codes are set on release
    kOpenRead = 1,
    kOpenReadWrite = 2,  // an existing file only
};

class FileStream final : public Stream {
public:
    // Closes the file, removes a mapping, gives a created file its Mac type and creator codes, deletes
    // the stream.
    void Release() override;
    std::size_t Read(void* buffer, std::size_t n) override;
    // Writes all n bytes unless the file refuses (a full disk): the count then stops short.
    std::size_t Write(const void* buffer, std::size_t n) override;
    std::uint64_t Tell() override;
    // whence kSeekSet, kSeekCur, kSeekEnd on the file; a seek the file refuses (before the start) leaves
    // the position where it was. Returns the position.
    std::uint64_t Seek(std::int64_t offset, int whence) override;
    // Maps the whole file read-only and private (once; later calls return the same address). Null for an
    // empty file, a file opened only for writing, or when mapping fails. The bytes stay valid until the
    // release.
    const std::uint8_t* Map() override;
    // The file's name for created files; empty for files opened for reading.
    Str GetName() override { return m_name; }
    // Forces written bytes to the disk; false when that fails or an earlier write came up short.
    bool Flush() override;

    bool IsOpen() const { return m_fd >= 0; }

private:
    friend FileStream* OpenFileStream(const char* path, int mode, std::uint32_t creator, std::uint32_t type);

    FileStream(const char* path, int mode, std::uint32_t creator, std::uint32_t type);
    ~FileStream() override;

    void* m_mapAddress = nullptr;
    std::size_t m_mapLength = 0;
    Str m_name;
    int m_fd = -1;
    bool m_created = false;
    bool m_writeFailed = false;
    int m_openError = 0;  // why the file did not open, for OpenFileStream's errno
    std::uint32_t m_macType = 0;
    std::uint32_t m_macCreator = 0;
};

// A file stream over path in mode (kOpenCreate, kOpenRead, kOpenReadWrite); files are created with
// permissions 0666 (less the umask). Null, without any message, when the path is null or empty, the mode
// unknown or the file cannot be opened; errno then says why, as fopen's does: the system's reason (ENOENT for
// an empty path, EINVAL for an unknown mode), EISDIR for a folder, ENODEV for any other file that is not
// regular (a FIFO, a device, a socket), which is never read.
FileStream* OpenFileStream(const char* path, int mode, std::uint32_t creator = 0, std::uint32_t type = 0);

// Why OpenFileStream would not open path for reading, found without opening it (so that no device acts on an
// open): the error number as OpenFileStream's errno gives it, 0 when nothing stands in the way.
int FileReadError(const char* path);
