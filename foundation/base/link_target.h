// The file a write to a path really changes. A settings or batch file may be a symbolic link to a file kept
// elsewhere (a dotfiles folder, a shared drive): its new text belongs to the link's target, and the link must
// stay a link. A part file renamed over the link itself would replace it with a regular file.
#pragma once

#include <optional>

#include "foundation/base/str.h"

// The path at the end of path's chain of symbolic links: path itself when it is no link (or is missing), the
// target of each link in turn otherwise (a relative target counts from its link's folder), also when the last
// target does not exist yet. None for a chain that loops or runs longer than the system follows.
std::optional<Str> FinalLinkTarget(const Str& path);
