// A small picture button that stays pressed: the Navigation and Selection tools of the navigator's tool
// palette. A click that changes its state posts a button click event, which reaches the parent.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

class BitmapToggleButton : public wxWindow {
public:
    // The picture (16 x 16 with its mask, in the palette) is centred on a 26 x 24 button face.
    BitmapToggleButton(wxWindow* parent, wxWindowID id, const wxBitmap& picture);

    virtual bool GetValue() const;
    // Sets the state without an event.
    virtual void SetValue(bool value);
    // Whether a click on the pressed button releases it; false after construction.
    void SetAllowRelease(bool allowRelease);

    static constexpr int kWidth = 26;
    static constexpr int kHeight = 24;

private:
    wxBitmap DrawFace(const wxBitmap& picture, bool pressed);
    void OnClicked(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxBitmap m_pressedBitmap;
    wxBitmap m_normalBitmap;
    bool m_value = false;
    bool m_allowRelease = false;
};
