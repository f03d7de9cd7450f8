/*
 * Owns the method prototypes and the shared preview cache: registration appends prototypes and
 * hands out references, and CreateMethod clones one into a new instance set from its first preset.
 */
#include "engine/method_registry.h"

#include <vector>

#include "engine/preview_cache.h"
#include "engine/resize_method.h"

namespace {

// The prototypes in registration order: a method's position is its method index.
std::vector<std::unique_ptr<ResizeMethod>> g_registry;
std::unique_ptr<PreviewCache> g_previewCache;

// The last registered method with this ID, or -1.
std::int32_t FindLastWithId(std::uint32_t id) {
    // Searching from the end lets a later registration with the same ID win.
    for (std::size_t i = g_registry.size(); i-- > 0;)
        if (g_registry[i]->GetMethodId() == id)
            return static_cast<std::int32_t>(i);
    return -1;
}

}  // namespace

ResizeMethod& RegisterMethod(std::unique_ptr<ResizeMethod> prototype) {
    if (g_registry.empty())
        g_previewCache = std::make_unique<PreviewCache>();
    // The presets must be loaded before the values are taken from the first of them.
    ResizeMethod::LoadPresets(*prototype);
    prototype->InitValuesFromFirstPreset();
    g_registry.push_back(std::move(prototype));
    // The object stays where it is when the vector grows, so the returned reference outlives later
    // registrations.
    return *g_registry.back();
}

std::int32_t GetMethodCount() { return static_cast<std::int32_t>(g_registry.size()); }

ResizeMethod& GetRegisteredMethod(std::int32_t index) { return *g_registry.at(index); }

std::int32_t GetDefaultMethodIndex() {
    for (std::uint32_t id : {MakeMethodId("cvmx"), MakeMethodId("corv")}) {
        const std::int32_t index = FindLastWithId(id);
        if (index >= 0)
            return index;
    }
    // With nothing registered this gives -1.
    return GetMethodCount() - 1;
}

std::unique_ptr<ResizeMethod> CreateMethod(std::int32_t index) {
    // On an empty registry -1 stays -1, and the range check below returns null.
    if (index == -1)
        index = GetDefaultMethodIndex();
    if (index < 0 || index >= GetMethodCount())
        return nullptr;
    std::unique_ptr<ResizeMethod> method = g_registry[index]->Clone();
    method->InitValuesFromFirstPreset();
    return method;
}

PreviewCache* GetPreviewCache() { return g_previewCache.get(); }

void DestroyMethodRegistry() {
    for (std::size_t i = g_registry.size(); i-- > 0;)
        ResizeMethod::RemoveMethodLists(*g_registry[i]);
    g_registry.clear();
    g_previewCache.reset();
}
