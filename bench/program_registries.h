// The toolkit, the image formats and the resize methods of a bench program that runs saves as the
// application does, for as long as it lives; they are taken down before the statics that the methods'
// caches leave at exit.
#pragma once

#include <wx/init.h>

#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "imagefiles/image_format_registry.h"

class ProgramRegistries {
public:
    ProgramRegistries() {
        RegisterImageFormats();
        RegisterResizeMethods();
    }
    ~ProgramRegistries() {
        DestroyMethodRegistry();
        ImageFormatRegistry::UnregisterAll();
    }
    ProgramRegistries(const ProgramRegistries&) = delete;
    ProgramRegistries& operator=(const ProgramRegistries&) = delete;

private:
    const wxInitializer m_toolkit;
};
