// Tests that are one step of a run of several processes, started one after the other by ctest with a shared
// home: each process is told by ORVALE_PROCESS_STEP which step it is, and the tests of other steps skip.
#pragma once

#include <cstdlib>
#include <string>

inline bool IsProcessStep(const char* step) {
    const char* current = std::getenv("ORVALE_PROCESS_STEP");
    return current && std::string(current) == step;
}
