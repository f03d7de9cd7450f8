#include "app/ui/widgets/bitmap_toggle_button.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "app/ui/widgets/bevel_frame.h"

BitmapToggleButton::BitmapToggleButton(wxWindow* parent, wxWindowID id, const wxBitmap& picture)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kWidth, kHeight), 0, "panel") {
    SetInitialSize(wxSize(kWidth, kHeight));
    m_pressedBitmap = DrawFace(picture, true);
    m_normalBitmap = DrawFace(picture, false);
    Bind(wxEVT_BUTTON, &BitmapToggleButton::OnClicked, this);
    Bind(wxEVT_PAINT, &BitmapToggleButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &BitmapToggleButton::OnLeftDown, this);
    // A second click soon after the first arrives as a double click alone: it is a click all the same.
    Bind(wxEVT_LEFT_DCLICK, &BitmapToggleButton::OnLeftDown, this);
}

bool BitmapToggleButton::GetValue() const { return m_value; }

void BitmapToggleButton::SetValue(bool value) {
    m_value = value;
    Refresh();
}

void BitmapToggleButton::SetAllowRelease(bool allowRelease) { m_allowRelease = allowRelease; }

wxBitmap BitmapToggleButton::DrawFace(const wxBitmap& picture, bool pressed) {
    wxBitmap face(kWidth, kHeight);
    wxMemoryDC dc(face);
    DrawBevelFrame(this, dc, 0, 0, kWidth - 1, kHeight - 1, pressed);
    if (picture.IsOk())
        dc.DrawBitmap(picture, (kWidth - picture.GetWidth()) / 2, (kHeight - picture.GetHeight()) / 2, true);
    dc.SelectObject(wxNullBitmap);
    return face;
}

void BitmapToggleButton::OnClicked(wxCommandEvent& event) {
    // The click posted to the button itself goes on to the parent.
    event.Skip();
}

void BitmapToggleButton::OnPaint(wxPaintEvent& event) {
    wxPaintDC dc(this);
    dc.DrawBitmap(m_value ? m_pressedBitmap : m_normalBitmap, 0, 0, false);
    event.Skip();
}

void BitmapToggleButton::OnLeftDown(wxMouseEvent& event) {
    if (m_value && !m_allowRelease)
        return;
    SetValue(!m_value);
    // Posted with the button's own id, so that a parent can tell its buttons apart by id or by object.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    AddPendingEvent(click);
    event.Skip();
}
