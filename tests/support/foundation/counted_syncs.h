// Counts the program's fsync calls while a CountedSyncs lives, through a definition in the test program that
// takes the place of the C library's and passes every call on to it: a test sees how often a save waited for
// the disk. Given an errno, each of those calls after the first `passing` fails with it instead, as a disk that
// cannot write the data back answers (EIO, or ENOSPC where the file system allocates the blocks only then).
#pragma once

class CountedSyncs {
public:
    explicit CountedSyncs(int refusalError = 0, int passing = 0);
    ~CountedSyncs();
    CountedSyncs(const CountedSyncs&) = delete;
    CountedSyncs& operator=(const CountedSyncs&) = delete;

    int Count() const;
};
