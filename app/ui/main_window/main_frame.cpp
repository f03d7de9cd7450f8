/*
 * Builds and runs the main window: a splitter holding the main panel above the batch panel, a menu
 * bar built from command row tables, an optional tool bar, a status bar with a progress gauge, and
 * a timer that drives the preview. SetViewsDocument attaches the navigator, size, method, batch
 * and frame views to the current batch. Menu, tool and key commands are filtered in OnMenuCommand
 * and OnCharHook, deferred, and then run from the command rows. UpdateCommandStates enables every
 * item from one CommandContext. Closing saves the settings, detaches and destroys the views, and
 * only then lets the frame go.
 */
#include "app/ui/main_window/main_frame.h"

#include <functional>
#include <wx/cmdproc.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "app/core/application/product.h"
#include "app/core/application/product_table.h"
#include "app/core/application/startup_plan.h"
#include "app/core/help/help.h"
#include "app/core/main_window/command_ids.h"
#include "app/core/main_window/main_commands.h"
#include "app/core/main_window/plain_key_shortcut.h"
#include "app/core/navigator/preview_suspension.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/size/stored_units.h"
#include "app/ui/application/languages_menu_ui.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/batch/batch_view.h"
#include "app/ui/help/about_dialog.h"
#include "app/ui/help/product_links.h"
#include "app/ui/main_window/frame_view.h"
#include "app/ui/main_window/main_frame_parts.h"
#include "app/ui/main_window/main_panel.h"
#include "app/ui/main_window/tool_pictures.h"
#include "app/ui/method/method_view.h"
#include "app/ui/navigator/navigator_canvas.h"
#include "app/ui/navigator/navigator_controls.h"
#include "app/ui/navigator/navigator_view.h"
#include "app/ui/save/save_dialog.h"
#include "app/ui/size/original_info_view.h"
#include "app/ui/size/output_size_view.h"
#include "app/ui/widgets/dialog_utilities.h"
#include "app/ui/widgets/typing_focus.h"
#include "documents/batch_doc.h"
#include "documents/image_doc.h"
#include "documents/view_update_hint.h"
#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/config_scope.h"
#include "foundation/units/measure_unit.h"
#include "imagefiles/image_format_registry.h"

namespace {

// The help item and About carry the program's name.
wxString MenuLabel(const MainCommandRow& row) {
    // The help item's label comes from GetHelpMenuLabel and About is formatted with the
    // application name; every other row gets its translated label with its accelerator text
    // appended untranslated.
    if (row.id == wxID_HELP)
        return GetHelpMenuLabel();
    if (row.id == wxID_ABOUT)
        return wxString::Format(Translate("About %s"), wxGetApp().GetAppName());
    return Translate(row.label) + (row.accelerator ? row.accelerator : "");
}

// submenus: the submenu of each submenu row, by its id.
void AppendRows(wxMenu& menu, const std::vector<MainCommandRow>& rows,
                const std::function<wxMenu*(int)>& submenus = nullptr) {
    // A submenu row calls the submenus function, so that function must be given for any table
    // containing one; calling the empty default throws std::bad_function_call.
    for (const MainCommandRow& row : rows) {
        const wxString help = row.help ? Translate(row.help) : wxString();
        switch (row.kind) {
            case MenuItemKind::kSeparator: menu.AppendSeparator(); break;
            case MenuItemKind::kCheck: menu.AppendCheckItem(row.id, MenuLabel(row), help); break;
            case MenuItemKind::kSubmenu: menu.Append(row.id, MenuLabel(row), submenus(row.id), help); break;
            case MenuItemKind::kNormal: menu.Append(row.id, MenuLabel(row), help); break;
        }
    }
}

// The units of the window's five unit keys, in the order they are kept.
struct UnitKey {
    // Each key is read and written as a unit name of this kind.
    AppSettingKey key;
    DimensionKind kind;
};
// The order is shared with the units array in WriteWindowSettings: entry i there is written under
// kUnitKeys[i].key, so both lists must change together.
constexpr UnitKey kUnitKeys[] = {
    {kSettingOriginalPrintUnit, kKindPrint}, {kSettingOriginalDensityUnit, kKindResolution},
    {kSettingPixelUnit, kKindPixel},         {kSettingPrintUnit, kKindPrint},
    {kSettingDensityUnit, kKindResolution},
};

// The commands the window runs itself: the recent files, a file given to open and the main menus' commands.
bool IsWindowCommand(int id) {
    // With wxID_FILE1 as the base, ids from wxID_FILE1 to wxID_FILE1 + kRecentFileCount - 1 are
    // recent images; the recent batch range works the same way from kCmdFirstRecentBatch.
    return (id >= wxID_FILE1 && id < wxID_FILE1 + kRecentFileCount) ||
           (id >= kCmdFirstRecentBatch && id < kCmdFirstRecentBatch + kRecentFileCount) || id == kCmdOpenGivenFile ||
           FindMainCommand(id) != nullptr;
}

}  // namespace

