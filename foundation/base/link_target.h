// The file a write to a path really changes. A settings or batch file may be a symbolic link to a file kept
// elsewhere (a dotfiles folder, a shared drive): its new text belongs to the link's target, and the link must
// stay a link. A part file renamed over the link itself would replace it with a regular file.
//
// The program follows such a chain itself, so it also applies the system's protection of links in shared
// folders (fs.protected_symlinks): in a sticky, world-writable folder such as /tmp, another user's link would
// otherwise send our write to any file of ours it names.
#pragma once

#include <sys/types.h>

#include "foundation/base/str.h"

// Whether the system lets a process of user follower follow a link of linkOwner that lies in a folder of
// folderOwner with folderMode: a link of one's own always; another's only outside a sticky world-writable
// folder, or when the folder's owner owns the link too.
bool SystemFollowsLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t follower);

// Why a chain of links was not followed to its end.
enum class LinkChainStop {
    kNone,
    kTooLong,  // the chain loops or runs longer than the system follows
    kUnreadable,  // a link's text cannot be read, or is empty
    kProtected,  // the system would not follow a link for this process (see SystemFollowsLink)
};

struct LinkChainEnd {
    Str path;  // the end of the chain when stop is kNone
    LinkChainStop stop = LinkChainStop::kNone;
    Str link;  // the link the chain stopped at
};

// The path at the end of path's chain of symbolic links: path itself when it is no link (or is missing), the
// target of each link in turn otherwise (a relative target counts from its link's folder), also when the last
// target does not exist yet. A chain that loops, runs longer than the system follows, or holds a link the
// system would not follow for this process stops there, and says why.
LinkChainEnd FollowLinkChain(const Str& path);
