// The process-wide list of the resize methods the program offers: one prototype per method, in
// registration order, so that a method's position is its method index. Filled on the main thread at
// start-up, read-only afterwards, emptied at exit.
#pragma once

#include <cstdint>
#include <memory>

class ResizeMethod;
class PreviewCache;

// Takes the prototype, gives it its method index, lists and the values of its preset 0, and appends it.
// The first registration creates the preview cache. Returns the registered prototype.
ResizeMethod& RegisterMethod(std::unique_ptr<ResizeMethod> prototype);
std::int32_t GetMethodCount();
// Prototype i (i below the count).
ResizeMethod& GetRegisteredMethod(std::int32_t index);
// The default method: the last registered with the ID "cvmx", else the last with "corv", else the last
// registered. The registry must not be empty.
std::int32_t GetDefaultMethodIndex();
// A new instance of method i, or of the default method for -1, with the values of its preset 0.
std::unique_ptr<ResizeMethod> CreateMethod(std::int32_t index);
// The preview cache shared by preview runs; null while no method is registered.
PreviewCache* GetPreviewCache();
// Removes every method's lists (last first), destroys the prototypes and the preview cache.
void DestroyMethodRegistry();
