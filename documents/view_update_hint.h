// What changed, as told to the views of a batch through wxView::OnUpdate: a set of type bits and a word
// whose meaning depends on them.
#pragma once

#include <cstdint>
#include <wx/object.h>

enum ViewUpdateHintType : std::uint32_t {
    kHintEditState = 0x2,  // crop, flip, rotation or selection changed
    kHintOutputSize = 0x4,  // the requested output size changed (value: the control that changed it)
    kHintMethod = 0x8,  // the method or its settings changed
    kHintEverything = 0xFFFF,  // another document is current
    kHintPreviewStale = 0x20000,
    kHintImageChanging = 0x40000,  // stop the running preview: the image is about to change
    kHintInputReloaded = 0x80000,  // the input was read again (value: the ImageDoc)
};

class ViewUpdateHint : public wxObject {
public:
    explicit ViewUpdateHint(std::uint32_t type_, std::uintptr_t value_ = 0) : type(type_), value(value_) {}

    std::uint32_t type;
    // Wide enough for a pointer: the reloaded document travels in it.
    std::uintptr_t value;
};
