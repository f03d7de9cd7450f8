#include "app/ui/main_window/main_panel.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/method/method_view.h"
#include "app/ui/navigator/navigator_controls.h"
#include "app/ui/navigator/navigator_view.h"
#include "app/ui/size/original_info_view.h"
#include "app/ui/size/output_size_view.h"
#include "app/ui/widgets/wheel_to_panel.h"

namespace {

constexpr int kNavigationWidth = 149;
constexpr int kNavigationHeight = 100;
// The column's least height; the window gives it the rest.
constexpr int kColumnLeastHeight = 100;

// The panels' column scrolls up and down only. It is as wide as its widest row now, in the interface's
// language and with the method's details open or not, plus its vertical scroll bar, so that the bar, when the
// column needs it, covers nothing.
class PanelColumn : public wxScrolledWindow {
public:
    explicit PanelColumn(wxWindow* parent)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxNO_BORDER) {}

protected:
    wxSize DoGetBestSize() const override {
        const int rows = GetSizer() ? GetSizer()->GetMinSize().x : 0;
        return wxSize(rows + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), FromDIP(kColumnLeastHeight));
    }
};

}  // namespace

MainPanel::MainPanel(wxWindow* splitter, MainFrame& frame)
    : wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_column(new PanelColumn(this)) {
    OrvaleApp& app = wxGetApp();
    // The panels lie on one page that is always shown: the toolkit's scrolling moves every window placed
    // straight in the scrolled one, hidden ones too, and complains of each hidden one (the original image's
    // panel while several entries are selected) at every step of the wheel.
    auto* page = new wxPanel(m_column, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto original = std::make_unique<OriginalInfoView>(page, app);
    auto navigator = std::make_unique<NavigatorView>(this, kNavigationWidth, kNavigationHeight, page);
    navigator->CreateToolPalette();
    auto outputSize = std::make_unique<OutputSizeView>(page, app, app.GetSizePresets());
    auto method = std::make_unique<MethodView>(page);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(original->GetPanel(), 1, wxEXPAND | wxRIGHT, FromDIP(2));
    top->Add(navigator->GetNavigationWindow(), 0, wxALIGN_CENTER | wxTOP, FromDIP(7));
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(top, 0, wxEXPAND);
    inner->Add(outputSize->GetPanel(), 0, wxEXPAND);
    inner->Add(method->GetPanel(), 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    // Room for the vertical scroll bar inside the page too: where the toolkit draws the bar over the content, it
    // covers this margin and not the rows' ends.
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_column);
    outer->Add(inner, 1, wxEXPAND | wxRIGHT, std::max(FromDIP(8), bar));
    page->SetSizer(outer);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(page, 1, wxEXPAND);
    m_column->SetSizer(pageSizer);
    m_column->SetScrollRate(0, 16);
    PassWheelToScrolledWindow(m_column);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_column, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 0, wxEXPAND | wxRIGHT, FromDIP(4));
    row->Add(navigator->GetSizer(), 1, wxEXPAND);
    auto* panel = new wxBoxSizer(wxVERTICAL);
    panel->Add(new wxStaticLine(this), 0, wxEXPAND);
    panel->Add(row, 3, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(4));
    panel->AddSpacer(2);
    SetSizer(panel);
    frame.SetPanelViews(std::move(navigator), std::move(original), std::move(outputSize), std::move(method));
}
