/*
 * Keeps the process-wide tables behind one owning pointer. CreateCorvaneTables replaces them,
 * CurrentCorvaneTables lends them out, and DestroyCorvaneTables frees them.
 */
#include "engine/corvane/corvane_shared_tables.h"

#include <memory>
#include <new>

#include "engine/corvane/corvane_params.h"

namespace {

std::unique_ptr<CorvaneSharedTables> g_tables;

}  // namespace

bool CreateCorvaneTables(const CorvaneRandomSource& random) {
    // The old tables are freed before the new ones are built, so both never hold memory at once
    // and a failed build leaves none behind.
    g_tables.reset();
    try {
        g_tables = std::make_unique<CorvaneSharedTables>(
            CorvaneSharedTables{MakeCorvaneGradientTable(random), CorvaneKernelMatrices()});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CreateCorvaneTables() { return CreateCorvaneTables(CorvaneLibraryRandom()); }

void DestroyCorvaneTables() { g_tables.reset(); }

const CorvaneSharedTables* CurrentCorvaneTables() { return g_tables.get(); }
