#include "app/ui/main_window/main_panel.h"

#include <memory>
#include <utility>
#include <wx/scrolwin.h>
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

}  // namespace

MainPanel::MainPanel(wxWindow* splitter, MainFrame& frame)
    : wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_column(new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxNO_BORDER)) {
    OrvaleApp& app = wxGetApp();
    auto original = std::make_unique<OriginalInfoView>(m_column, app);
    auto navigator = std::make_unique<NavigatorView>(this, kNavigationWidth, kNavigationHeight, m_column);
    navigator->CreateToolPalette();
    auto outputSize = std::make_unique<OutputSizeView>(m_column, app, app.GetSizePresets());
    auto method = std::make_unique<MethodView>(m_column);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(original->GetPanel(), 1, wxEXPAND | wxRIGHT, FromDIP(2));
    top->Add(navigator->GetNavigationWindow(), 0, wxALIGN_CENTER | wxTOP, FromDIP(7));
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(top, 0, wxEXPAND);
    inner->Add(outputSize->GetPanel(), 0, wxEXPAND);
    inner->Add(method->GetPanel(), 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    m_column->SetSizer(outer);
    m_column->SetScrollRate(0, 16);
    m_column->SetMinSize(wxSize(outer->GetMinSize().x + FromDIP(16), -1));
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
