// What changed, as told to the views of a batch through wxView::OnUpdate: a set of type bits and a word
// whose meaning depends on them.
#pragma once

#include <cstdint>
#include <wx/object.h>

enum ViewUpdateHintType : std::uint32_t {
    kHintEditState = 1u << 1,  // crop, flip, rotation or selection changed
    kHintOutputSize = 1u << 2,  // the requested output size changed (value: the control that changed it)
    kHintMethod = 1u << 3,  // the method or its settings changed
    kHintEverything = (1u << 16) - 1,  // another document is current: every bit of the low half
    kHintPreviewStale = 1u << 17,
    kHintImageChanging = 1u << 18,  // stop the running preview: the image is about to change
    kHintInputReloaded = 1u << 19,  // the input was read again (value: the ImageDoc)
};

class ViewUpdateHint : public wxObject {
public:
    explicit ViewUpdateHint(std::uint32_t type, std::uintptr_t value = 0) : type(type), value(value) {}

    std::uint32_t type;
    // Wide enough for a pointer: the reloaded document travels in it.
    std::uintptr_t value;
};
