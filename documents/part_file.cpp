/*
 * Implements the part-file scheme on POSIX descriptors. CreatePartFile clears a stale regular
 * file, then opens a new one exclusively and wraps the descriptor in a stream that owns it and
 * closes it when released. A save writes through that stream and flushes it, then either renames
 * the part over the target with ReplaceTargetWithPart or deletes it with RemovePartFile. Only
 * regular files are ever removed, so a link or folder at the part path is left in place.
 */
#include "documents/part_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stream over a file descriptor that CreatePartFile opened itself.
class PartFileStream final : public Stream {
public:
    PartFileStream(int fd, Str name) : m_fd(fd), m_name(std::move(name)) {}

    void Release() override { delete this; }

    // An error (-1) and the end of the file both come back as 0.
    std::size_t Read(void* buffer, std::size_t n) override {
        const ssize_t got = ::read(m_fd, buffer, n);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

    std::size_t Write(const void* buffer, std::size_t n) override {
        const auto* bytes = static_cast<const char*>(buffer);
        std::size_t written = 0;
        // An interrupted call is retried. Any other error, or a write of no bytes, ends the loop
        // and is remembered, so Flush reports it even when the caller ignores the short count.
        while (written < n) {
            const ssize_t put = ::write(m_fd, bytes + written, n - written);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                m_writeFailed = true;
                break;
            }
            written += static_cast<std::size_t>(put);
        }
        return written;
    }

    // A failed lseek (-1) reads as position 0 through Position.
    std::uint64_t Tell() override { return Position(::lseek(m_fd, 0, SEEK_CUR)); }

    std::uint64_t Seek(std::int64_t offset, int whence) override {
        const int origin = whence == kSeekCur ? SEEK_CUR : whence == kSeekEnd ? SEEK_END : SEEK_SET;
        ::lseek(m_fd, static_cast<off_t>(offset), origin);  // a refused seek leaves the position as it was
        return Tell();
    }

    // Cuts the file at the current position, dropping whatever lies beyond it.
    bool Truncate() override { return ::ftruncate(m_fd, static_cast<off_t>(Tell())) == 0; }

    // No mapping is offered; null leaves the caller to use Read.
    const std::uint8_t* Map() override { return nullptr; }

    Str GetName() override { return m_name; }

    // False after any earlier failed write, even when fsync succeeds. fsync pushes the data to
    // storage before the rename makes it the target.
    bool Flush() override { return !m_writeFailed && ::fsync(m_fd) == 0; }

private:
    // Private, so the stream ends only through Release.
    ~PartFileStream() override { ::close(m_fd); }

    static std::uint64_t Position(off_t offset) { return offset < 0 ? 0 : static_cast<std::uint64_t>(offset); }

    int m_fd;
    Str m_name;
    bool m_writeFailed = false;
};

bool IsRegularFile(const char* path) {
    struct stat info {};
    // lstat does not follow links, so a link to a regular file counts as not regular.
    return ::lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

StreamPtr CreatePartFile(const Str& partPath) {
    const char* path = partPath.c_str();
    // Only a regular file of the part file's own name is taken for a stale one of ours.
    if (IsRegularFile(path))
        ::unlink(path);
    // O_EXCL with O_CREAT fails if anything exists at the path, including something that appeared
    // after the unlink. O_NOFOLLOW refuses a final link, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return StreamPtr(new PartFileStream(fd, partPath));
}

bool ReplaceTargetWithPart(const Str& partPath, const Str& targetPath) {
    // Within one file system, rename swaps the target in a single step.
    return std::rename(partPath.c_str(), targetPath.c_str()) == 0;
}

void RemovePartFile(const Str& partPath) {
    if (IsRegularFile(partPath.c_str()))
        ::unlink(partPath.c_str());
}
