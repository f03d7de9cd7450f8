/*
 * A view attached to the current batch. On each update it points the frame's Edit menu at the
 * single selected image's undo history, so that Undo and Redo follow that image, and then calls
 * back into the frame to enable its commands anew.
 */
#include "app/ui/main_window/frame_view.h"

#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "documents/batch_doc.h"

FrameView::FrameView(wxFrame* frame, const wxString& editMenuTitle, std::function<void()> updateCommands)
    : m_frame(frame), m_editMenuTitle(editMenuTitle), m_updateCommands(std::move(updateCommands)) {}

void FrameView::OnUpdate(wxView*, wxObject*) {
    // Only a document that is a DocSelection drives the menus; without one, or without a frame,
    // the update does nothing.
    const auto* selection = dynamic_cast<const DocSelection*>(GetDocument());
    if (!selection || !m_frame)
        return;
    if (ImageDoc* single = selection->GetSingleSelection())
        UpdateEditMenu(*single);
    // After the history's own labels: the rules have the last word on every item.
    if (m_updateCommands)
        m_updateCommands();
}

void FrameView::UpdateEditMenu(ImageDoc& selected) const {
    wxMenuBar* menuBar = m_frame->GetMenuBar();
    wxCommandProcessor* processor = selected.GetCommandProcessor();
    if (!menuBar || !processor)
        return;
    const int index = menuBar->FindMenu(m_editMenuTitle);
    if (index == wxNOT_FOUND)
        return;
    processor->SetEditMenu(menuBar->GetMenu(static_cast<size_t>(index)));
    processor->SetMenuStrings();
}