MainFrame::MainFrame() : wxFrame(nullptr, wxID_ANY, wxString()) {
    m_splitter = new MainSplitterWindow(this);
    // The batch view must exist before CreateMenus, which asks it for the Batch menu.
    m_batchView = std::make_unique<BatchView>(m_splitter, wxGetApp());
    CreateMenus();
    m_mainPanel = new MainPanel(m_splitter, *this);
    // This runs after MainPanel is made because it uses m_originalView, m_outputSizeView and
    // m_navigator, which must be in place by then.
    ReadWindowSettings();
    // A non-zero sash keeps the main panel at its current height on top.
    SplitWithBatchPanel(m_mainPanel->GetSize().y);
    // Ctrl+Shift+Z becomes a second Redo shortcut alongside the menu's own.
    wxAcceleratorEntry redo(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO);
    SetAcceleratorTable(wxAcceleratorTable(1, &redo));
    m_statusBar = new StatusBar(this);
    SetStatusBar(m_statusBar);
    SetStatusText(wxGetApp().GetAppName(), 0);
    m_minWidth = GetMinWidth();
    // The minimum height is taken before SetWindowSize resizes the window: tool bar height plus
    // the current client height plus 32. Relayout later adds the batch panel's minimum to it.
    m_minHeight = (m_toolBar ? m_toolBar->GetSize().y : 0) + GetClientSize().y + 32;
    SetWindowSize();
    // The menu bar's result is passed to the batch panel's pass, and that result to the main
    // panel's, so the order of the three calls matters.
    const wxString used = AddMnemonics(m_batchView->GetPanel(), AddMenuMnemonics(GetMenuBar()));
    AddMnemonics(m_mainPanel, used);
    // The gauge stays hidden until ShowProgress.
    HideProgress();
    // Each window gets its own FrameDropTarget, because SetDropTarget takes ownership of the
    // object it is given.
    SetDropTarget(new FrameDropTarget(this));
    m_navigator->GetCanvas()->SetDropTarget(new FrameDropTarget(this));
    m_navigator->GetNavigationWindow()->SetDropTarget(new FrameDropTarget(this));
    m_navigator->SetProgressGauge(this);
    // The gauge's field starts where the preview area does, which moves as the left column widens.
    m_navigator->GetPanel()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_statusBar->SetGaugeStart(m_navigator->GetPanel()->GetPosition().x);
    });
    PreviewSuspension::SetPreview(m_navigator.get());
    // Ticks every 300 ms with the id kCmdTimer, which OnTimer forwards to the preview.
    m_timer = std::make_unique<wxTimer>(this, kCmdTimer);
    m_timer->Start(300);
    m_frameView = std::make_unique<FrameView>(this, Translate("Edit"), [this] { UpdateCommandStates(); });
    // The first call that finds the menu bar set; earlier calls made while building the menus
    // return at once.
    UpdateCommandStates();

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    Bind(wxEVT_MENU, &MainFrame::OnMenuCommand, this);
    Bind(wxEVT_MENU_OPEN, &MainFrame::OnMenuOpen, this);
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnCharHook, this);
    Bind(wxEVT_TIMER, &MainFrame::OnTimer, this);
}

MainFrame::~MainFrame() = default;

void MainFrame::SetPanelViews(std::unique_ptr<NavigatorView> navigator, std::unique_ptr<OriginalInfoView> original,
                              std::unique_ptr<OutputSizeView> outputSize, std::unique_ptr<MethodView> method) {
    m_navigator = std::move(navigator);
    m_originalView = std::move(original);
    m_outputSizeView = std::move(outputSize);
    m_methodView = std::move(method);
}

// ---- Menus and tool bar -------------------------------------------------------------------------------------

