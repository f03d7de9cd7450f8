// Tests that register methods: a fresh configuration folder (registration reads custom presets from it)
// and an empty registry afterwards.
#pragma once

#include <initializer_list>

#include "engine/method_registry.h"
#include "support/foundation/temp_config_home.h"
#include "test_methods.h"

class RegistryTest : public TempConfigHome {
protected:
    void TearDown() override {
        DestroyMethodRegistry();
        TempConfigHome::TearDown();
    }

    // Registers one kernel-like method per ID, keyed by the ID's text.
    static void RegisterKernelLike(std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            RegisterMethod(std::make_unique<KernelLikeMethod>(IdOf(id), id));
    }
    static std::uint32_t IdOf(const char* id) {
        char text[5] = {id[0], id[1], id[2], id[3], 0};
        return MakeMethodId(text);
    }
};
