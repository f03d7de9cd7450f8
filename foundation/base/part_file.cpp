#include "foundation/base/part_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A stream over a file descriptor that CreatePartFile opened itself.
class PartFileStream final : public Stream {
public:
    PartFileStream(int fd, Str name, std::shared_ptr<PartFileWriteErrors> errors)
        : m_fd(fd), m_name(std::move(name)), m_errors(std::move(errors)) {}

    void Release() override { delete this; }

    std::size_t Read(void* buffer, std::size_t n) override {
        const ssize_t got = ::read(m_fd, buffer, n);
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

    std::size_t Write(const void* buffer, std::size_t n) override {
        const auto* bytes = static_cast<const char*>(buffer);
        std::size_t written = 0;
        while (written < n) {
            const ssize_t put = ::write(m_fd, bytes + written, n - written);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                m_writeFailed = true;
                NoteError();
                break;
            }
            written += static_cast<std::size_t>(put);
        }
        StartWritebackEvery(written);
        return written;
    }

    std::uint64_t Tell() override { return Position(::lseek(m_fd, 0, SEEK_CUR)); }

    std::uint64_t Seek(std::int64_t offset, int whence) override {
        const int origin = whence == kSeekCur ? SEEK_CUR : whence == kSeekEnd ? SEEK_END : SEEK_SET;
        ::lseek(m_fd, static_cast<off_t>(offset), origin);  // a refused seek leaves the position as it was
        return Tell();
    }

    bool Truncate() override { return ::ftruncate(m_fd, static_cast<off_t>(Tell())) == 0; }

    const std::uint8_t* Map() override { return nullptr; }

    Str GetName() override { return m_name; }

    bool Flush() override {
        if (m_writeFailed)
            return false;
        if (::fsync(m_fd) == 0)
            return true;
        NoteError();  // a file system that allocates late finds the disk full only now
        return false;
    }

private:
    ~PartFileStream() override { ::close(m_fd); }

    // The file is synced before it takes the target's name; a large file would then wait for all of its
    // bytes to reach the disk at once. Starting the writeback every few megabytes, without waiting for it,
    // lets the disk work while the image is still being made.
    void StartWritebackEvery(std::size_t written) {
        m_unsynced += written;
        if (m_unsynced < kWritebackBytes)
            return;
        m_unsynced = 0;
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

    static constexpr std::size_t kWritebackBytes = std::size_t{8} << 20;

    static std::uint64_t Position(off_t offset) { return offset < 0 ? 0 : static_cast<std::uint64_t>(offset); }

    void NoteError() {
        if (m_errors && (errno == ENOSPC || errno == EDQUOT))
            m_errors->outOfSpace = true;
    }

    int m_fd;
    Str m_name;
    std::shared_ptr<PartFileWriteErrors> m_errors;
    bool m_writeFailed = false;
    std::size_t m_unsynced = 0;  // bytes written since the last writeback was started
};

// fsync, taking a file system that cannot sync (EINVAL, EROFS) for one that has nothing to sync.
bool SyncDescriptor(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINVAL || errno == EROFS)
            return true;
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The new file keeps the permissions of the one it replaces (best effort).
void KeepPermissions(const char* targetPath, const char* partPath) {
    struct stat info {};
    if (::stat(targetPath, &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(partPath, info.st_mode & 07777);
}

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return !slash ? std::string(".") : slash == path ? std::string("/") : std::string(path, slash);
}

bool IsRegularFile(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// "<target>.<six random letters and digits>.part": short, so that it fits wherever a target name of nearly
// the longest length fits.
std::string RandomPartPath(const Str& targetPath) {
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kCharacters) - 2);
    std::string path = std::string(targetPath.c_str()) + ".";
    for (int i = 0; i < 6; ++i)
        path += kCharacters[pick(device)];
    return path + kPartFileSuffix;
}

// Taken names are tried again under new random ones; a folder that is full of them is not worth more.
constexpr int kPartNameAttempts = 100;

}  // namespace

PartFile CreatePartFile(const Str& targetPath, std::shared_ptr<PartFileWriteErrors> errors) {
    PartFile made;
    for (int attempt = 0; attempt < kPartNameAttempts; ++attempt) {
        const std::string path = RandomPartPath(targetPath);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            made.path = Str(std::string_view(path));
            made.stream = StreamPtr(new PartFileStream(fd, made.path, std::move(errors)));
            made.error = 0;
            return made;
        }
        made.error = errno;
        if (made.error != EEXIST)
            break;
    }
    return made;
}

bool IsSameFile(const Str& first, const Str& second) {
    struct stat one {};
    struct stat other {};
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

std::optional<std::uint64_t> FreeSpaceBeside(const Str& path) {
    struct statvfs info {};
    if (::statvfs(FolderOf(path.c_str()).c_str(), &info) != 0)
        return std::nullopt;
    return std::uint64_t{info.f_bavail} * info.f_frsize;
}

bool SyncFolderOf(const char* path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = SyncDescriptor(fd);
    ::close(fd);
    return synced;
}

bool ReplaceTargetWithPart(const Str& partPath, const Str& targetPath) {
    const int fd = ::open(partPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = SyncDescriptor(fd);
    ::close(fd);
    if (!synced || !SyncFolderOf(partPath.c_str()))
        return false;
    if (std::rename(partPath.c_str(), targetPath.c_str()) != 0)
        return false;
    // The rename itself is only lasting once the folder is.
    return SyncFolderOf(targetPath.c_str());
}

bool WriteThroughPartFile(const Str& targetPath, const std::function<bool(Stream&)>& fill, PartFileFailure* failure) {
    const auto errors = std::make_shared<PartFileWriteErrors>();
    PartFile part = CreatePartFile(targetPath, errors);
    const auto fail = [&](PartFileStage stage) {
        if (stage != PartFileStage::kCreate)
            RemovePartFile(part.path);
        const bool outOfSpace = errors->outOfSpace || part.error == ENOSPC || part.error == EDQUOT;
        if (failure)
            *failure = PartFileFailure{stage, part.path, part.error, outOfSpace};
        return false;
    };
    if (!part.stream)
        return fail(PartFileStage::kCreate);
    const bool written = fill(*part.stream) && part.stream->Flush();
    part.stream.reset();
    if (!written)
        return fail(PartFileStage::kWrite);
    KeepPermissions(targetPath.c_str(), part.path.c_str());
    if (!ReplaceTargetWithPart(part.path, targetPath))
        return fail(PartFileStage::kReplace);
    return true;
}

void RemovePartFile(const Str& partPath) {
    if (IsRegularFile(partPath.c_str()))
        ::unlink(partPath.c_str());
}
