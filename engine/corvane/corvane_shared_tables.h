// The two process-wide tables of the engine, made before every run and freed after it: the gradient table
// of the artificial detail and the pattern tables of the anti-aliasing pass. They have no lock; runs must
// not overlap (the program computes one job at a time). CreateCorvaneTables and DestroyCorvaneTables are
// declared with the engine parameters (engine/corvane/corvane_params.h).
#pragma once

#include <vector>

#include "engine/corvane/corvane_gradient_table.h"
#include "engine/corvane/corvane_kernel_matrices.h"

struct CorvaneSharedTables {
    std::vector<CorvaneGradient> gradients;
    CorvaneKernelMatrices kernelMatrices;
};

// CreateCorvaneTables with the gradients drawn from another source, so that tests get the same detail twice.
bool CreateCorvaneTables(const CorvaneRandomSource& random);

// The tables made by the last CreateCorvaneTables; null when there are none.
const CorvaneSharedTables* CurrentCorvaneTables();
