/*
 * Runs the program's application object. main keeps the raw arguments and chooses the language
 * before wxEntry creates the object. OnInit then prepares logging, catalogs, formats and methods,
 * plans the start, builds the main frame and queues the first commands and notices, so they run
 * once the event loop starts. From the first SetCurrentBatch on, one batch document is always
 * current, and batch mode says whether the user works with it as a batch. Each change of batch
 * here goes through SetCurrentBatch, which rebinds the views and the title, while recent lists,
 * the document manager and the command processor are made when first asked for.
 */
#include "app/ui/application/orvale_app.h"

#include <algorithm>
#include <csignal>
#include <new>
#include <optional>
#include <string>
#include <vector>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "app/core/application/image_file_handlers.h"
#include "app/core/application/platform.h"
#include "app/core/application/product.h"
#include "app/core/application/product_table.h"
#include "app/core/application/titles.h"
#include "app/core/application/version.h"
#include "app/core/help/browser.h"
#include "app/core/main_window/command_ids.h"
#include "app/core/main_window/main_commands.h"
#include "app/core/main_window/toolbar_mode.h"
#include "app/core/navigator/preview_suspension.h"
#include "app/core/prompt/image_file_dialogs.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "app/core/updates/update_check.h"
#include "app/ui/application/front_log.h"
#include "app/ui/application/languages_menu_ui.h"
#include "app/ui/batch/batch_run.h"
#include "app/ui/batch/batch_view.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "app/ui/save/save_dialog.h"
#include "app/ui/updates/check_for_updates.h"
#include "app/ui/widgets/dialog_tool_tips.h"
#include "documents/batch_doc.h"
#include "documents/doc_manager.h"
#include "documents/image_doc.h"
#include "documents/job_options.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/base/file_size_limit.h"
#include "foundation/base/file_stream.h"
#include "foundation/base/local_file_system.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/message_locale.h"
#include "foundation/i18n/open_failure_text.h"
#include "foundation/i18n/shown_file_name.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/app_setting_keys.h"
#include "foundation/settings/config_scope.h"
#include "imagefiles/codecs/in_memory_raster_format.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_memory_limit.h"

