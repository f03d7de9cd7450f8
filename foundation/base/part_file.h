// The ".part" file of a save: the output is written beside the target under a name of the save's own,
// "<target>.<six random characters>.part", and only a finished, successful file takes the target's name, in one
// atomic rename. Image saves, batch files and FileSystem::WriteLines all write this way, so that a crash or a
// power cut leaves the old file or the whole new one under the target's name, never a part of one. A save
// only ever removes or renames the part file it created itself: two saves of one target at once each write
// their own, and a file of the user's that happens to carry a part file's name is never touched. The part
// file of a save that was killed stays behind. A target's name so long that the part file's would pass the
// file system's limit gives up the end of its name in the part file's, never its random characters.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/base/file_descriptor.h"
#include "foundation/base/str.h"
#include "foundation/base/stream.h"

// The suffix of the file a save writes before it becomes the target.
inline constexpr char kPartFileSuffix[] = ".part";

// A part file that one save made for itself: its name, and the stream that writes it (null when it could
// not be made; error then holds the errno of the last attempt). The target's folder is opened once, when the
// part file is made, and every later step (sync, commit, removal) works relative to that folder: a symbolic
// link on the way that is changed meanwhile sends none of them to another folder.
struct PartFile {
    Str path;  // the target's folder as given, and the part file's name in it: for messages
    StreamPtr stream;
    int error = 0;
    FileDescriptor folder;
    Str name;  // the part file's name in folder
};

// What the writes to a part file met, kept apart from its stream so that it can still be asked once the
// stream is gone (a writer lets go of its stream when a write fails). Set on the writing thread.
struct PartFileWriteErrors {
    std::atomic<bool> outOfSpace{false};  // a write or the final sync found the disk (or the quota) full
    std::atomic<int> error{0};  // the errno of the last write or sync that failed (0: none told)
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

// Whether what holds the path's name is something a save never replaces: anything but a regular file (a
// device, a FIFO, a socket, a folder), or a symbolic link whose end is one. A link whose end is a regular file
// or nothing may be replaced, as may a free name; so may a name that cannot be looked at, whose rename then
// fails on its own.
bool IsTakenByNonFile(const Str& path);

// The longest name the file system of the folder that holds path takes.
std::size_t FileNameLimitBeside(const Str& path);

// Moves the finished part file over the target in one step: the old target stays in place until the new one
// replaces it. The part file's bytes and its folder reach the disk before the rename, and the folder again
// after it, so that the new name never points at data that a power cut could lose. False, with both files
// where they were, when the part file cannot be synced, the rename fails or the target is no file
// (IsTakenByNonFile), looked at as CommitPartFile's kReplace looks.
bool ReplaceTargetWithPart(const Str& partPath, const Str& targetPath);

// Whether a committed part file may replace what holds the target's name, or leaves it as it is.
enum class PartCommitMode { kReplace, kKeepExisting };
// kNotAFile: a commit that replaces found no file to replace at the name (IsTakenByNonFile) and left it alone.
enum class PartCommitResult { kCommitted, kNameTaken, kNotAFile, kFailed };

// The step at which a commit failed, and the errno it met there (0 when none tells). kClaim: the empty file
// that claims a free name (see CommitPartFile) could not be created.
enum class PartCommitStep { kSync, kClaim, kRename };
struct PartCommitFailure {
    PartCommitStep step = PartCommitStep::kRename;
    int error = 0;
};

// Writes the part file's bytes and its folder's entries to the disk, as every commit needs before its rename;
// false when either cannot be synced. A save that may try several names syncs once, then commits with
// CommitSyncedPartFile.
bool SyncPartFile(const PartFile& part);

// Moves the finished part file to the target's name in the folder it was made in (only the last component
// of targetPath counts), synced as ReplaceTargetWithPart does. With kReplace, only a regular file, a free
// name or a link as IsTakenByNonFile allows is replaced. Where the file system exchanges two names (Linux's
// RENAME_EXCHANGE), the part file takes the name in an exchange and what came back is looked at again: a file
// or link to replace goes, anything else is put back under the name, so that nothing another program puts
// there meanwhile is replaced; a free name is taken only while nothing holds it. Elsewhere the name is looked
// at right before a plain rename, which replaces what is put there in between. With kKeepExisting, anything
// that holds the name by then (a file, a folder, a FIFO, a link, dangling or not) is left alone and the answer
// is kNameTaken; where the file system renames so only with a flag it does not take and makes no hard links,
// the name is first claimed with a new empty file of the save's own, which the part file then replaces (what
// another program puts in the claim's place between the last look at it and that rename loses its name).
// Unless committed, the part file stays, for another name or for its removal. A failure is described in
// failure when one is given.
PartCommitResult CommitPartFile(const PartFile& part, const Str& targetPath, PartCommitMode mode,
                                PartCommitFailure* failure = nullptr);
// CommitPartFile for a part file that SyncPartFile has synced.
PartCommitResult CommitSyncedPartFile(const PartFile& part, const Str& targetPath, PartCommitMode mode,
                                      PartCommitFailure* failure = nullptr);

// How a write through a part file failed: the step, the part file's name once it had one, the errno of a
// failed creation or commit, whether the disk (or the quota) was full, whether the target was left alone
// because it is no file to replace (IsTakenByNonFile; the step is then kReplace), and which step of the commit
// failed.
enum class PartFileStage { kCreate, kWrite, kReplace };
struct PartFileFailure {
    PartFileStage stage = PartFileStage::kCreate;
    Str partPath;
    int error = 0;
    bool outOfSpace = false;
    bool targetNotAFile = false;
    PartCommitStep commitStep = PartCommitStep::kRename;
};

// Writes a new part file through the stream that fill gets, syncs it and replaces the target with it; on any
// failure that part file is removed and the target stays as it was.
bool WriteThroughPartFile(const Str& targetPath, const std::function<bool(Stream&)>& fill,
                          PartFileFailure* failure = nullptr);

// Writes the folder entries of the folder that holds path to the disk; false when that fails. A folder that
// the user may write but not read cannot be synced by the user, and counts as synced.
bool SyncFolderOf(const char* path);

// Removes the part file that CreatePartFile made, from the folder it was made in, when it is still a regular
// file; links and folders are left alone.
void RemovePartFile(const PartFile& part);
