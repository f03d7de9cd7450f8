/*
 * Implements LocalFileSystem over POSIX calls and std::filesystem. The three open operations
 * funnel through OpenFile into OpenFileStream with a mode, and WriteLines routes the base's line
 * writing through WriteThroughPartFile. Removal, renaming, folder creation, the existence checks
 * and GetFileTimes refuse a null or empty path before any system call. Timestamps become
 * local-time FileTime values through ToFileTime.
 */
#include "foundation/base/local_file_system.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "foundation/base/file_stream.h"
#include "foundation/base/part_file.h"

namespace {

bool StatPath(const char* path, struct stat& st) { return path && *path && ::stat(path, &st) == 0; }

FileTime ToFileTime(const struct timespec& when) {
    FileTime result;
    std::tm local{};
    const std::time_t seconds = when.tv_sec;
    // A time localtime_r cannot convert leaves every field 0; otherwise tm_mon stays 0-based as
    // FileTime expects, and tm_year gets its 1900 offset back.
    if (!::localtime_r(&seconds, &local))
        return result;
    result.day = static_cast<std::uint32_t>(local.tm_mday);
    result.month = static_cast<std::uint32_t>(local.tm_mon);
    result.year = static_cast<std::uint32_t>(local.tm_year + 1900);
    result.hour = static_cast<std::uint32_t>(local.tm_hour);
    result.minute = static_cast<std::uint32_t>(local.tm_min);
    result.second = static_cast<std::uint32_t>(local.tm_sec);
    // Nanoseconds become whole milliseconds by truncation, so 999999999 ns gives 999.
    result.millisecond = static_cast<std::uint32_t>(when.tv_nsec / 1000000);
    return result;
}

}  // namespace

FileSystem* NewLocalFileSystem() { return new (std::nothrow) LocalFileSystem(); }

Stream* LocalFileSystem::OpenFile(const char* path, int mode, std::uint32_t creator, std::uint32_t type) {
    return OpenFileStream(path, mode, creator, type);
}

Stream* LocalFileSystem::OpenWrite(const char* path, std::uint32_t creator, std::uint32_t type) {
    // Only the create path carries the creator and type codes; the read modes pass 0 for both.
    return OpenFile(path, kOpenCreate, creator, type);
}

Stream* LocalFileSystem::OpenRead(const char* path) { return OpenFile(path, kOpenRead, 0, 0); }

Stream* LocalFileSystem::OpenReadWrite(const char* path) { return OpenFile(path, kOpenReadWrite, 0, 0); }

bool LocalFileSystem::FileExists(const char* path) {
    struct stat st {};
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool LocalFileSystem::DirExists(const char* path) {
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool LocalFileSystem::RemoveFile(const char* path) { return path && *path && std::remove(path) == 0; }

bool LocalFileSystem::RenameFile(const char* from, const char* to) {
    if (!from || !*from || !to || !*to)
        return false;
    if (std::rename(from, to) == 0)
        return true;
    // Any failure other than a cross-device rename is final; EXDEV alone falls through to the
    // copy.
    if (errno != EXDEV)
        return false;
    // Another file system: copy, then remove the original.
    std::error_code error;
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error))
        return false;
    // The original is removed only after the copy succeeded; if removal fails the result is false,
    // though the copy already sits at to.
    return std::remove(from) == 0;
}

bool LocalFileSystem::MakeDir(const char* path) { return path && *path && ::mkdir(path, 0777) == 0; }

bool LocalFileSystem::WriteLines(const char* path, const StrList& list, unsigned flags, int lineEnd) {
    return WriteLinesThrough(path, list, flags, lineEnd, [](const char* target, const auto& fill) {
        return WriteThroughPartFile(Str(target), fill);
    });
}

bool LocalFileSystem::GetFileTimes(const char* path, FileTime* access, FileTime* modification, FileTime* creation) {
    if (!path || !*path)
        return false;
#if defined(STATX_BTIME)
    struct statx sx {};
    if (::statx(AT_FDCWD, path, 0, STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME, &sx) == 0) {
        auto convert = [](const struct statx_timestamp& t) {
            return ToFileTime(timespec{static_cast<std::time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
        };
        if (access)
            *access = convert(sx.stx_atime);
        if (modification)
            *modification = convert(sx.stx_mtime);
        if (creation)
            *creation = convert((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
        return true;
    }
#endif
    // This is reached when statx fails or is not compiled in; stat gives no birth time, so
    // creation gets the status-change time.
    struct stat st {};
    if (::stat(path, &st) != 0)
        return false;
    if (access)
        *access = ToFileTime(st.st_atim);
    if (modification)
        *modification = ToFileTime(st.st_mtim);
    if (creation)
        *creation = ToFileTime(st.st_ctim);
    return true;
}