namespace {

// Shown by GetLogoText.
constexpr char kBuildDate[] = __DATE__;

void ReleaseLocalFileSystem(FileSystem* fileSystem) { ReleaseFileSystem(fileSystem); }

// SIGTERM and SIGINT, handled on the main thread from the event loop (the toolkit's own handler only notes the
// signal): a save in progress ends as Abort ends it, its part file removed, and then the signal ends the
// program as it would have without a handler.
void EndBySignal(int signal) {
    AbortOpenSave();
    // The default action is restored before the signal is raised again, so it ends the process
    // instead of coming back here.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// argv[0], the program's path, is skipped: for argc 3 the result holds argv[1] and argv[2].
std::vector<wxString> ProcessArguments(const wxCmdLineArgsArray& argv, int argc) {
    std::vector<wxString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    return arguments;
}

// Only KeepProgramArguments fills it; when it stays empty, OnInit uses the toolkit's own decoded
// arguments.
std::optional<std::vector<std::string>>& KeptProgramArguments() {
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

constexpr char kVendorName[] = "Quorbel";

SettingsNames ProductSettingsNames() {
    // A locator must exist for kProductId; the last two names stay empty.
    return {kVendorName, FindProductConfigLocator(kProductId)->GetPrimaryName(), wxString(), wxString()};
}

// Every entry shows its whole path: the toolkit would show only the name of the entries in the first one's folder.
std::unique_ptr<wxFileHistory> MakeRecentFiles(wxWindowID firstId) {
    // Holds kRecentFileCount entries, whose menu commands are numbered from firstId.
    auto recent = std::make_unique<wxFileHistory>(kRecentFileCount, firstId);
    recent->SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
    return recent;
}

}  // namespace

OrvaleApp::OrvaleApp()
    : m_prompt(std::make_unique<DialogPrompt>()), m_fileSystem(NewLocalFileSystem(), &ReleaseLocalFileSystem) {
    // Installed first, so any message from here on goes through the dialog prompt.
    SetPrompt(m_prompt.get());
    wxLog::DisableTimestamp();
    SetVendorName(kVendorName);
    SetAppName(kProductName);
    // Uses the same names that ChooseLanguage gave before this object existed.
    m_settingsStore = std::make_unique<SettingsStore>(kAppSettingKeys, kAppSettingKeyCount, ProductSettingsNames());
}

OrvaleApp::~OrvaleApp() {
    // Held objects go before the registries and the languages menu, and the global prompt is
    // cleared only while it is still this object's, so a prompt installed elsewhere stays.
    m_recentImages.reset();
    m_recentBatches.reset();
    m_currentBatch.reset();
    m_sizePresets.Clear();
    ImageFormatRegistry::UnregisterAll();
    DestroyMethodRegistry();
    m_commandProcessor.reset();
    DestroyLanguagesMenu();
    if (&GetPrompt() == m_prompt.get())
        SetPrompt(nullptr);
}

bool OrvaleApp::OnInit() {
    LetWritesPastTheFileSizeLimitFail();
    for (const int signal : {SIGTERM, SIGINT})
        SetSignalHandler(signal, EndBySignal);
    SuspendToolTipsDuringModalDialogs();
    // Sets the log target and the file name handling before anything else can show a message.
    PrepareStart();
    LoadToolkitCatalog();
    m_sizePresets.Load();
    InstallImageFileHandlers();
    // Must run before AddCommandLineOptions, whose options list what is registered.
    RegisterFormatsAndMethods();
    AddCommandLineOptions();

    // The plan gets the arguments without the program name, the working folder and a test for
    // whether a file exists.
    StartupArguments arguments{ProcessArguments(argv, argc), wxGetCwd(),
                               [](const wxString& path) { return wxFileName::FileExists(path); }};
    // Raw bytes kept by main replace the toolkit's decoding, so names the locale cannot decode
    // still reach the plan.
    if (const auto& kept = KeptProgramArguments())
        DecodeProgramArguments(*kept, arguments);
    const StartupPlan plan = PlanStartup(arguments);
    // The plan's choice decides the titles, after PrepareStart's own check of the first argument.
    SetShowVersionInTitles(plan.showVersion);

    // The frame must exist before SetCurrentBatch, which does nothing without it.
    m_mainFrame = new MainFrame();
    SetTopWindow(m_mainFrame);
    // With no batch yet nothing can veto this, so an empty batch is made and batch mode is off.
    SetCurrentBatch(nullptr, false);
    if (plan.startMode == kStartModeBatch)
        SetStartMode(kStartModeBatch);

    bool reopened = false;
    wxFileHistory& recentBatches = GetRecentBatches();
    if (ShouldReopenBatch(plan, ReadBoolSetting(kSettingBatchWasOpen, false), recentBatches.GetCount() > 0)) {
        const wxString path = recentBatches.GetHistoryFile(0);
        reopened = OpenBatch(path, true);
        // A failed reopen drops the top entry only while it is still the path just tried, so the
        // next start does not try it again.
        if (!reopened && recentBatches.GetCount() > 0 && recentBatches.GetHistoryFile(0) == path)
            recentBatches.RemoveFileFromHistory(0);
    }

    m_mainFrame->CentreOnScreen(wxBOTH);
    UpdateTitle();
    StopPreview();
    m_mainFrame->Show();

    // Queued events run after OnInit returns, in the order they are queued, so the update check
    // comes before the open command.
    if (ShouldOfferUpdateCheck() == kUpdateOfferAccepted)
        QueueCommand(kCmdCheckForUpdates);
    switch (ChooseStartupCommand(plan, reopened, m_mainFrame->GetExampleImagePath().IsOk())) {
        case kCmdOpenGivenFile: QueueCommand(kCmdOpenGivenFile, plan.givenFile); break;
        case kCmdOpenExampleImage: QueueCommand(kCmdOpenExampleImage); break;
        default: break;
    }
    QueueStartupNotices(plan);
    return true;
}

void OrvaleApp::KeepProgramArguments(int argc, const char* const* argv) {
    // argc 3 keeps argv[1] and argv[2], and argc 0 keeps nothing, because min(argc, 1) never
    // passes argc.
    KeptProgramArguments().emplace(argv + std::min(argc, 1), argv + argc);
}

void OrvaleApp::ChooseLanguage() {
    // Runs from main before the application object and its settings store exist, so it gives the
    // settings names itself.
    SetSettingsNames(ProductSettingsNames());
    ChooseStartupLanguage();
    FollowLanguageInMessages(GetLanguageLocaleCode());
    UseUtf8Characters();
}

void OrvaleApp::PrepareStart() {
    UseByteKeepingFileNames();
    delete wxLog::SetActiveTarget(new FrontLog());
    CheckSystemLibraryVersion(0x0160);
    // Only the first argument counts, and its case is ignored; OnInit later applies the plan's
    // choice.
    if (argc > 1 && argv[1].IsSameAs("--noversion", false))
        SetShowVersionInTitles(false);
}

void OrvaleApp::CheckSystemLibraryVersion(unsigned minimum) {
    const auto warning = SystemLibraryWarning(QuerySystemLibraryVersion(), minimum);
    if (!warning)
        return;
    // Only Yes opens the download page.
    if (GetPrompt().ShowMessage({*warning, "Message", wxYES_NO | wxCENTRE, nullptr}) == wxYES)
        OpenInBrowser(SystemLibraryDownloadPage());
}

void OrvaleApp::QueueStartupNotices(const StartupPlan& plan) {
    std::vector<wxString> notices;
    // Each set-aside file gets one notice, worded by whether it could be moved.
    for (const SetAsideSettingsFile& file : TakeSetAsideSettingsFiles()) {
        notices.push_back(wxString::Format(
            file.moved ? Translate("The settings file '%s' could not be read safely. It has been set aside as "
                                   "'%s', and the program starts with its default settings.")
                       : Translate("The settings file '%s' could not be read safely, nor set aside as '%s'. The "
                                   "program starts with its default settings and leaves the file as it is."),
            file.path, file.setAsidePath));
    }
    for (const UnusedSettingsFile& file : TakeUnusedSettingsFiles())
        notices.push_back(file.message);
    // An undecodable name gets its own text; otherwise a named unopened file gets one with its
    // read error.
    if (plan.unopenedUndecoded)
        notices.push_back(NotUtf8NameText(plan.unopenedFile));
    else if (!plan.unopenedFile.empty())
        notices.push_back(UnopenedFileText(plan.unopenedFile, FileReadError(plan.unopenedFile.utf8_str())));
    if (notices.empty())
        return;
    // The copied notices are shown once the event loop runs, each as its own warning over the main
    // frame, in the order gathered.
    CallAfter([this, notices] {
        for (const wxString& notice : notices)
            ShowWarning(notice, m_mainFrame);
    });
}

void OrvaleApp::RegisterFormatsAndMethods() {
    // The toolkit's picture handlers, then the image file formats in their order.
    wxInitAllImageHandlers();
    RegisterFileFormats();
    // The in-memory raster format comes after the file formats, and the resize methods come last.
    ImageFormatRegistry::Register(&CreateInMemoryRasterFormat);
    RegisterResizeMethods();
}

void OrvaleApp::AddCommandLineOptions() {
    // The job options with the format, method and settings options that list what is registered.
    AddJobOptions(m_commandLine);
    m_commandLine.SetLogo(GetLogoText());
}

void OrvaleApp::QueueCommand(int id, const wxString& text) {
    wxCommandEvent event(wxEVT_MENU, id);
    // For kCmdOpenGivenFile the text carries the given file's path.
    event.SetString(text);
    // The queue keeps its own copy, so the local event may end here.
    m_mainFrame->GetEventHandler()->AddPendingEvent(event);
}

long OrvaleApp::BuildToolbarMenu(wxMenu& viewMenu) {
    const int mode = ToolbarModeFromStored(ReadStoredToolbarMode());
    wxMenuItem* item = viewMenu.AppendCheckItem(wxID_ANY, Translate("Toolbar"));
    item->Check(mode != kToolbarModeNone);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            // The mode is stored before it is applied, so the next start's BuildToolbarMenu reads
            // the same choice.
            const int chosen = event.IsChecked() ? kToolbarModeOnAgain : kToolbarModeNone;
            WriteStoredToolbarMode(chosen);
            SetToolbarMode(ToolbarStyleFlags(chosen));
        },
        item->GetId());
    return ToolbarStyleFlags(mode);
}

