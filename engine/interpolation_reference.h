// The scalar reference computation of a kernel-method run: every step as the arithmetic is written, on the
// job's thread. Tap weights are computed afresh for every output pixel, source lines come through the shared
// band, and the job is asked before every pixel whether to stop. The planned computation must give the same
// bytes.
#pragma once

#include "engine/interpolation_run.h"
#include "engine/kernel_method_base.h"

InterpolationResult RunReferenceInterpolation(const InterpolationRun& run, KernelMethodBase::SourceCache& band);