void MainFrame::CreateMenus() {
    m_fileMenu = CreateFileMenu();
    m_editMenu = CreateEditMenu();
    m_optionsMenu = new wxMenu();
    m_optionsMenu->AppendSubMenu(CreateLanguagesMenu(), Translate("Languages"));
    CreateViewMenu();
    m_helpMenu = CreateHelpMenu();
    // The Batch menu's ids start at kCmdFirstBatch; OnMenuCommand forwards that range to the batch
    // panel.
    wxMenu* batchMenu = m_batchView->CreateBatchMenu(kCmdFirstBatch);
    auto* bar = new wxMenuBar();
    bar->Append(m_fileMenu, Translate("File"));
    bar->Append(m_editMenu, Translate("Edit"));
    bar->Append(batchMenu, Translate("Batch"));
    bar->Append(m_optionsMenu, Translate("Options"));
    bar->Append(m_viewMenu, Translate("View"));
    bar->Append(m_helpMenu, Translate("Help"));
    SetMenuBar(bar);
}

wxMenu* MainFrame::CreateFileMenu() {
    auto* menu = new wxMenu();
    auto* recentImages = new wxMenu();
    auto* recentBatches = new wxMenu();
    // Any submenu row other than kCmdRecentImagesMenu receives the recent batches menu.
    AppendRows(*menu, FileMenuRows(), [recentImages, recentBatches](int id) {
        return id == kCmdRecentImagesMenu ? recentImages : recentBatches;
    });
    // The histories are loaded before they are bound to their menus; without a configuration they
    // stay empty.
    if (const auto config = OpenProductConfig()) {
        config->SetPath("/Recent Images");
        wxGetApp().GetRecentImages().Load(*config);
        config->SetPath("/Recent Batches");
        wxGetApp().GetRecentBatches().Load(*config);
    }
    wxGetApp().GetRecentImages().UseMenu(recentImages);
    wxGetApp().GetRecentImages().AddFilesToMenu(recentImages);
    wxGetApp().GetRecentBatches().UseMenu(recentBatches);
    wxGetApp().GetRecentBatches().AddFilesToMenu(recentBatches);
    return menu;
}

wxMenu* MainFrame::CreateEditMenu() {
    auto* menu = new wxMenu();
    AppendRows(*menu, EditMenuRows());
    wxCommandProcessor* processor = wxGetApp().GetCommandProcessor();
    processor->SetEditMenu(menu);
    // Initialize sets the Undo and Redo items for the application's processor; FrameView later
    // moves the Edit menu to the selected image's processor.
    processor->Initialize();
    return menu;
}

void MainFrame::CreateViewMenu() {
    // Stored before the tool bar is made: its Preview tool follows the Auto Preview item.
    m_viewMenu = new wxMenu();
    AppendRows(*m_viewMenu, ViewMenuRows());
    const long flags = wxGetApp().BuildToolbarMenu(*m_viewMenu);
    // A toolbar menu result of zero flags means no tool bar is made.
    RecreateToolBar(flags != 0, flags);
}

wxMenu* MainFrame::CreateHelpMenu() {
    auto* menu = new wxMenu();
    AppendRows(*menu, HelpMenuRows());
    return menu;
}

void MainFrame::RecreateToolBar(bool show, long styleFlags) {
    // Hiding destroys the tool bar, and showing it again rebuilds it with the given flags; showing
    // while one exists changes nothing, and its old flags stay.
    if (!show) {
        if (m_toolBar) {
            SetToolBar(nullptr);
            m_toolBar->Destroy();
            m_toolBar = nullptr;
        }
        return;
    }
    if (!m_toolBar)
        AddToolBarTools(styleFlags);
}

void MainFrame::AddToolBarTools(long styleFlags) {
    m_toolBar = new AppToolBar(this, styleFlags);
    m_toolBar->SetToolBitmapSize(FromDIP(wxSize(24, 24)));
    for (const ToolRow& row : ToolBarRows()) {
        // A row with id 0 marks a separator.
        if (row.id == 0) {
            m_toolBar->AddSeparator();
            continue;
        }
        m_toolBar->AddTool(row.id, Translate(row.label), LoadToolPicture(*row.picture, m_toolBar),
                           row.help ? Translate(row.help) : wxString());
    }
    m_toolBar->Realize();
    SetToolBar(m_toolBar);
    // New tools start enabled, so the rules are applied at once. During CreateMenus the menu bar
    // is not set yet, and this call returns without effect.
    UpdateCommandStates();
}

// ---- Settings -------------------------------------------------------------------------------------------------