void OrvaleApp::SetToolbarMode(long styleFlags) {
    // Before OnInit makes the frame there is no tool bar to change.
    if (!m_mainFrame)
        return;
    // The first call removes the current bar; the second makes one only for non-zero flags, so 0
    // leaves none.
    m_mainFrame->RecreateToolBar(false, 0);
    m_mainFrame->RecreateToolBar(styleFlags != 0, styleFlags);
    m_mainFrame->Relayout();
}

// ---- Batches ---------------------------------------------------------------------------------------------

std::unique_ptr<BatchDoc> OrvaleApp::MakeBatch() {
    // A batch makes its entries' documents through the manager: it must exist before any batch loads.
    EnsureDocManager();
    // Without a frame the batch gets no view.
    return std::make_unique<BatchDoc>(m_mainFrame ? m_mainFrame->GetBatchView() : nullptr, m_batchPrompt);
}

void OrvaleApp::SetCurrentBatch(std::unique_ptr<BatchDoc> batch, bool force) {
    if (!m_mainFrame)
        return;
    // Only a removal that is not forced can be vetoed; a given batch replaces the current one
    // without asking.
    if (!batch && !force && IsBatchCloseVetoed())
        return;
    // Without a given batch an empty one is still made, so the current batch is never null after
    // this point.
    m_batchMode = batch != nullptr;
    // The list is cleared only when leaving an existing batch for none.
    if (!batch && m_currentBatch)
        m_mainFrame->GetBatchView()->ClearList();
    // The views let go before the assignment below destroys the old batch, so none of them points
    // at it.
    BindBatchToViews(nullptr);
    m_currentBatch = batch ? std::move(batch) : MakeBatch();
    BindBatchToViews(m_currentBatch.get());
    m_currentBatch->SetBatchMode(m_batchMode);
    UpdateTitle();
    m_mainFrame->ShowBatchPanel(m_batchMode);
}

