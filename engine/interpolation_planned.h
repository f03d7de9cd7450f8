// The planned computation of a kernel-method run, the normal one: rows from a plan made once per run
// (row_interpolator.h), computed in batches on several threads. With the unsharp mask on, the sharpened rows
// are computed side by side too, from a window of interpolated rows kept for the purpose. The sink receives
// the same rows, in the same order and with the same bytes, as from the reference computation.
#pragma once

#include "engine/interpolation_run.h"

// Whether the planned computation has loops for rows of this many channels (1 to 4).
bool PlannedInterpolationHandles(std::uint32_t channels);

// threads counts the job's thread; 0 takes one per usable processor, fewer for small runs. Throws std::bad_alloc
// when memory runs out.
InterpolationResult RunPlannedInterpolation(const InterpolationRun& run, unsigned threads);