void MainFrame::ReadWindowSettings() {
    OrvaleApp& app = wxGetApp();
    // Auto preview is on unless the setting says otherwise.
    SetAutoPreview(app.ReadBoolSetting(kSettingAutoPreview, true));
    wxString format;
    if (app.ReadStringSetting(kSettingOutputFormat, format))
        m_outputFormat = format;
    for (const UnitKey& unitKey : kUnitKeys) {
        wxString name;
        // A missing setting, or a name that is not a unit of the key's kind, leaves that unit at
        // its default.
        if (!app.ReadStringSetting(unitKey.key, name))
            continue;
        const std::optional<MeasureUnit> stored = UnitFromStoredName(name, unitKey.kind);
        if (!stored)
            continue;
        const MeasureUnit unit = *stored;
        switch (unitKey.key) {
            case kSettingOriginalPrintUnit:
                app.SetOriginalPrintUnit(unit);
                m_originalView->SetPrintUnit(unit);
                break;
            case kSettingOriginalDensityUnit:
                app.SetOriginalDensityUnit(unit);
                m_originalView->SetResolutionUnit(unit);
                break;
            case kSettingPixelUnit:
                app.SetPixelUnit(unit);
                m_outputSizeView->SelectPixelUnit(unit);
                break;
            case kSettingPrintUnit:
                app.SetPrintUnit(unit);
                m_outputSizeView->SelectPrintUnit(unit);
                break;
            // Only kSettingDensityUnit is left for this branch.
            default:
                app.SetDensityUnit(unit);
                m_outputSizeView->SelectResolutionUnit(unit);
                break;
        }
    }
}

void MainFrame::SetWindowSize() {
    // The placement is computed from the first display's geometry.
    const wxRect bounds = wxDisplay(0u).GetGeometry();
    const WindowPlacement placement = ComputeWindowPlacement(bounds.width, bounds.height);
    SetSize(placement.width, placement.height);
    if (placement.maximized)
        Maximize();
#if ORVALE_GTK32_SHOWN_AT_ONCE
    // Shown at once, at this size. Under a window manager GTK would otherwise first make the window on screen at
    // a tiny size and show it once the manager has told the extents of its frame; the manager tells the window
    // that tiny size as it takes the window into its frame, and the whole window was laid out at it: GTK
    // complained of the tool bar's and the scroll bars' negative sizes.
    m_deferShow = false;
    // The frame's extents are then told once the window is shown, and GTK adds them to its size.
    m_placedSize = wxSize(placement.width, placement.height);
    if (!placement.maximized)
        Bind(wxEVT_SIZE, &MainFrame::OnFrameExtentsKnown, this);
#endif
}

#if ORVALE_GTK32_SHOWN_AT_ONCE
// The window manager's frame is part of the size the screen gave the window, as when GTK waited for it.
void MainFrame::OnFrameExtentsKnown(wxSizeEvent& event) {
    event.Skip();
    // Zero extents mean the window manager has not yet told its frame, so the handler waits for a
    // later size event.
    if (m_decorSize.left + m_decorSize.right + m_decorSize.top + m_decorSize.bottom == 0)
        return;
    // Unbound at once, so the placed size is applied back only once.
    Unbind(wxEVT_SIZE, &MainFrame::OnFrameExtentsKnown, this);
    // The size is applied after the current size event is done, and skipped if the window was
    // maximized in the meantime.
    CallAfter([this] {
        if (!IsMaximized())
            SetSize(m_placedSize);
    });
}
#endif

SaveSettingsResult MainFrame::SaveSettings(bool mayVeto) {
    OrvaleApp& app = wxGetApp();
    // Read before CloseBatch, which may change it: the stored setting records whether a batch was
    // open before closing.
    const bool batchMode = app.IsBatchMode();
    // Only a close that may be vetoed asks about the batch; a forced close skips the question and
    // does not write kSettingBatchWasOpen.
    if (mayVeto && !app.CloseBatch())
        return SaveSettingsResult::kCancelled;
    // Written while the window is still shown: a settings file that cannot be written (a full disk) is told
    // once, in a box over the window, instead of by the log for each setting once the window has gone.
    {
        const wxLogNull toldBelow;
        if (mayVeto)
            app.WriteBoolSetting(kSettingBatchWasOpen, batchMode);
        WriteWindowSettings();
    }
    for (const SettingsWriteFailure& failure : TakeSettingsWriteFailures())
        ShowWarning(failure.message, this);
    // Once the settings are written, the window hides, the timer stops ticking the preview, and
    // the running preview is stopped.
    Hide();
    m_timer.reset();
    StopPreview();
    return SaveSettingsResult::kSaved;
}