void OrvaleApp::BindBatchToViews(BatchDoc* batch) {
    StopPreview();
    if (m_mainFrame)
        m_mainFrame->SetViewsDocument(batch);
    if (batch)
        batch->UpdateAllViews(nullptr, nullptr);
}

bool OrvaleApp::IsBatchCloseVetoed() {
    if (!m_currentBatch)
        return false;
    // A pending image that the user keeps vetoes at once; after that, a refused save question
    // vetoes.
    if (m_currentBatch->AskAddPendingImage())
        return true;
    return !m_currentBatch->AskSaveChanges();
}

bool OrvaleApp::CloseBatch() {
    if (IsBatchCloseVetoed())
        return false;
    // Outside batch mode there is nothing to replace.
    if (!m_batchMode)
        return true;
    // A batch saved under a name joins the recent batches as it closes: "BatchWasOpen" reopens the most recent
    // one at the next start, which must be this batch rather than one opened before it.
    const wxString path = m_currentBatch->GetFilename();
    // Only a name whose file exists joins the history.
    if (!path.empty() && wxFileName::FileExists(path))
        GetRecentBatches().AddFileToHistory(path);
    StopPreview();
    // Forced, because the questions were already asked above.
    SetCurrentBatch(nullptr, true);
    return true;
}

void OrvaleApp::NewBatch() {
    if (CloseBatch())
        SetCurrentBatch(MakeBatch(), false);
}

void OrvaleApp::SetStartMode(StartMode mode) {
    if (mode == kStartModeBatch)
        SetCurrentBatch(MakeBatch(), false);
    else
        SetCurrentBatch(nullptr, false);
}

void OrvaleApp::OpenBatchDialog() {
    // Asking first means a refused close never shows the file dialog.
    if (IsBatchCloseVetoed())
        return;
    FileRequest request;
    request.message = Translate("Open Batch");
    request.wildcard = BatchDoc::GetBatchFileWildcard();
    request.style = wxFD_OPEN | wxFD_CHANGE_DIR;
    request.parent = m_mainFrame;
    FileChoice choice;
    if (GetPrompt().ChooseFiles(request, choice) && !choice.paths.empty())
        OpenBatch(choice.paths[0], false);
}

