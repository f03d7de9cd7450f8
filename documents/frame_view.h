// The view that keeps the main window's commands in step with the batch's selection: the Edit menu undoes
// the single selected document's edits, and Resize and Preview are enabled only for a single selection.
#pragma once

#include <cstdint>
#include <wx/docview.h>

class ImageDoc;
class wxFrame;

// The commands the view keeps in step, by their ids.
enum FrameCommandId : int {
    kCommandResizeAndSaveAs = 5004,  // wxID_SAVEAS
    kCommandPreview = 6297,
    kCommandAutoPreview = 6298,
};

// Whether Resize and Preview are enabled for a number of selected documents and the automatic preview.
struct FrameCommandStates {
    bool resize;
    bool preview;
};
FrameCommandStates ComputeFrameCommandStates(std::uint32_t selectionCount, bool autoPreview);

// Whether a hint (null: everything changed) asks for the commands' states.
bool HintUpdatesFrameCommands(const wxObject* hint);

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
