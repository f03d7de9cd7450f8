// The palette's toggle buttons clicked through the input simulator, and their faces as the screen shows
// them. Where a test must show that a click posted nothing, a click on the other button follows as a
// marker: events arrive in order, so once the marker's click is in, any click of the first would be too.
#include "app/ui/widgets/bitmap_toggle_button.h"

#include <gtest/gtest.h>

#include <vector>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/core/widgets/picture_image.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/repaint.h"

void PrintTo(const wxColour& colour, std::ostream* out) { *out << colour.GetAsString(wxC2S_CSS_SYNTAX); }

namespace {

// A palette picture with its magenta transparent, as the tool palette makes it.
wxBitmap MagentaKeyed(wxImage image) {
    image.SetMaskColour(kPictureMaskRed, kPictureMaskGreen, kPictureMaskBlue);
    return wxBitmap(image);
}

// What a window shows once it has painted itself, read from its parent (a screen context would keep
// showing what the screen held when it was first read).
wxImage CaptureWindow(wxWindow* window) {
    EXPECT_TRUE(AwaitRepaint(window));
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size);
    {
        wxClientDC parent(window->GetParent());
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &parent, window->GetPosition().x, window->GetPosition().y);
    }
    return bitmap.ConvertToImage();
}

wxColour PixelOf(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class BitmapToggleButtonTest : public testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Toggle buttons");
        auto* panel = new wxPanel(m_frame);
        m_navigation =
            new BitmapToggleButton(panel, wxID_HIGHEST + 1, MagentaKeyed(ImageFromMemory(kPaletteNavigationPicture)));
        m_selection =
            new BitmapToggleButton(panel, wxID_HIGHEST + 2, MagentaKeyed(ImageFromMemory(kPaletteSelectionPicture)));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_navigation, 0, wxALL, 8);
        row->Add(m_selection, 0, wxALL, 8);
        panel->SetSizer(row);
        panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_clicks.push_back(event.GetEventObject()); });
        m_frame->SetClientSize(panel->GetBestSize());
        m_frame->Show();
        SettleWindow(m_frame);
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpEvents();
    }

    void Click(BitmapToggleButton* button) {
        ClickAt(button, BitmapToggleButton::kWidth / 2, BitmapToggleButton::kHeight / 2);
    }
    // Clicks the marker button and waits for its click; the clicks that came before it.
    std::vector<wxObject*> ClicksBeforeMarker() {
        const std::size_t before = m_clicks.size();
        Click(m_selection);
        EXPECT_TRUE(PumpUntil([&] { return m_clicks.size() > before; }));
        EXPECT_EQ(m_clicks.size(), before + 1);
        if (m_clicks.size() > before) {
            EXPECT_EQ(m_clicks.back(), m_selection);
        }
        return std::vector<wxObject*>(m_clicks.begin(), m_clicks.begin() + static_cast<std::ptrdiff_t>(before));
    }

    wxFrame* m_frame = nullptr;
    BitmapToggleButton* m_navigation = nullptr;
    BitmapToggleButton* m_selection = nullptr;
    std::vector<wxObject*> m_clicks;
};

TEST_F(BitmapToggleButtonTest, StartsReleasedAtItsSize) {
    EXPECT_FALSE(m_navigation->GetValue());
    EXPECT_EQ(m_navigation->GetSize(), wxSize(26, 24));
}

TEST_F(BitmapToggleButtonTest, AClickOnTheReleasedButtonPressesItAndPostsOneClick) {
    Click(m_navigation);
    EXPECT_TRUE(PumpUntil([&] { return !m_clicks.empty(); }));
    EXPECT_TRUE(m_navigation->GetValue());
    EXPECT_EQ(ClicksBeforeMarker(), std::vector<wxObject*>{m_navigation});
}

TEST_F(BitmapToggleButtonTest, APressedButtonThatMayNotBeReleasedIgnoresTheClick) {
    m_navigation->SetValue(true);  // posts nothing
    Click(m_navigation);
    EXPECT_TRUE(ClicksBeforeMarker().empty());
    EXPECT_TRUE(m_navigation->GetValue());
}

TEST_F(BitmapToggleButtonTest, APressedButtonThatMayBeReleasedIsReleasedWithOneClick) {
    m_navigation->SetAllowRelease(true);
    m_navigation->SetValue(true);
    Click(m_navigation);
    EXPECT_TRUE(PumpUntil([&] { return !m_clicks.empty(); }));
    EXPECT_FALSE(m_navigation->GetValue());
    EXPECT_EQ(ClicksBeforeMarker(), std::vector<wxObject*>{m_navigation});
}

// The toolkit turns a second press soon after the first into a double click: each is a click of its own.
TEST_F(BitmapToggleButtonTest, TwoQuickClicksPressAndReleaseAButtonThatMayBeReleased) {
    m_navigation->SetAllowRelease(true);
    Click(m_navigation);
    Click(m_navigation);
    EXPECT_TRUE(PumpUntil([&] { return m_clicks.size() >= 2; }));
    EXPECT_FALSE(m_navigation->GetValue());
    EXPECT_EQ(ClicksBeforeMarker(), (std::vector<wxObject*>{m_navigation, m_navigation}));
}

TEST_F(BitmapToggleButtonTest, TheFaceShowsThePictureCentredInAFrameThatPressingTurnsOver) {
    // A solid 16 x 16 picture whose top-left pixel is transparent.
    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 200, 30, 30);
    picture.SetRGB(0, 0, 255, 0, 255);
    auto* button = new BitmapToggleButton(m_navigation->GetParent(), wxID_ANY, MagentaKeyed(picture));
    m_navigation->GetParent()->GetSizer()->Add(button, 0, wxALL, 8);
    m_frame->SetClientSize(m_navigation->GetParent()->GetBestSize());
    m_frame->Layout();

    const wxColour red(200, 30, 30);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour darkShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "released");
        button->SetValue(pressed);
        const wxImage face = CaptureWindow(button);
        ASSERT_EQ(face.GetSize(), wxSize(26, 24));
        EXPECT_EQ(PixelOf(face, 5, 4), button->GetBackgroundColour());  // masked out
        EXPECT_EQ(PixelOf(face, 6, 4), red);
        EXPECT_EQ(PixelOf(face, 20, 19), red);
        EXPECT_NE(PixelOf(face, 21, 19), red);
        EXPECT_NE(PixelOf(face, 20, 20), red);
        EXPECT_EQ(PixelOf(face, 0, 0), pressed ? darkShadow : highlight);
        EXPECT_EQ(PixelOf(face, 0, 22), pressed ? highlight : darkShadow);
    }
}

}  // namespace
