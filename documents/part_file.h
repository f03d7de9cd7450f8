// The ".part" file of a save: the output is written under the target's name with ".part" appended and only a
// finished, successful file replaces the target, in one atomic rename.
#pragma once

#include "foundation/base/stream.h"
#include "foundation/base/str.h"

// The suffix of the file a save writes before it becomes the target.
inline constexpr char kPartFileSuffix[] = ".part";

// Creates the part file for writing, exclusively and without following a symbolic link, so that no other file
// is ever truncated or written through a link. A regular file already there (left by an earlier run) is
// removed first; anything else there (a link, a folder) makes the creation fail. Null on failure.
StreamPtr CreatePartFile(const Str& partPath);

// Moves the finished part file over the target in one step: the old target stays in place until the new one
// replaces it. False, with both files where they were, when the rename fails.
bool ReplaceTargetWithPart(const Str& partPath, const Str& targetPath);

// Removes a regular file at the path; links and folders are left alone.
void RemovePartFile(const Str& partPath);
