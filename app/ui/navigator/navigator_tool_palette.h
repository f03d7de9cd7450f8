// The row of buttons above the navigator's canvas: the Navigation and Selection tools, which stay pressed,
// and the crop, flip and quarter-turn buttons, which act on the view's document.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/panel.h>

#include "app/core/widgets/picture_blocks.h"

class BitmapToggleButton;
class NavigatorView;

class NavigatorToolPalette : public wxPanel {
public:
    NavigatorToolPalette(wxWindow* parent, NavigatorView& view);

    // 1 the Navigation tool, 0 the Selection tool: its button pressed, the other released.
    void SetTool(int tool);
    void EnableCrop(bool enable);
    // The flips and quarter turns.
    void EnableEdits(bool enable);

    BitmapToggleButton* GetNavigationButton() const { return m_navigationButton; }
    BitmapToggleButton* GetSelectionButton() const { return m_selectionButton; }
    wxBitmapButton* GetCropButton() const { return m_cropButton; }
    wxBitmapButton* GetFlipHorizontalButton() const { return m_flipHorizontalButton; }
    wxBitmapButton* GetFlipVerticalButton() const { return m_flipVerticalButton; }
    wxBitmapButton* GetRotateLeftButton() const { return m_rotateLeftButton; }
    wxBitmapButton* GetRotateRightButton() const { return m_rotateRightButton; }

private:
    void OnButton(wxCommandEvent& event);
    wxBitmapButton* CreateToolButton(wxWindow* parent, const PictureBlock& picture, const wxString& tooltip);
    BitmapToggleButton* CreateToggleButton(const PictureBlock& picture, const wxString& tooltip);

    BitmapToggleButton* m_selectionButton;
    BitmapToggleButton* m_navigationButton;
    wxBitmapButton* m_cropButton;
    wxBitmapButton* m_flipHorizontalButton;
    wxBitmapButton* m_flipVerticalButton;
    wxBitmapButton* m_rotateLeftButton;
    wxBitmapButton* m_rotateRightButton;
    NavigatorView& m_view;
    int m_tool = -1;
};