void MainFrame::WriteWindowSettings() {
    OrvaleApp& app = wxGetApp();
    if (const auto config = OpenProductConfig()) {
        // Removing the group, or a plain entry with the same name, before saving drops history
        // entries beyond the current count, because Save writes only the entries it holds.
        for (const char* group : {"/Recent Images", "/Recent Batches"}) {
            if (config->HasGroup(group))
                config->DeleteGroup(group);
            else if (config->HasEntry(group))
                config->DeleteEntry(group);
        }
        config->SetPath("/Recent Images");
        app.GetRecentImages().Save(*config);
        config->SetPath("/Recent Batches");
        app.GetRecentBatches().Save(*config);
    }
    app.WriteStringSetting(kSettingOutputFormat, m_outputFormat);
    const MeasureUnit units[] = {app.GetOriginalPrintUnit(), app.GetOriginalDensityUnit(), app.GetPixelUnit(),
                                 app.GetPrintUnit(), app.GetDensityUnit()};
    // units[i] is written under kUnitKeys[i].key, relying on both lists being in the same order.
    for (size_t i = 0; i < std::size(kUnitKeys); ++i)
        app.WriteStringSetting(kUnitKeys[i].key, GetUnitName(units[i], true));
    // Written only when the View menu has the item; otherwise the stored value is kept.
    if (m_viewMenu && m_viewMenu->FindItem(kCmdAutoPreview))
        app.WriteBoolSetting(kSettingAutoPreview, m_viewMenu->IsChecked(kCmdAutoPreview));
}

// ---- Window parts ---------------------------------------------------------------------------------------------

void MainFrame::ShowBatchPanel(bool show) {
    if (show) {
        // Columns are fitted before the panel is shown; a sash of 0 asks SplitWithBatchPanel to
        // compute a position.
        m_batchView->FitColumns();
        SplitWithBatchPanel(0);
    } else {
        HideBatchPanel();
    }
    Relayout();
    UpdateCommandStates();
}

void MainFrame::SplitWithBatchPanel(int sashPosition) {
    wxWindow* batchPanel = m_batchView->GetPanel();
    // 0 means a sash from BatchSashPosition, computed from the splitter's height and the batch
    // panel's minimum height.
    if (sashPosition == 0)
        sashPosition = BatchSashPosition(m_splitter->GetClientSize().y, batchPanel->GetMinSize().y);
    // wxSplitterWindow cannot split a window that is already split, so the splitter is unsplit
    // first and then split again at the new position.
    if (m_splitter->IsSplit())
        m_splitter->Unsplit(batchPanel);
    batchPanel->Show();
    m_splitter->SplitHorizontally(m_mainPanel, batchPanel, sashPosition);
}

void MainFrame::HideBatchPanel() {
    wxWindow* batchPanel = m_batchView->GetPanel();
    if (m_splitter->IsSplit())
        m_splitter->Unsplit(batchPanel);
    else if (!m_splitter->GetWindow1())
        m_splitter->Initialize(m_mainPanel);
    batchPanel->Hide();
}

void MainFrame::Relayout() {
    const bool batchShown = m_batchView->GetPanel()->IsShown();
    const wxSize batchMinimum = m_batchView->GetPanel()->GetMinSize();
    // The batch panel's minimum counts only while it is shown. Example: m_minWidth 600,
    // m_minHeight 500 and a batch minimum of 700×200 give hints of 700×700; an unset minimum
    // height of -1 adds 0.
    const int width = batchShown ? std::max(m_minWidth, batchMinimum.x) : m_minWidth;
    const int height = m_minHeight + (batchShown ? std::max(batchMinimum.y, 0) : 0);
    SetSizeHints(width, height);
    Layout();
}

void MainFrame::ShowProgress() {
    m_statusBar->GetGauge()->Show();
    // Each show starts the bar from 0.
    m_statusBar->GetGauge()->SetValue(0);
}

void MainFrame::SetProgress(double fraction) { m_statusBar->GetGauge()->SetValue(GaugeValue(fraction)); }

void MainFrame::HideProgress() {
    m_statusBar->GetGauge()->Hide();
    m_statusBar->GetGauge()->SetValue(0);
}