bool OrvaleApp::OpenBatch(const wxString& path, bool ask) {
    const wxFileName file(path);
    // A missing file leaves the current batch as it was.
    if (!file.FileExists()) {
        ShowCouldNotOpenFile(file);
        return false;
    }
    if (ask && IsBatchCloseVetoed())
        return false;
    std::unique_ptr<BatchDoc> batch = MakeBatch();
    // A load that fails also leaves the current batch as it was.
    if (!batch->LoadBatch(file.GetFullPath()))
        return false;
    // The batch is moved into m_currentBatch below, which owns it from then on, so this reference
    // stays valid.
    BatchDoc& opened = *batch;
    BatchView& view = *m_mainFrame->GetBatchView();
    view.ClearList();
    SetCurrentBatch(std::move(batch), false);
    // The list is filled entry by entry in the batch's order after the views are bound to it.
    for (std::uint32_t i = 0; i < opened.GetEntryCount(); ++i)
        view.AddListItem(*opened.GetEntries().At(i), false);
    GetRecentBatches().AddFileToHistory(file.GetFullPath());
    // The full path goes both into the history and onto the document as its name.
    opened.SetFilename(file.GetFullPath(), false);
    view.UpdateSelection();
    UpdateTitle();
    return true;
}

void OrvaleApp::StartBatch() {
    if (!m_currentBatch)
        return;
    StartBatchRun(*m_currentBatch, m_mainFrame);
}

// ---- Documents ---------------------------------------------------------------------------------------------

std::uint32_t OrvaleApp::GetSelectionCount() const { return m_currentBatch ? m_currentBatch->GetSelectionCount() : 0; }

bool OrvaleApp::OnExceptionInMainLoop() {
    // Any other exception goes on as the toolkit's default sends it.
    try {
        // Rethrowing inside try tells the type of the exception in flight.
        throw;
    } catch (const std::bad_alloc&) {
        const ImageDoc* document = GetSelectedImageDoc();
        const ImageHeader noImage;
        // With no selected image a default header gives the sizes for the log.
        const ImageHeader& image = document ? document->GetImageInfo() : noImage;
        LogOutOfMemory(image.GetWidth(), image.GetHeight(), image.GetPixelType());
    }
    // true keeps the main loop running after the log entry.
    return true;
}

ImageDoc* OrvaleApp::GetSelectedImageDoc() const {
    return m_currentBatch ? m_currentBatch->GetSingleSelection() : nullptr;
}

std::unique_ptr<ResizeMethod> OrvaleApp::GetCurrentMethod() {
    return m_mainFrame ? m_mainFrame->GetSelectedMethod() : nullptr;
}

void OrvaleApp::EnsureDocManager() {
    if (!m_docManager)
        m_docManager = std::make_unique<DocManager>();
}

ImageDoc* OrvaleApp::CreateImageDoc() {
    EnsureDocManager();
    return m_docManager->CreateImageDoc(m_currentBatch.get());
}

bool OrvaleApp::ExportToTempTiff(wxString& fileName, wxFrame*& frame) {
    // Needs the frame and exactly one selected image.
    if (!m_mainFrame || GetSelectionCount() != 1)
        return false;
    // The name is taken by creating the file, so that no other process gets it too.
    const wxString path = wxFileName::CreateTempFileName("ov");
    if (path.empty())
        return false;
    if (!m_mainFrame->SaveImageAsGuarded(wxFileName(path), "tif", true)) {
        // A failed save removes the file, and on every false return the out parameters are left
        // unchanged.
        wxRemoveFile(path);
        return false;
    }
    fileName = path;
    frame = m_mainFrame;
    return true;
}

void OrvaleApp::DeleteDocManager() { m_docManager.reset(); }

// ---- Main window ---------------------------------------------------------------------------------------------

void OrvaleApp::UpdateTitle() {
    if (m_mainFrame)
        m_mainFrame->SetFrameTitle(BuildTitle());
}

