// The view that keeps the main window's commands in step with the batch: the Edit menu undoes the single
// selected document's edits, and after every change of the batch the window enables its commands anew.
#pragma once

#include <functional>
#include <wx/docview.h>

class ImageDoc;
class wxFrame;

class FrameView : public wxView {
public:
    // A view without a document; the frame is not owned. editMenuTitle names the frame's Edit menu;
    // updateCommands enables the frame's commands for the batch's new state.
    FrameView(wxFrame* frame, const wxString& editMenuTitle, std::function<void()> updateCommands);
    ~FrameView() override = default;

    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    void UpdateEditMenu(ImageDoc& selected) const;

    wxFrame* m_frame;
    wxString m_editMenuTitle;
    std::function<void()> m_updateCommands;
};
