// The computation of a kernel-method run that reduces along either axis: separable, in two passes with
// single-precision weights and sums. Each source line the run reads is filtered along its length once, into
// a line of target width; each output row then adds up the filtered lines of its taps. The work stays near
// one pass over the source however large the reduction, and the many taps of a stretched kernel keep the
// image's mean. Lines are filtered and rows computed on several threads; the sink receives the rows in order.
#pragma once

#include "engine/interpolation_run.h"

// Whether rows of this many channels have loops here (1 to 16).
bool ReducedInterpolationHandles(std::uint32_t channels);

// Whether the run's geometry reduces along either axis.
bool RunReduces(const ResampleGeometry& geometry);

// threads counts the job's thread; 0 takes one per usable processor. Throws std::bad_alloc when memory runs
// out.
InterpolationResult RunReducedInterpolation(const InterpolationRun& run, unsigned threads);
