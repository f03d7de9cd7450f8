/*
 * Wraps one POSIX file descriptor as a Stream. OpenFileStream deletes a stream whose constructor
 * could not open the file and hands back the constructor's recorded reason through errno. The
 * constructor opens without blocking, checks the file's type on the open descriptor, then restores
 * blocking. Read and Write retry interrupted calls, and a short write is remembered for Flush. Map
 * creates one mapping that lasts until Release, which closes the file, unmaps it, stamps a created
 * file with its Mac codes and deletes the stream.
 */
#include "foundation/base/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/base/mac_file_type.h"

static_assert(sizeof(off_t) >= 8, "file positions must be 64-bit");

FileStream* OpenFileStream(const char* path, int mode, std::uint32_t creator, std::uint32_t type) {
    auto* stream = new (std::nothrow) FileStream(path, mode, creator, type);
    if (!stream)
        errno = ENOMEM;
    if (stream && !stream->IsOpen()) {
        // The reason is taken before delete, since deleting the stream destroys it.
        const int error = stream->m_openError;
        delete stream;
        errno = error;
        return nullptr;
    }
    return stream;
}

FileStream::FileStream(const char* path, int mode, std::uint32_t creator, std::uint32_t type) {
    // Each preset covers one early return: ENOENT for a missing path, then EINVAL for an unknown
    // mode.
    m_openError = ENOENT;
    if (!path || !*path)
        return;
    m_openError = EINVAL;
    int flags = 0;
    switch (mode) {
        case kOpenCreate:
            m_created = true;
            m_name = path;
            m_macCreator = creator;
            m_macType = type;
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case kOpenRead: flags = O_RDONLY; break;
        case kOpenReadWrite: flags = O_RDWR; break;
        default: return;
    }
    // Without blocking, so that a FIFO never holds the program in open; an input must be a regular file
    // (nothing else is an image, and a FIFO would block the first read), no stream is a folder (which opens
    // for reading on POSIX). Afterwards reads and writes block as usual.
    do {
        m_fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_openError = errno;
        return;
    }
    struct stat st {};
    int error = 0;
    if (::fstat(m_fd, &st) != 0)
        error = errno;
    else if (mode == kOpenRead ? !S_ISREG(st.st_mode) : S_ISDIR(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    else if (const int status = ::fcntl(m_fd, F_GETFL); status < 0 || ::fcntl(m_fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        error = errno;
    // Any failed check closes the descriptor and sets it to -1, which IsOpen and OpenFileStream
    // read as a failed open.
    if (error != 0) {
        m_openError = error;
        ::close(m_fd);
        m_fd = -1;
    }
}

FileStream::~FileStream() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_mapAddress)
        ::munmap(m_mapAddress, m_mapLength);
}

// The fields are cleared before delete this, so the destructor finds nothing left to close or
// unmap; the Mac codes are set only after the file is closed.
void FileStream::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_mapAddress) {
        ::munmap(m_mapAddress, m_mapLength);
        m_mapAddress = nullptr;
        m_mapLength = 0;
    }
    if (m_created)
        SetMacTypeAndCreator(m_name.c_str(), m_macType, m_macCreator);
    delete this;
}

std::size_t FileStream::Read(void* buffer, std::size_t n) {
    auto* dest = static_cast<std::uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < n) {
        // Each call asks for at most SSIZE_MAX bytes, so the count fits the signed return.
        const std::size_t step = std::min<std::size_t>(n - total, std::numeric_limits<ssize_t>::max());
        const ssize_t got = ::read(m_fd, dest + total, step);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 is the end of the file; an error other than EINTR also ends the loop, and
        // the bytes read so far are returned.
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::size_t FileStream::Write(const void* buffer, std::size_t n) {
    const auto* src = static_cast<const std::uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < n) {
        const std::size_t step = std::min<std::size_t>(n - total, std::numeric_limits<ssize_t>::max());
        const ssize_t put = ::write(m_fd, src + total, step);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        total += static_cast<std::size_t>(put);
    }
    // The flag is never cleared, so every later Flush returns false.
    if (total < n)
        m_writeFailed = true;
    return total;
}

std::uint64_t FileStream::Tell() {
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    // A failing lseek reports position 0.
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::uint64_t FileStream::Seek(std::int64_t offset, int whence) {
    int origin = SEEK_SET;
    switch (whence) {
        case kSeekSet: origin = SEEK_SET; break;
        case kSeekCur: origin = SEEK_CUR; break;
        case kSeekEnd: origin = SEEK_END; break;
        default: return Tell();
    }
    const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), origin);
    return position < 0 ? Tell() : static_cast<std::uint64_t>(position);
}

const std::uint8_t* FileStream::Map() {
    if (m_mapAddress)
        return static_cast<const std::uint8_t*>(m_mapAddress);
    if (m_fd < 0)
        return nullptr;
    struct stat st {};
    // An empty file is refused here, since mmap refuses a zero length.
    if (::fstat(m_fd, &st) != 0 || st.st_size <= 0)
        return nullptr;
    // The 64-bit file length must fit in the address space.
    if (static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::size_t>::max())
        return nullptr;
    const std::size_t length = static_cast<std::size_t>(st.st_size);
    // PROT_READ needs a descriptor opened for reading, so a file opened only for writing fails
    // here and gets null.
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, m_fd, 0);
    if (address == MAP_FAILED)
        return nullptr;
    m_mapAddress = address;
    m_mapLength = length;
    return static_cast<const std::uint8_t*>(m_mapAddress);
}

bool FileStream::Flush() {
    if (m_fd < 0)
        return false;
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return false;  // EINVAL/EROFS: a file that cannot be synchronised (a pipe, a special file)
    return !m_writeFailed;
}

// Mirrors the constructor's read-mode checks with stat, which follows links as open does, then
// uses access(R_OK) for permission: a folder gives EISDIR, a FIFO ENODEV.
int FileReadError(const char* path) {
    if (!path || !*path)
        return ENOENT;
    struct stat st {};
    if (::stat(path, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return ::access(path, R_OK) == 0 ? 0 : errno;
}
