#include "group_frame.h"

#include <wx/statbox.h>

std::vector<wxString> ControlsOverTheFrame(const wxStaticBox* box) {
    int top = 0;
    int side = 0;
    box->GetBordersForSizer(&top, &side);
    // Left and right: the frame's lines run down both sides, inside the box's own rectangle; a control must
    // keep at least a pixel away from them.
    const wxRect outer = box->GetScreenRect();
    const int left = outer.x + side + 1;
    const int right = outer.GetRight() - side - 1;
    std::vector<wxString> over;
    for (const wxWindow* child : box->GetChildren()) {
        const wxRect rect = child->GetScreenRect();
        if (child->IsShown() && (rect.x < left || rect.GetRight() > right))
            over.push_back(wxString::Format("%s '%s' at %d..%d in %d..%d", child->GetClassInfo()->GetClassName(),
                                            child->GetLabel(), rect.x, rect.GetRight(), left, right));
    }
    return over;
}
