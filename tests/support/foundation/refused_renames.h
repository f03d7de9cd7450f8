// A file system that takes no rename flags and makes no hard links (some FUSE shares, VirtualBox's shared
// folders), played in this process: while a RefusedRenames lives, renameat2 with flags fails with EINVAL and
// linkat with EPERM, as such a file system answers them; a plain renameat fails too when given an errno. The
// calls are refused where the program makes them, through definitions in the test program that take the place
// of the C library's; every other call is passed on to it.
#pragma once

class RefusedRenames {
public:
    explicit RefusedRenames(int plainRenameError = 0);
    ~RefusedRenames();
    RefusedRenames(const RefusedRenames&) = delete;
    RefusedRenames& operator=(const RefusedRenames&) = delete;

    // How many calls were refused so far: a test sees that the program met the refusal.
    int Refused() const;
};
