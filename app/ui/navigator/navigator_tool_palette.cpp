/*
 * Builds the palette's row of buttons. Two toggle buttons for the Navigation and Selection tools
 * come first, then crop and the four orientation buttons, with vertical lines between the groups.
 * Every click goes through one handler, which calls the matching NavigatorView method. m_tool
 * records which tool button is pressed, and SetTool keeps the two toggles opposite each other; the
 * view calls SetTool and the Enable methods so the palette mirrors its own state. The constructor
 * ends with the Navigation tool pressed.
 */
#include "app/ui/navigator/navigator_tool_palette.h"

#include <wx/sizer.h>
#include <wx/statline.h>

#include "app/core/widgets/picture_image.h"
#include "app/ui/main_window/tool_pictures.h"
#include "app/ui/navigator/navigator_view.h"
#include "app/ui/widgets/bitmap_toggle_button.h"
#include "foundation/i18n/translate.h"

namespace {

constexpr long kPaletteStyle = wxBORDER_NONE | wxTAB_TRAVERSAL;

// A picture whose magenta is transparent, shown on the button face.
wxBitmap PalettePicture(const PictureBlock& block) {
    // If decoding fails, the button gets an empty bitmap.
    wxImage image = ImageFromMemory(block);
    if (!image.IsOk())
        return wxBitmap();
    image.SetMaskColour(kPictureMaskRed, kPictureMaskGreen, kPictureMaskBlue);
    return PictureFromImage(image);
}

void AddSeparator(wxWindow* parent, wxSizer& row, int border) {
    // The line stretches to the row's height, with the given margin on both sides.
    row.Add(new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
            wxEXPAND | wxLEFT | wxRIGHT, border);
}

}  // namespace

NavigatorToolPalette::NavigatorToolPalette(wxWindow* parent, NavigatorView& view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPaletteStyle), m_view(view) {
    // The two tools' tooltips are not translated.
    m_navigationButton = CreateToggleButton(kPaletteNavigationPicture, "Navigation Tool");
    m_selectionButton = CreateToggleButton(kPaletteSelectionPicture, "Selection Tool");
    m_cropButton = CreateToolButton(this, kPaletteCropPicture, Translate("Crops the image to the current selection"));
    m_flipHorizontalButton =
        CreateToolButton(this, kPaletteFlipHorizontalPicture, Translate("Flips the image horizontally"));
    m_flipVerticalButton = CreateToolButton(this, kPaletteFlipVerticalPicture, Translate("Flips the image vertically"));
    m_rotateLeftButton =
        CreateToolButton(this, kPaletteTurnLeftPicture, Translate("Rotates the image 90 degrees counterclockwise"));
    m_rotateRightButton =
        CreateToolButton(this, kPaletteTurnRightPicture, Translate("Rotates the image 90 degrees clockwise"));

    // Gaps are given in DIPs so they scale with the screen. The wider gaps after flip-vertical and
    // rotate-right set the flips apart from the turns and close the row.
    const int separatorBorder = FromDIP(6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_navigationButton);
    row->Add(m_selectionButton);
    AddSeparator(this, *row, separatorBorder);
    row->Add(m_cropButton);
    AddSeparator(this, *row, separatorBorder);
    row->Add(m_flipHorizontalButton, 0, wxRIGHT, FromDIP(2));
    row->Add(m_flipVerticalButton, 0, wxRIGHT, FromDIP(10));
    row->Add(m_rotateLeftButton, 0, wxRIGHT, FromDIP(3));
    row->Add(m_rotateRightButton, 0, wxRIGHT, FromDIP(10));
    // The panel is sized to fit the row.
    SetSizerAndFit(row);

    // One handler serves every button and tells them apart by the event's source object.
    Bind(wxEVT_BUTTON, &NavigatorToolPalette::OnButton, this);
    // m_tool starts at -1, so this first call is never skipped as a repeat and presses the
    // Navigation button.
    SetTool(1);
}

BitmapToggleButton* NavigatorToolPalette::CreateToggleButton(const PictureBlock& picture, const wxString& tooltip) {
    auto* button = new BitmapToggleButton(this, wxID_ANY, PalettePicture(picture));
    button->SetAllowRelease(false);
    button->SetToolTip(tooltip);
    return button;
}

wxBitmapButton* NavigatorToolPalette::CreateToolButton(wxWindow* parent, const PictureBlock& picture,
                                                       const wxString& tooltip) {
    auto* button = new wxBitmapButton(parent, wxID_ANY, PalettePicture(picture));
    button->SetToolTip(tooltip);
    return button;
}

void NavigatorToolPalette::SetTool(int tool) {
    // Calling again with the current tool leaves the buttons untouched.
    if (tool == m_tool)
        return;
    m_tool = tool;
    // Only 0 presses the Selection button; any other value presses the Navigation button.
    m_selectionButton->SetValue(tool == 0);
    m_navigationButton->SetValue(tool != 0);
}

void NavigatorToolPalette::EnableCrop(bool enable) { m_cropButton->Enable(enable); }

void NavigatorToolPalette::EnableEdits(bool enable) {
    // The four orientation buttons are enabled together; crop is handled on its own because it
    // also depends on a selection.
    for (wxBitmapButton* button :
         {m_flipHorizontalButton, m_flipVerticalButton, m_rotateLeftButton, m_rotateRightButton})
        button->Enable(enable);
}

void NavigatorToolPalette::OnButton(wxCommandEvent& event) {
    // The event stays skipped for the edit buttons, so it still goes on to parent handlers; only
    // the tool buttons stop it below.
    event.Skip();
    const wxObject* source = event.GetEventObject();
    if (source == m_cropButton)
        m_view.Crop();
    else if (source == m_flipHorizontalButton)
        m_view.FlipHorizontal();
    else if (source == m_flipVerticalButton)
        m_view.FlipVertical();
    else if (source == m_rotateLeftButton)
        m_view.RotateLeft();
    else if (source == m_rotateRightButton)
        m_view.RotateRight();
    // Edit buttons return here once their action has been called.
    if (source != m_selectionButton && source != m_navigationButton)
        return;
    event.Skip(false);
    // A press of one tool releases the other; the pressed one cannot be released by a click.
    if (source == m_selectionButton && m_selectionButton->GetValue())
        m_view.SelectSelectionTool();
    else if (source == m_navigationButton && m_navigationButton->GetValue())
        m_view.SelectNavigationTool();
}
