#include "app/ui/main_window/frame_view.h"

#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "app/core/main_window/command_ids.h"
#include "app/core/main_window/main_commands.h"
#include "documents/batch_doc.h"

FrameView::FrameView(wxFrame* frame, const wxString& editMenuTitle) : m_frame(frame), m_editMenuTitle(editMenuTitle) {}

void FrameView::OnUpdate(wxView*, wxObject* hint) {
    const auto* selection = dynamic_cast<const DocSelection*>(GetDocument());
    if (!selection || !m_frame)
        return;
    const std::uint32_t count = selection->GetSelectionCount();
    if (ImageDoc* single = selection->GetSingleSelection())
        UpdateEditMenu(*single);
    if (HintUpdatesFrameCommands(hint))
        UpdateCommands(count);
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

void FrameView::UpdateCommands(std::uint32_t selectionCount) const {
    wxMenuBar* menuBar = m_frame->GetMenuBar();
    const wxMenuItem* autoItem = menuBar ? menuBar->FindItem(kCmdAutoPreview) : nullptr;
    // Without the menu item the preview is always automatic.
    const bool autoPreview = !autoItem || autoItem->IsChecked();
    const FrameCommandStates states = ComputeFrameCommandStates(selectionCount, autoPreview);
    if (menuBar) {
        menuBar->Enable(wxID_SAVEAS, states.resize);
        menuBar->Enable(kCmdPreview, states.preview);
    }
    if (wxToolBar* toolBar = m_frame->GetToolBar()) {
        toolBar->EnableTool(wxID_SAVEAS, states.resize);
        toolBar->EnableTool(kCmdPreview, states.preview);
    }
}
