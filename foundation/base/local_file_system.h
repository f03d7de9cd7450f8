// LocalFileSystem: the one FileSystem, over the platform's files (POSIX calls with the
// behaviour of the toolkit's wxFile, wxFileName, wxRemoveFile, wxRenameFile and wxMkdir).
#pragma once

#include <cstdint>

#include "foundation/base/file_system.h"

class LocalFileSystem final : public FileSystem {
public:
    LocalFileSystem() = default;

    // 3 (the value has no meaning the system consults).
    int Capabilities() override { return 3; }
    Stream* OpenWrite(const char* path, std::uint32_t creator = 0, std::uint32_t type = 0) override;
    Stream* OpenRead(const char* path) override;
    Stream* OpenReadWrite(const char* path) override;
    // True for a regular file (after following links), as wxFile::Exists.
    bool FileExists(const char* path) override;
    // True for a folder, as wxFileName::DirExists.
    bool DirExists(const char* path) override;
    int Reserved1() override { return 0; }
    // Removes a file (or an empty folder), as wxRemoveFile.
    bool RemoveFile(const char* path) override;
    // Renames, replacing an existing file at to; across file systems the file is copied and the original
    // removed, as wxRenameFile.
    bool RenameFile(const char* from, const char* to) override;
    // Creates one folder with permissions 0777 (less the umask), as wxMkdir; false when it exists.
    bool MakeDir(const char* path) override;
    // Access and modification times, and the creation time where the file system records one (the time of
    // the last status change elsewhere), in local time.
    bool GetFileTimes(const char* path, FileTime* access, FileTime* modification, FileTime* creation) override;
    // Writes through the save's part file (created exclusively, never through a link), as image saves do.
    bool WriteLines(const char* path, const StrList& list, unsigned flags, int lineEnd) override;

    // Behind the three open operations: the stream, or null when the file did not open.
    Stream* OpenFile(const char* path, int mode, std::uint32_t creator, std::uint32_t type);
};

// A new LocalFileSystem; null when out of memory.
FileSystem* NewLocalFileSystem();
