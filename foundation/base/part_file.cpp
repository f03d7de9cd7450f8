#include "foundation/base/part_file.h"

#include <cerrno>
#include <climits>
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
                NoteError(put < 0 ? errno : 0);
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
        NoteError(errno);  // a file system that allocates late finds the disk full only now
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

    void NoteError(int error) {
        if (!m_errors)
            return;
        m_errors->error = error;
        if (error == ENOSPC || error == EDQUOT)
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
void KeepPermissions(const PartFile& part, const char* targetName) {
    struct stat info {};
    if (::fstatat(part.folder.Get(), targetName, &info, 0) == 0 && S_ISREG(info.st_mode))
        ::fchmodat(part.folder.Get(), part.name.c_str(), info.st_mode & 07777, 0);
}

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return !slash ? std::string(".") : slash == path ? std::string("/") : std::string(path, slash);
}

// The last component of a path.
const char* NameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Opened for the *at calls only: it needs no right to read the folder, as creating a file in it needs none
// (SyncFolder then does without the folder's sync).
FileDescriptor OpenFolderOf(const char* path) {
    return FileDescriptor(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Syncing a folder takes a descriptor opened for reading it. A folder that the user may write but not read
// (a drop box) cannot be synced by the user at all: its entries reach the disk when the system writes them,
// as on a file system that cannot sync.
bool SyncOpenedFolder(const FileDescriptor& listing) {
    return listing ? SyncDescriptor(listing.Get()) : errno == EACCES;
}

bool SyncFolder(const FileDescriptor& folder) {
    return SyncOpenedFolder(FileDescriptor(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

bool SyncPartData(const PartFile& part) {
    const FileDescriptor file(::openat(part.folder.Get(), part.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return file && SyncDescriptor(file.Get());
}

// The random characters of a part file's name, and the characters around them: ".<random>.part".
constexpr std::size_t kRandomCharacters = 6;
constexpr std::size_t kPartNameAddition = 1 + kRandomCharacters + sizeof(kPartFileSuffix) - 1;

// The longest name the folder's file system takes.
std::size_t NameLimit(const FileDescriptor& folder) {
    const long limit = ::fpathconf(folder.Get(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The target's name as the part file's begins: whole when the part file's name fits, otherwise cut where it
// still fits, before a whole character of UTF-8 (a name in another encoding is cut at the byte).
std::string PartNameStem(const char* targetName, std::size_t nameLimit) {
    std::string stem(targetName);
    const std::size_t room = nameLimit > kPartNameAddition ? nameLimit - kPartNameAddition : 0;
    if (stem.size() <= room)
        return stem;
    std::size_t cut = room;
    // A UTF-8 character is at most four bytes long: no more than three continue it.
    for (int step = 0; step < 3 && cut > 0 && IsUtf8Continuation(stem[cut]); ++step)
        --cut;
    if (IsUtf8Continuation(stem[cut]))
        cut = room;
    stem.resize(cut);
    return stem;
}

// "<stem>.<six random letters and digits>.part".
std::string RandomPartName(const std::string& stem) {
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kCharacters) - 2);
    std::string name = stem + ".";
    for (std::size_t i = 0; i < kRandomCharacters; ++i)
        name += kCharacters[pick(device)];
    return name + kPartFileSuffix;
}

// Taken names are tried again under new random ones; a folder that is full of them is not worth more.
constexpr int kPartNameAttempts = 100;

// What holds name in folder is no regular file, nor a link whose end is one or nothing. A name that cannot be
// looked at is not known to be taken so.
bool IsTakenByNonFile(int folder, const char* name) {
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(info.st_mode))
        return false;
    if (!S_ISLNK(info.st_mode))
        return true;
    // A link is replaced itself, never written through; what it points at only tells whether it may be.
    return ::fstatat(folder, name, &info, 0) == 0 && !S_ISREG(info.st_mode);
}

// A failed commit, with the step and the errno that made it fail.
PartCommitResult Failed(PartCommitFailure* failure, PartCommitStep step) {
    if (failure)
        *failure = PartCommitFailure{step, errno};
    return PartCommitResult::kFailed;
}

PartCommitResult TakenOrFailed(PartCommitFailure* failure, PartCommitStep step) {
    return errno == EEXIST ? PartCommitResult::kNameTaken : Failed(failure, step);
}

// Whether name still holds the empty file that claimed it.
bool IsOwnClaim(int folder, const char* name, const struct stat& claim) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == claim.st_dev &&
           info.st_ino == claim.st_ino && S_ISREG(info.st_mode) && info.st_size == 0;
}

// The last way to take a free name without replacing anything, for a file system that neither renames without
// replacing nor makes hard links (some FUSE shares, VirtualBox's shared folders): the name is claimed with an
// exclusive create, which fails as atomically on a taken name, and the part file is renamed over the claim.
// Between the last look at the claim and the rename lies a window of two calls that no other call of such a
// file system closes: what another program put in the claim's place within it loses its name to the saved
// file (nothing is written into it). A claim that another program has removed or written to before the look
// is its own by then, and is left to it. A crash between the claim and the rename leaves the empty claim.
PartCommitResult RenameOverClaim(const PartFile& part, const char* targetName, PartCommitFailure* failure) {
    const int folder = part.folder.Get();
    struct stat claim {};
    {
        const FileDescriptor claimed(
            ::openat(folder, targetName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!claimed)
            return TakenOrFailed(failure, PartCommitStep::kClaim);
        if (::fstat(claimed.Get(), &claim) != 0) {
            const PartCommitResult failed = Failed(failure, PartCommitStep::kClaim);
            ::unlinkat(folder, targetName, 0);
            return failed;
        }
    }  // closed before the rename: some shared folders refuse to replace a file that is open
    if (!IsOwnClaim(folder, targetName, claim))
        return PartCommitResult::kNameTaken;
    if (::renameat(folder, part.name.c_str(), folder, targetName) == 0)
        return PartCommitResult::kCommitted;
    const PartCommitResult failed = Failed(failure, PartCommitStep::kRename);
    if (IsOwnClaim(folder, targetName, claim))
        ::unlinkat(folder, targetName, 0);
    return failed;
}

// Gives the part file the target's name unless something holds that name already. A file system that cannot
// rename so (EINVAL) is asked for a hard link instead, which fails as atomically on a taken name, and the
// part file's own name then goes; one that makes no links either gets a claim (RenameOverClaim).
PartCommitResult RenameKeepingExisting(const PartFile& part, const char* targetName, PartCommitFailure* failure) {
    const int folder = part.folder.Get();
    if (::renameat2(folder, part.name.c_str(), folder, targetName, RENAME_NOREPLACE) == 0)
        return PartCommitResult::kCommitted;
    if (errno != EINVAL && errno != ENOSYS)
        return TakenOrFailed(failure, PartCommitStep::kRename);
    if (::linkat(folder, part.name.c_str(), folder, targetName, 0) != 0)
        return errno == EEXIST ? PartCommitResult::kNameTaken : RenameOverClaim(part, targetName, failure);
    ::unlinkat(folder, part.name.c_str(), 0);
    return PartCommitResult::kCommitted;
}

// One side of a rename: a name in a folder (AT_FDCWD for a path).
struct FolderEntry {
    int folder;
    const char* name;
};

bool IsRenameFlagRefused() { return errno == EINVAL || errno == ENOSYS; }

// The new file has taken the target's name in an exchange, and what held it is under the new file's old name.
// A file or a link as IsTakenByNonFile allows goes; anything else came after the look, and is exchanged back.
PartCommitResult SettleExchange(FolderEntry part, FolderEntry target, PartCommitFailure* failure) {
    if (!IsTakenByNonFile(part.folder, part.name)) {
        ::unlinkat(part.folder, part.name, 0);
        return PartCommitResult::kCommitted;
    }
    if (::renameat2(part.folder, part.name, target.folder, target.name, RENAME_EXCHANGE) != 0)
        return Failed(failure, PartCommitStep::kRename);
    return PartCommitResult::kNotAFile;
}

// A name looked at as free or as a file may hold something else by the rename: one taken as fast as it is
// looked at is not looked at for ever.
constexpr int kReplaceAttempts = 100;

// The rename of a file system that exchanges no names, right after the look: what is put in the name's place
// in between is replaced as the rename finds it.
PartCommitResult RenameAfterLook(FolderEntry part, FolderEntry target, PartCommitFailure* failure) {
    return ::renameat(part.folder, part.name, target.folder, target.name) == 0
               ? PartCommitResult::kCommitted
               : Failed(failure, PartCommitStep::kRename);
}

// Replaces what holds the target's name with the part file, when that is a file to replace. Where the file
// system exchanges two names, the part file takes the name in an exchange and what came back is looked at
// again (SettleExchange), and a free name is taken only while it is free: what another program puts there
// after the look is never replaced. Elsewhere the look is followed by a plain rename (RenameAfterLook).
PartCommitResult RenameReplacingFile(FolderEntry part, FolderEntry target, PartCommitFailure* failure) {
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        if (IsTakenByNonFile(target.folder, target.name))
            return PartCommitResult::kNotAFile;
        if (::renameat2(part.folder, part.name, target.folder, target.name, RENAME_EXCHANGE) == 0)
            return SettleExchange(part, target, failure);
        if (IsRenameFlagRefused())
            return RenameAfterLook(part, target, failure);
        if (errno != ENOENT)
            return Failed(failure, PartCommitStep::kRename);
        // Nothing holds the name (or the part file is gone, which this rename says as well).
        if (::renameat2(part.folder, part.name, target.folder, target.name, RENAME_NOREPLACE) == 0)
            return PartCommitResult::kCommitted;
        if (IsRenameFlagRefused())
            return RenameAfterLook(part, target, failure);
        if (errno != EEXIST)
            return Failed(failure, PartCommitStep::kRename);
    }
    return Failed(failure, PartCommitStep::kRename);  // EEXIST: the name was taken again at every try
}

}  // namespace

PartFile CreatePartFile(const Str& targetPath, std::shared_ptr<PartFileWriteErrors> errors) {
    PartFile made;
    made.folder = OpenFolderOf(targetPath.c_str());
    if (!made.folder) {
        made.error = errno;
        return made;
    }
    const char* targetName = NameOf(targetPath.c_str());
    const std::string folderAsGiven(targetPath.c_str(), targetName);
    const std::string stem = PartNameStem(targetName, NameLimit(made.folder));
    for (int attempt = 0; attempt < kPartNameAttempts; ++attempt) {
        const std::string name = RandomPartName(stem);
        const int fd =
            ::openat(made.folder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            made.name = Str(std::string_view(name));
            made.path = Str(std::string_view(folderAsGiven + name));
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

bool IsTakenByNonFile(const Str& path) {
    const FileDescriptor folder = OpenFolderOf(path.c_str());
    return folder && IsTakenByNonFile(folder.Get(), NameOf(path.c_str()));
}

std::size_t FileNameLimitBeside(const Str& path) { return NameLimit(OpenFolderOf(path.c_str())); }

bool SyncFolderOf(const char* path) {
    return SyncOpenedFolder(FileDescriptor(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

bool ReplaceTargetWithPart(const Str& partPath, const Str& targetPath) {
    const int fd = ::open(partPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = SyncDescriptor(fd);
    ::close(fd);
    if (!synced || !SyncFolderOf(partPath.c_str()))
        return false;
    const FileDescriptor folder = OpenFolderOf(targetPath.c_str());
    if (!folder || RenameReplacingFile({AT_FDCWD, partPath.c_str()}, {folder.Get(), NameOf(targetPath.c_str())},
                                       nullptr) != PartCommitResult::kCommitted)
        return false;
    // The rename itself is only lasting once the folder is.
    return SyncFolder(folder);
}

bool SyncPartFile(const PartFile& part) { return part.folder && SyncPartData(part) && SyncFolder(part.folder); }

PartCommitResult CommitPartFile(const PartFile& part, const Str& targetPath, PartCommitMode mode,
                                PartCommitFailure* failure) {
    if (!SyncPartFile(part))
        return Failed(failure, PartCommitStep::kSync);
    return CommitSyncedPartFile(part, targetPath, mode, failure);
}

PartCommitResult CommitSyncedPartFile(const PartFile& part, const Str& targetPath, PartCommitMode mode,
                                      PartCommitFailure* failure) {
    if (!part.folder)
        return PartCommitResult::kFailed;
    const char* targetName = NameOf(targetPath.c_str());
    const PartCommitResult result =
        mode == PartCommitMode::kKeepExisting
            ? RenameKeepingExisting(part, targetName, failure)
            : RenameReplacingFile({part.folder.Get(), part.name.c_str()}, {part.folder.Get(), targetName}, failure);
    // The rename itself is only lasting once the folder is.
    if (result == PartCommitResult::kCommitted && !SyncFolder(part.folder))
        return Failed(failure, PartCommitStep::kSync);
    return result;
}

bool WriteThroughPartFile(const Str& targetPath, const std::function<bool(Stream&)>& fill, PartFileFailure* failure) {
    const auto errors = std::make_shared<PartFileWriteErrors>();
    PartFile part = CreatePartFile(targetPath, errors);
    PartCommitFailure commitFailure;
    const auto fail = [&](PartFileStage stage, bool notAFile = false) {
        if (stage != PartFileStage::kCreate)
            RemovePartFile(part);
        const bool outOfSpace = errors->outOfSpace || part.error == ENOSPC || part.error == EDQUOT;
        if (failure)
            *failure = PartFileFailure{stage, part.path, part.error, outOfSpace, notAFile, commitFailure.step};
        return false;
    };
    if (!part.stream)
        return fail(PartFileStage::kCreate);
    const bool written = fill(*part.stream) && part.stream->Flush();
    part.stream.reset();
    if (!written)
        return fail(PartFileStage::kWrite);
    KeepPermissions(part, NameOf(targetPath.c_str()));
    const PartCommitResult result = CommitPartFile(part, targetPath, PartCommitMode::kReplace, &commitFailure);
    if (result != PartCommitResult::kCommitted) {
        part.error = commitFailure.error;
        return fail(PartFileStage::kReplace, result == PartCommitResult::kNotAFile);
    }
    return true;
}

void RemovePartFile(const PartFile& part) {
    struct stat info {};
    if (part.folder && !part.name.IsEmpty() &&
        ::fstatat(part.folder.Get(), part.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        ::unlinkat(part.folder.Get(), part.name.c_str(), 0);
}