// ---- Views ---------------------------------------------------------------------------------------------------

void MainFrame::SetViewsDocument(BatchDoc* batch) {
    // Each view is detached from its old document, attached to the new one and told about it; a
    // null batch leaves every view detached. Views not made yet are skipped.
    for (wxView* view : std::initializer_list<wxView*>{m_navigator.get(), m_frameView.get(), m_originalView.get(),
                                                       m_outputSizeView.get(), m_methodView.get(), m_batchView.get()}) {
        if (!view)
            continue;
        if (wxDocument* old = view->GetDocument())
            old->RemoveView(view);
        if (batch)
            batch->AddView(view);
        view->SetDocument(batch);
    }
}

std::unique_ptr<ResizeMethod> MainFrame::GetSelectedMethod() const {
    return m_methodView ? m_methodView->GetSelectedMethod() : nullptr;
}

void MainFrame::StopPreview() {
    if (m_navigator)
        m_navigator->StopPreview();
}

void MainFrame::DestroyViews() {
    // Views are detached before they are destroyed, and the document manager is deleted last, so
    // no document keeps pointers to freed views.
    SetViewsDocument(nullptr);
    m_batchView.reset();
    m_navigator.reset();
    m_frameView.reset();
    m_originalView.reset();
    m_outputSizeView.reset();
    m_methodView.reset();
    wxGetApp().DeleteDocManager();
}

// ---- Commands ------------------------------------------------------------------------------------------------

void MainFrame::OpenImageFile() {
    wxString path;
    if (wxGetApp().OpenImageFile(path))
        OpenDocumentFile(path);
}

void MainFrame::OpenDocumentFile(const wxString& path) {
    if (IsBatchFileName(path))
        wxGetApp().OpenBatch(path, true);
    else
        OpenImage(wxFileName(path));
}

bool MainFrame::OpenImage(const wxFileName& file) {
    // After DestroyViews there is no batch view, and nothing is opened.
    if (!m_batchView)
        return false;
    OrvaleApp& app = wxGetApp();
    BatchDoc* batch = app.GetCurrentBatch();
    const std::unique_ptr<ResizeMethod> method = GetSelectedMethod();
    // The callback prepares the newly opened entry: it deselects the other entries, sets the width
    // to 100 when the pixel unit is percent or to the cropped pixel width otherwise, keeps the
    // aspect ratio and applies the selected method if there is one.
    const ImageDoc* doc = batch->OpenPendingImage(file.GetFullPath(), [this, &app, &method](ImageDoc& opened) {
        m_batchView->SelectNone();
        const MeasureUnit unit = app.GetPixelUnit();
        const double width = unit == kUnitPercent ? 100.0 : opened.GetCroppedImageInfo().GetWidth();
        opened.SetWidth(width, unit);
        opened.SetKeepAspectRatio(true);
        if (method)
            opened.SetMethod(*method);
    });
    // The reasons of a failure, and the warnings of a damaged file that opened all the same, appear now.
    if (wxLog* log = wxLog::GetActiveTarget())
        log->Flush();
    // The recent list, views and title change only for an image that opened.
    if (!doc)
        return false;
    app.AddRecentImage(file.GetFullPath());
    ViewUpdateHint hint(kHintEverything, 0);
    batch->UpdateAllViews(nullptr, &hint);
    app.UpdateTitle();
    return true;
}

bool MainFrame::ResizeAndSaveAs() {
    OrvaleApp& app = wxGetApp();
    ImageDoc* doc = app.GetSelectedImageDoc();
    // Runs only when exactly one entry is selected.
    if (app.GetSelectionCount() != 1 || !doc)
        return false;
    wxFileName name = doc->GetDefaultOutputName();
    wxString format = m_outputFormat;
    if (!app.SaveAsDialog(name, format))
        return false;
    // The chosen format is kept even if the check below refuses it, so the next dialog proposes it
    // again.
    m_outputFormat = format;
    if (doc->IsOutputTooLarge() && !ImageFormatRegistry::SupportsLargeImages(format.utf8_str())) {
        wxLogError("%s", Translate("The selected output format does not support large images."));
        return false;
    }
    return SaveImageAsGuarded(name, format, false);
}

