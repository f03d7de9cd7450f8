/*
 * Sets up and tears down a panel-test fixture on top of TempConfigHome. SetUp makes an images
 * folder in the home, registers the image formats and resize methods, and clears the image cache.
 * It then creates a document manager and a batch in batch mode, with two recording views attached
 * to it. TearDown undoes this in reverse order. Each Add helper writes an image file and adds it
 * with the method from CreateMethod(-1), returning the batch's last entry.
 */
#include "support/app_core/panel_batch.h"

#include <wx/image.h>

#include "documents/view_update_hint.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format_registry.h"

void PanelModelTest::SetUp() {
    TempConfigHome::SetUp();
    m_folder = Home() / "images";
    std::filesystem::create_directories(m_folder);
    RegisterImageFormats();
    RegisterResizeMethods();
    // The cache is cleared at both start and end, so no test sees images cached by another.
    GetImageCache().Clear();
    m_manager = std::make_unique<DocManager>();
    m_batch = std::make_unique<TestBatch>(nullptr, m_batchPrompt);
    m_batch->SetBatchMode(true);
    m_ownView = std::make_unique<RecordingView>();
    m_otherView = std::make_unique<RecordingView>();
    m_ownView->SetDocument(m_batch.get());
    m_otherView->SetDocument(m_batch.get());
}

void PanelModelTest::TearDown() {
    // Views go before the batch they show, and the batch before the manager.
    m_ownView.reset();
    m_otherView.reset();
    m_batch.reset();
    m_manager.reset();
    GetImageCache().Clear();
    DestroyMethodRegistry();
    ImageFormatRegistry::UnregisterAll();
    TempConfigHome::TearDown();
}

ImageDoc& PanelModelTest::AddEntry(const std::filesystem::path& path) {
    const std::unique_ptr<ResizeMethod> method = CreateMethod(-1);
    EXPECT_TRUE(m_batch->AddImage(wxString::FromUTF8(path.string()), *method));
    return *m_batch->GetEntries().At(m_batch->GetEntryCount() - 1);
}

ImageDoc& PanelModelTest::AddGreyImage(const std::string& name, int width, int height) {
    // The callback ignores coordinates, so every pixel is 0x80.
    WriteGreyTga(FilePath(name), width, height, [](int, int) { return std::uint8_t{0x80}; });
    return AddEntry(FilePath(name));
}

ImageDoc& PanelModelTest::AddColourImage(const std::string& name, int width, int height) {
    // The handler is added only when missing, since wxImage's handler list outlives each test.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler());
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 120, 40);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_CM);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 100);  // 254 dpi, exact in the file's pixels per metre
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 100);
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(FilePath(name).string()), wxBITMAP_TYPE_PNG));
    return AddEntry(FilePath(name));
}

void PanelModelTest::Select(std::initializer_list<ImageDoc*> docs) { m_batch->SetSelection(docs); }
