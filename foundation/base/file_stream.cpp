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
    if (stream && !stream->IsOpen()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

FileStream::FileStream(const char* path, int mode, std::uint32_t creator, std::uint32_t type) {
    if (!path || !*path)
        return;
    int flags = 0;
    switch (mode) {
        case kOpenCreate:
            created_ = true;
            name_ = path;
            macCreator_ = creator;
            macType_ = type;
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
        fd_ = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        return;
    struct stat st {};
    const bool statOk = ::fstat(fd_, &st) == 0;
    const bool kindOk = mode == kOpenRead ? S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode);
    const int status = ::fcntl(fd_, F_GETFL);
    if (!statOk || !kindOk || status < 0 || ::fcntl(fd_, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileStream::~FileStream() {
    if (fd_ >= 0)
        ::close(fd_);
    if (mapAddress_)
        ::munmap(mapAddress_, mapLength_);
}

void FileStream::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (mapAddress_) {
        ::munmap(mapAddress_, mapLength_);
        mapAddress_ = nullptr;
        mapLength_ = 0;
    }
    if (created_)
        SetMacTypeAndCreator(name_.c_str(), macType_, macCreator_);
    delete this;
}

std::size_t FileStream::Read(void* buffer, std::size_t n) {
    auto* dest = static_cast<std::uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < n) {
        const std::size_t step = std::min<std::size_t>(n - total, std::numeric_limits<ssize_t>::max());
        const ssize_t got = ::read(fd_, dest + total, step);
        if (got < 0 && errno == EINTR)
            continue;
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
        const ssize_t put = ::write(fd_, src + total, step);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        total += static_cast<std::size_t>(put);
    }
    if (total < n)
        writeFailed_ = true;
    return total;
}

std::uint64_t FileStream::Tell() {
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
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
    const off_t position = ::lseek(fd_, static_cast<off_t>(offset), origin);
    return position < 0 ? Tell() : static_cast<std::uint64_t>(position);
}

const std::uint8_t* FileStream::Map() {
    if (mapAddress_)
        return static_cast<const std::uint8_t*>(mapAddress_);
    if (fd_ < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size <= 0)
        return nullptr;
    // The 64-bit file length must fit in the address space.
    if (static_cast<std::uint64_t>(st.st_size) > std::numeric_limits<std::size_t>::max())
        return nullptr;
    const std::size_t length = static_cast<std::size_t>(st.st_size);
    void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (address == MAP_FAILED)
        return nullptr;
    mapAddress_ = address;
    mapLength_ = length;
    return static_cast<const std::uint8_t*>(mapAddress_);
}

bool FileStream::Flush() {
    if (fd_ < 0)
        return false;
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        return false;  // EINVAL/EROFS: a file that cannot be synchronised (a pipe, a special file)
    return !writeFailed_;
}
