// The ".part" file of a save: the output is written under the target's name with ".part" appended and only a
// finished, successful file replaces the target, in one atomic rename. Image saves, batch files and
// FileSystem::WriteLines all write this way, so that a crash or a power cut leaves the old file or the whole
// new one under the target's name, never a part of one.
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

// What the writes to a part file met, kept apart from its stream so that it can still be asked once the
// stream is gone (a writer lets go of its stream when a write fails). Set on the writing thread.
struct PartFileWriteErrors {
    std::atomic<bool> outOfSpace{false};  // a write or the final sync found the disk (or the quota) full
};

// Creates the part file for writing, exclusively and without following a symbolic link, so that no other file
// is ever truncated or written through a link. A regular file already there (left by an earlier run) is
// removed first; anything else there (a link, a folder) makes the creation fail. Null on failure. A caller
// whose part path may name a file it must keep (its input) checks that first (IsSameFile).
StreamPtr CreatePartFile(const Str& partPath, std::shared_ptr<PartFileWriteErrors> errors = nullptr);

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

// Writes the part file through the stream that fill gets, syncs it and replaces the target with it; on any
// failure the part file is removed and the target stays as it was. Stage says which step failed.
enum class PartFileStage { kCreate, kWrite, kReplace };
bool WriteThroughPartFile(const Str& targetPath, const std::function<bool(Stream&)>& fill,
                          PartFileStage* failedStage = nullptr);

// Writes the folder entries of the folder that holds path to the disk; false when that fails.
bool SyncFolderOf(const char* path);

// Removes a regular file at the path; links and folders are left alone.
void RemovePartFile(const Str& partPath);
