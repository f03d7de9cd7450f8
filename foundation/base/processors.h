// How many processors this process may run on, for those that size their set of threads by it.
#pragma once

// The processors this process may run on (its affinity mask, as `taskset` sets it), at least 1: the most
// threads worth starting.
unsigned UsableProcessors();
