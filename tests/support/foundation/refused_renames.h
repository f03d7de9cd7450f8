// A file system that takes no rename flags and makes no hard links (some FUSE shares, VirtualBox's shared
// folders), played in this process: while a RefusedRenames lives, renameat2 with flags fails with EINVAL and
// linkat with EPERM, as such a file system answers them; a plain renameat fails too when given an errno, and so
// does an exclusive create (openat with O_CREAT and O_EXCL: a disk that is full, a folder that is read-only).
// The calls are refused where the program makes them, through definitions in the test program that take the
// place of the C library's; every other call is passed on to it.
#pragma once

#include <functional>

class RefusedRenames {
public:
    explicit RefusedRenames(int plainRenameError = 0, int exclusiveCreateError = 0);
    ~RefusedRenames();
    RefusedRenames(const RefusedRenames&) = delete;
    RefusedRenames& operator=(const RefusedRenames&) = delete;

    // How many calls were refused so far: a test sees that the program met the refusal.
    int Refused() const;
};

// Another program that acts in the instant before the program's next rename (renameat or renameat2), played
// through the same definitions: while a RenameInterloper lives, that rename first calls act, once; it then
// goes on as the C library makes it.
class RenameInterloper {
public:
    explicit RenameInterloper(std::function<void()> act);
    ~RenameInterloper();
    RenameInterloper(const RenameInterloper&) = delete;
    RenameInterloper& operator=(const RenameInterloper&) = delete;

    // Whether a rename came and act was called.
    bool Acted() const;
};
