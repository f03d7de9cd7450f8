#include "engine/method_registration.h"

#include "engine/corvane/corvane_method.h"
#include "engine/filter_registry.h"
#include "engine/kernel_filters.h"

void RegisterResizeMethods() {
    for (std::unique_ptr<KernelMethodFilter>& method : CreateKernelMethods())
        RegisterFilter(std::move(method));
    RegisterFilter(std::make_unique<FilterCorvane>());
}