bool MainFrame::SaveImageAs(const wxFileName& name, const wxString& format, bool forPrint) {
    OrvaleApp& app = wxGetApp();
    ImageDoc* doc = app.GetSelectedImageDoc();
    if (app.GetSelectionCount() != 1 || !doc)
        return false;
    const wxFileName keptName = doc->GetOutputFileName();
    const wxString keptFormat = doc->GetOutputFormat();
    const FileExistsAction keptAction = doc->GetFileExistsAction();
    doc->SetOutputFileName(name);
    doc->SetOutputFormat(format);
    // The entry is saved with overwrite set for this save.
    doc->SetFileExistsAction(kFileExistsOverwrite);
    bool saved = false;
    {
        PreviewSuspension suspension;
        saved = RunSaveDialog(this, *app.GetCurrentBatch(), forPrint);
    }
    // Only a save for print puts back the entry's previous name, format and file-exists action;
    // any other save leaves the chosen output on the entry.
    if (forPrint) {
        doc->SetOutputFileName(keptName);
        doc->SetOutputFormat(keptFormat);
        doc->SetFileExistsAction(keptAction);
    }
    return saved;
}

bool MainFrame::SaveImageAsGuarded(const wxFileName& name, const wxString& format, bool forPrint) {
    // The preview stays suspended for the whole call, including SaveImageAs's selection checks.
    PreviewSuspension suspension;
    return SaveImageAs(name, format, forPrint);
}

wxFileName MainFrame::GetExampleImagePath() const {
    const wxFileName example(GetProductResourceFolder(kProductId), "example.jpg");
    // An empty file name, whose IsOk is false, stands for a missing example.
    return example.FileExists() ? example : wxFileName();
}

void MainFrame::OpenExampleImage() {
    const wxFileName example = GetExampleImagePath();
    if (example.IsOk())
        OpenImage(example);
}

void MainFrame::SetFrameTitle(const wxString& title) {
    // Linux desktops show no document icon in titles: the title alone is set.
    SetTitle(title);
}

void MainFrame::SetAutoPreview(bool on) {
    if (m_navigator)
        m_navigator->GetPreview().SetAutoPreview(on);
    if (m_viewMenu)
        m_viewMenu->Check(kCmdAutoPreview, on);
    UpdateCommandStates();
}

bool MainFrame::IsAutoPreview() const { return m_viewMenu && m_viewMenu->IsChecked(kCmdAutoPreview); }

void MainFrame::OpenExample() {
    if (!GetExampleImagePath().IsOk())
        ShowError(Translate("Could not find example image."));
    else
        OpenExampleImage();
}

void MainFrame::Undo() {
    if (ImageDoc* selected = wxGetApp().GetSelectedImageDoc())
        selected->GetCommandProcessor()->Undo();
}

void MainFrame::Redo() {
    if (ImageDoc* selected = wxGetApp().GetSelectedImageDoc())
        selected->GetCommandProcessor()->Redo();
}

void MainFrame::ChooseSelectionTool() { m_navigator->SelectSelectionTool(); }

void MainFrame::Crop() { m_navigator->Crop(); }

void MainFrame::FlipHorizontal() { m_navigator->FlipHorizontal(); }

void MainFrame::FlipVertical() { m_navigator->FlipVertical(); }

void MainFrame::RotateLeft() { m_navigator->RotateLeft(); }

void MainFrame::RotateRight() { m_navigator->RotateRight(); }

void MainFrame::ResetImage() { m_navigator->ResetImage(); }

void MainFrame::Preview() { m_navigator->GetPreview().StartPreviewNow(); }

void MainFrame::SwitchAutoPreview() { SetAutoPreview(IsAutoPreview()); }

void MainFrame::ShowHelpPages() { ShowHelp(); }

void MainFrame::CheckForUpdates() { wxGetApp().CheckForUpdates(); }

void MainFrame::OpenSupport() { OpenSupportPage(); }

void MainFrame::ShowAbout() {
    OrvaleApp& app = wxGetApp();
    ShowAboutBox(this, app.GetProductName(), app.GetVersionText(), 7);
}

