// The state the real program starts in (the example image open, no batch, nothing queued), brought back
// between the tests of one process, as a repeated run has them one after the other.
#pragma once

#include <chrono>

// Loading the example image takes long on a busy machine.
inline constexpr std::chrono::milliseconds kStartStateDeadline{30000};

// Closes a batch without asking, opens the example image where another document is shown and waits until
// that has run; false when it had not by the deadline.
bool ReturnToStartState();
