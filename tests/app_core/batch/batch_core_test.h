// Shared by the batch tests of the display-free library: real documents on small image files, a document
// manager, a batch whose questions go through the scripted prompt, and the Lanczos method for new entries.
#pragma once

#include <memory>

#include "app/core/prompt/prompt_adapters.h"
#include "documents/batch_doc.h"
#include "documents/doc_manager.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "support/app_core/scripted_prompt.h"
#include "support/documents/document_test_support.h"

class BatchCoreTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        m_manager = std::make_unique<DocManager>();
        m_batch = std::make_unique<BatchDoc>(nullptr, m_batchPrompt);
        m_batch->SetBatchMode(true);
        m_method = CreateMethod(ImageDoc::FindMethodIndex("lanczos"));
    }
    void TearDown() override {
        m_batch.reset();
        m_manager.reset();
        DocumentTest::TearDown();
    }

    // An entry of the batch for a new image file.
    ImageDoc& AddEntry(const std::string& name, int width = 8, int height = 6) {
        EXPECT_TRUE(m_batch->AddImage(WriteImage(name, width, height), *m_method));
        return *m_batch->GetEntries().At(m_batch->GetEntryCount() - 1);
    }

    ScriptedPrompt m_prompt;
    ScopedPrompt m_scopedPrompt{m_prompt};
    PromptBatchAdapter m_batchPrompt;
    std::unique_ptr<DocManager> m_manager;
    std::unique_ptr<BatchDoc> m_batch;
    std::unique_ptr<ResizeMethod> m_method;
};
