/*
 * Registers the kernel methods in their table order, then one more method last, which thus gets
 * the highest index.
 */
#include "engine/method_registration.h"

#include "engine/corvane/corvane_method.h"
#include "engine/kernel_methods.h"
#include "engine/method_registry.h"

void RegisterResizeMethods() {
    for (std::unique_ptr<StandardKernelMethod>& method : CreateKernelMethods())
        RegisterMethod(std::move(method));
    RegisterMethod(std::make_unique<CorvaneMethod>());
}