void OrvaleApp::UpdateCommandStates() {
    if (m_mainFrame)
        m_mainFrame->UpdateCommandStates();
}

wxString OrvaleApp::BuildTitle() const {
    WindowTitleParts parts;
    parts.productTitle = GetTitle();
    parts.batchMode = m_batchMode;
    parts.hasBatch = m_currentBatch != nullptr;
    if (m_currentBatch) {
        parts.batchName = m_currentBatch->GetUserReadableName();
        parts.batchModified = m_currentBatch->IsModified();
    }
    // The batch name and its modified flag are filled only when a batch exists; the image's name
    // is shown without its folder.
    parts.selectionCount = static_cast<int>(GetSelectionCount());
    if (const ImageDoc* doc = GetSelectedImageDoc())
        parts.imageFileName = wxFileName(doc->GetFilename()).GetFullName();
    return BuildWindowTitle(parts);
}

void OrvaleApp::StopPreview() {
    if (m_mainFrame)
        m_mainFrame->StopPreview();
}

void OrvaleApp::ShowCouldNotOpenFile(const wxFileName& file) {
    // The warning includes the reason the file could not be read.
    ShowWarning(UnopenedFileText(file.GetFullPath(), FileReadError(file.GetFullPath().utf8_str())), m_mainFrame);
}

bool OrvaleApp::OpenImageFile(wxString& path) { return ChooseImageFile(GetTopWindow(), path); }

bool OrvaleApp::SaveAsDialog(wxFileName& file, wxString& format) {
    return ChooseSaveImageFile(GetTopWindow(), file, format);
}

void OrvaleApp::MacOpenFile(const wxString& path) {
    if (m_mainFrame)
        m_mainFrame->OpenDocumentFile(path);
}

// ---- Settings ---------------------------------------------------------------------------------------------

bool OrvaleApp::ReadStringSetting(std::uint32_t index, wxString& out, const wxString& def) const {
    return GetSettingsStore()->ReadString(index, out, def);
}

bool OrvaleApp::ReadBoolSetting(std::uint32_t index, bool def) const {
    // value starts as def, so def comes back wherever ReadBool leaves it unchanged.
    bool value = def;
    GetSettingsStore()->ReadBool(index, value);
    return value;
}

void OrvaleApp::WriteStringSetting(std::uint32_t index, const wxString& value) {
    GetSettingsStore()->WriteString(index, value);
}

void OrvaleApp::WriteBoolSetting(std::uint32_t index, bool value) { GetSettingsStore()->WriteBool(index, value); }

// ---- Recent files ---------------------------------------------------------------------------------------------

wxFileHistory& OrvaleApp::GetRecentImages() {
    if (!m_recentImages)
        m_recentImages = MakeRecentFiles(wxID_FILE1);
    return *m_recentImages;
}

wxFileHistory& OrvaleApp::GetRecentBatches() {
    if (!m_recentBatches)
        m_recentBatches = MakeRecentFiles(kCmdFirstRecentBatch);
    return *m_recentBatches;
}

void OrvaleApp::AddRecentImage(const wxString& path) { GetRecentImages().AddFileToHistory(path); }

void OrvaleApp::AddRecentBatch(const wxString& path) { GetRecentBatches().AddFileToHistory(path); }

// ---- Texts and the rest -------------------------------------------------------------------------------------

wxString OrvaleApp::GetVersion() const { return kProductVersion; }

wxString OrvaleApp::GetVersionText() const { return FormatVersionText(GetVersion()); }

wxString OrvaleApp::GetTitle() const { return FormatProductTitle(GetProductName(), GetVersionText()); }

wxString OrvaleApp::GetLogoText() const {
    // Gives the name, the version text and the build date.
    return wxString::Format("%s %s\rBuild date: %s", GetAppName(), GetVersionText(), kBuildDate);
}

wxCommandProcessor* OrvaleApp::GetCommandProcessor() {
    if (!m_commandProcessor)
        m_commandProcessor = std::make_unique<wxCommandProcessor>(-1);
    return m_commandProcessor.get();
}

void OrvaleApp::CheckForUpdates() { ::CheckForUpdates(GetAppName(), GetVersion(), wxString()); }