void MainFrame::OnMenuCommand(wxCommandEvent& event) {
    // A command queued before the window closed finds its views gone.
    if (!m_batchView)
        return;
    const int id = event.GetId();
    if (id >= kCmdFirstBatch && id <= kCmdLastBatch) {
        // Batch commands are queued to the batch panel's handler as a pending event, so they run
        // after this event, as window commands do through CallAfter.
        m_batchView->GetPanel()->GetEventHandler()->AddPendingEvent(event);
        return;
    }
    // The languages and the Toolbar item reach the application this way.
    if (!IsWindowCommand(id)) {
        event.Skip();
        return;
    }
    // Run after the key press or click that chose the command is done, as the Batch menu's commands are: GTK
    // hides a control's tool tip only once the key press is handled, and a dialog the command opens would
    // otherwise keep the tip on screen above it until it closes. Every command waits the same, so that they
    // keep their order.
    CallAfter([this, id, text = event.GetString()] {
        // The window may have closed between queueing the command and running it.
        if (m_batchView)
            RunWindowCommand(id, text);
    });
}

void MainFrame::RunWindowCommand(int id, const wxString& text) {
    OrvaleApp& app = wxGetApp();
    if (id >= wxID_FILE1 && id < wxID_FILE1 + kRecentFileCount) {
        // An index beyond the history's count is ignored: with two recent images, wxID_FILE1 + 3
        // opens nothing.
        const size_t entry = static_cast<size_t>(id - wxID_FILE1);
        if (entry < app.GetRecentImages().GetCount())
            OpenImage(wxFileName(app.GetRecentImages().GetHistoryFile(entry)));
    } else if (id >= kCmdFirstRecentBatch && id < kCmdFirstRecentBatch + kRecentFileCount) {
        const size_t entry = static_cast<size_t>(id - kCmdFirstRecentBatch);
        if (entry < app.GetRecentBatches().GetCount())
            app.OpenBatch(app.GetRecentBatches().GetHistoryFile(entry), true);
    } else if (id == kCmdOpenGivenFile) {
        OpenDocumentFile(text);
    } else if (const MainCommandRow* row = FindMainCommand(id)) {
        // Rows run with a context built at the moment of running, not at the moment of queueing.
        row->Run(*this, GetCommandContext());
    }
}

void MainFrame::OnMenuOpen(wxMenuEvent& event) {
    event.Skip();
    // Items are enabled just before the menu opens, from the current state.
    UpdateCommandStates();
}

// A shortcut that is a key alone runs before the focused control sees the key: GTK would give the key to the
// control first, and a list or the canvas keeps it.
void MainFrame::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const MainCommandRow* row = FindPlainKeyCommand(key, event.GetModifiers(), TypesKeyAsText(FindFocus(), key));
    // The views are gone once the window closes.
    if (!row || !m_batchView || !row->IsEnabled(GetCommandContext())) {
        event.Skip();
        return;
    }
    row->Run(*this, GetCommandContext());
}

CommandContext MainFrame::GetCommandContext() const {
    OrvaleApp& app = wxGetApp();
    CommandContext context;
    // All state comes from the current batch and the selected image; with no selected image, Undo
    // and Redo are both unavailable.
    context.batch = BatchStateOf(app.GetCurrentBatch());
    context.autoPreview = IsAutoPreview();
    const ImageDoc* selected = app.GetSelectedImageDoc();
    const wxCommandProcessor* processor = selected ? selected->GetCommandProcessor() : nullptr;
    context.canUndo = processor && processor->CanUndo();
    context.canRedo = processor && processor->CanRedo();
    context.navigatorSelection = m_navigator && m_navigator->HasSelection();
    return context;
}

void MainFrame::UpdateCommandStates() {
    wxMenuBar* bar = GetMenuBar();
    // Returns early while the window is being built or after its views are gone.
    if (!bar || !m_viewMenu || !m_batchView)
        return;
    for (const CommandState& state : CommandStates(GetCommandContext())) {
        if (bar->FindItem(state.id))
            bar->Enable(state.id, state.enabled);
        // Only tools present on the tool bar are touched; a hidden tool bar is skipped.
        if (m_toolBar && m_toolBar->FindById(state.id))
            m_toolBar->EnableTool(state.id, state.enabled);
    }
    m_batchView->GetPanel()->UpdateButtons();
}

void MainFrame::OnTimer(wxTimerEvent& event) {
    // Other timers' events are passed on.
    if (event.GetId() == kCmdTimer && m_navigator)
        m_navigator->GetPreview().OnTimer();
    else
        event.Skip();
}

void MainFrame::OnCloseWindow(wxCloseEvent& event) {
    if (SaveSettings(event.CanVeto()) == SaveSettingsResult::kCancelled) {
        // A veto keeps the window and its views as they are.
        event.Veto();
        return;
    }
    // The views are destroyed before Skip lets the default handling destroy the window.
    DestroyViews();
    event.Skip();
}
