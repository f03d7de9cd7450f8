// Shared by the tests of the panels and their logic: a batch of real image documents in a temporary folder, with
// the image formats and the ten resize methods registered and a fresh configuration home, and a view of
// the batch that hands its updates to the model under test and records them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include <wx/docview.h>

#include "app/core/prompt/prompt_adapters.h"
#include "app/core/size/chosen_units.h"
#include "documents/batch_doc.h"
#include "documents/doc_manager.h"
#include "support/documents/document_test_support.h"
#include "support/foundation/temp_config_home.h"

class RecordingUnits : public ChosenUnits {
public:
    void SetPixelUnit(MeasureUnit unit) override { pixel = unit; }
    void SetPrintUnit(MeasureUnit unit) override { print = unit; }
    void SetDensityUnit(MeasureUnit unit) override { density = unit; }
    void SetOriginalPrintUnit(MeasureUnit unit) override { originalPrint = unit; }
    void SetOriginalDensityUnit(MeasureUnit unit) override { originalDensity = unit; }

    MeasureUnit pixel = kUnitNotSet;
    MeasureUnit print = kUnitNotSet;
    MeasureUnit density = kUnitNotSet;
    MeasureUnit originalPrint = kUnitNotSet;
    MeasureUnit originalDensity = kUnitNotSet;
};

// The batch of the tests: losing its last view neither asks to save it nor deletes it, as a plain document
// would.
class TestBatch : public BatchDoc {
public:
    using BatchDoc::BatchDoc;
    void OnChangedViewList() override {}
};

class PanelModelTest : public TempConfigHome {
protected:
    void SetUp() override;
    void TearDown() override;

    // A batch entry over a new grey 8-bit TGA (no resolution in the file: 96 dpi), at 100 percent with the
    // aspect kept and the default method.
    ImageDoc& AddGreyImage(const std::string& name, int width, int height);
    // A batch entry over a new RGB PNG of 254 dpi.
    ImageDoc& AddColourImage(const std::string& name, int width, int height);
    void Select(std::initializer_list<ImageDoc*> docs);
    BatchDoc& Batch() { return *m_batch; }
    // The view the model under test belongs to; a second view stands for the other views of the batch.
    RecordingView& OwnView() { return *m_ownView; }
    RecordingView& OtherView() { return *m_otherView; }
    std::filesystem::path FilePath(const std::string& name) const { return m_folder / name; }

private:
    ImageDoc& AddEntry(const std::filesystem::path& path);

    std::filesystem::path m_folder;
    std::unique_ptr<DocManager> m_manager;
    PromptBatchAdapter m_batchPrompt;
    std::unique_ptr<TestBatch> m_batch;
    std::unique_ptr<RecordingView> m_ownView;
    std::unique_ptr<RecordingView> m_otherView;
};
