// What the resize benchmarks and the quality harness share: the ten methods registered once, a job that never
// stops, a method with the values of one of its presets, and a resize between images held in memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/method_job.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "tests/engine/memory_row_io.h"

class NeverStoppingJob : public MethodJob {
public:
    bool PollAbort() override { return false; }
    bool UsePreviewCache() override { return false; }
    std::uint32_t ComputeCacheKey(const FloatRect&, const IntRect&) override { return 0; }
};

// Registers the methods on the first call, and empties the registry at exit while the engine's other
// process-wide objects still exist, as the application does. Registration reads custom presets from the
// preference files, so the configuration folder is pointed at a fresh temporary folder first: the user's
// presets play no part.
inline void RegisterMethodsOnce() {
    static const bool registered = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "orvale-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("no temporary folder");
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        RegisterResizeMethods();
        std::atexit(DestroyMethodRegistry);
        return true;
    }();
    (void)registered;
}

// A new instance of the method with the given key, holding the values of its preset of the given name (its
// first preset when the name is empty).
inline std::unique_ptr<ResizeMethod> MethodWithPreset(const wxString& key, const wxString& presetName = wxString()) {
    RegisterMethodsOnce();
    for (std::int32_t i = 0; i < GetMethodCount(); ++i) {
        if (GetRegisteredMethod(i).GetKey() != key)
            continue;
        std::unique_ptr<ResizeMethod> method = CreateMethod(i);
        for (const auto& preset : ResizeMethod::GetPresets(i))
            if (preset->GetName() == presetName || presetName.empty()) {
                for (std::uint32_t v = 0; v < preset->GetValueCount(); ++v)
                    method->SetValue(v, *preset->GetValueAt(v));
                return method;
            }
        throw std::runtime_error("no preset " + presetName.ToStdString());
    }
    throw std::runtime_error("no method " + key.ToStdString());
}

// The whole source resized to the whole sink.
inline void ResizeWhole(ResizeMethod& method, MemoryRowIO& source, MemoryRowIO& sink) {
    NeverStoppingJob job;
    const IntRect target(0, 0, static_cast<std::int32_t>(sink.GetWidth()), static_cast<std::int32_t>(sink.GetHeight()));
    method.Process(source, FloatRect(0, 0, source.GetWidth(), source.GetHeight()), sink, target, job, false, 0);
}
