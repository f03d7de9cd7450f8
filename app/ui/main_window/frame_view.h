// The view that keeps the main window's commands in step with the batch's selection: the Edit menu undoes
// the single selected document's edits, and Resize and Preview are enabled as the main window's rules say.
#pragma once

#include <cstdint>
#include <wx/docview.h>

class ImageDoc;
class wxFrame;

class FrameView : public wxView {
public:
    // A view without a document; the frame is not owned. editMenuTitle names the frame's Edit menu.
    explicit FrameView(wxFrame* frame, const wxString& editMenuTitle);
    ~FrameView() override = default;

    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    void UpdateEditMenu(ImageDoc& selected) const;
    void UpdateCommands(std::uint32_t selectionCount) const;

    wxFrame* m_frame;
    wxString m_editMenuTitle;
};
