// The ".part" file of a save: the output is written beside the target under a name of the save's own,
// "<target>.<six random characters>.part", and only a finished, successful file replaces the target, in one
// atomic rename. Image saves, batch files and FileSystem::WriteLines all write this way, so that a crash or a
// power cut leaves the old file or the whole new one under the target's name, never a part of one. A save
// only ever removes or renames the part file it created itself: two saves of one target at once each write
// their own, and a file of the user's that happens to carry a part file's name is never touched. The part
// file of a save that was killed stays behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/base/str.h"
#include "foundation/base/stream.h"

// The suffix of the file a save writes before it becomes the target.
inline constexpr char kPartFileSuffix[] = ".part";

// A part file that one save made for itself: its name, and the stream that writes it (null when it could
// not be made; error then holds the errno of the last attempt).
struct PartFile {
    Str path;
    StreamPtr stream;
    int error = 0;
};

// What the writes to a part file met, kept apart from its stream so that it can still be asked once the
// stream is gone (a writer lets go of its stream when a write fails). Set on the writing thread.
struct PartFileWriteErrors {
    std::atomic<bool> outOfSpace{false};  // a write or the final sync found the disk (or the quota) full
};

// Creates a new part file beside the target for writing, exclusively and without following a symbolic link: a
// name that anything already holds (another save's part file, a user's file, a link) is passed over for
// another, never opened, truncated or removed.
PartFile CreatePartFile(const Str& targetPath, std::shared_ptr<PartFileWriteErrors> errors = nullptr);

// Whether both paths name one existing file, links followed (a hard link, a symbolic link, or the same name).
bool IsSameFile(const Str& first, const Str& second);

// The bytes an ordinary program may still write on the file system of the folder that holds path; none
// when that cannot be told.
std::optional<std::uint64_t> FreeSpaceBeside(const Str& path);

// Moves the finished part file over the target in one step: the old target stays in place until the new one
// replaces it. The part file's bytes and its folder reach the disk before the rename, and the folder again
// after it, so that the new name never points at data that a power cut could lose. False, with both files
// where they were, when the part file cannot be synced or the rename fails.
bool ReplaceTargetWithPart(const Str& partPath, const Str& targetPath);

// How a write through a part file failed: the step, the part file's name once it had one, the errno of a
// failed creation, and whether the disk (or the quota) was full.
enum class PartFileStage { kCreate, kWrite, kReplace };
struct PartFileFailure {
    PartFileStage stage = PartFileStage::kCreate;
    Str partPath;
    int error = 0;
    bool outOfSpace = false;
};

// Writes a new part file through the stream that fill gets, syncs it and replaces the target with it; on any
// failure that part file is removed and the target stays as it was.
bool WriteThroughPartFile(const Str& targetPath, const std::function<bool(Stream&)>& fill,
                          PartFileFailure* failure = nullptr);

// Writes the folder entries of the folder that holds path to the disk; false when that fails.
bool SyncFolderOf(const char* path);

// Removes the part file that CreatePartFile made, when it is still a regular file; links and folders are
// left alone. Never given any other name.
void RemovePartFile(const Str& partPath);
