// Counts the program's fsync calls while a CountedSyncs lives, through a definition in the test program that
// takes the place of the C library's and passes every call on to it: a test sees how often a save waited for
// the disk.
#pragma once

class CountedSyncs {
public:
    CountedSyncs();
    ~CountedSyncs();
    CountedSyncs(const CountedSyncs&) = delete;
    CountedSyncs& operator=(const CountedSyncs&) = delete;

    int Count() const;
};
