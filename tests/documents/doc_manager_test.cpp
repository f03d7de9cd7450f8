#include "documents/doc_manager.h"

#include <gtest/gtest.h>

#include <wx/cmdproc.h>

#include "documents/resample_job_main.h"
#include "tests/documents/batch_test_support.h"

namespace {

class DocManagerTest : public BatchTest {};

}  // namespace

TEST_F(DocManagerTest, MakesRegisteredImageDocuments) {
    EXPECT_EQ(ovDocManager::Get(), manager.get());
    OwnerDocument owner;
    FilterDoc* first = manager->CreateImageDoc(&owner);
    FilterDoc* second = manager->CreateImageDoc(&owner);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(dynamic_cast<ResampleJobMain*>(first), nullptr);
    EXPECT_EQ(first->GetFilename(), "");
    EXPECT_EQ(first->GetOwner(), &owner);
    EXPECT_TRUE(manager->Holds(first));
    EXPECT_EQ(manager->GetDocumentsVector().size(), 2u);

    // Each has its own undo history.
    ASSERT_NE(first->GetCommandProcessor(), nullptr);
    EXPECT_NE(first->GetCommandProcessor(), second->GetCommandProcessor());
    first->SubmitFlipVertical(nullptr);
    EXPECT_TRUE(first->GetCommandProcessor()->CanUndo());
    EXPECT_FALSE(second->GetCommandProcessor()->CanUndo());

    // A document deleted by its batch leaves the manager.
    delete second;
    EXPECT_FALSE(manager->Holds(second));
    EXPECT_EQ(manager->GetDocumentsVector().size(), 1u);
    first->SetOwner(nullptr);  // the owner goes before the manager
}

TEST_F(DocManagerTest, NeverClosesADocumentToMakeRoom) {
    EXPECT_GT(manager->GetMaxDocsOpen(), 1000000);
    const wxDocTemplate* imageTemplate = manager->GetTemplatesVector().at(0);
    EXPECT_EQ(imageTemplate->GetDefaultExtension(), "ovb");
    EXPECT_EQ(imageTemplate->GetDocumentName(), "Image Doc");
    EXPECT_TRUE(imageTemplate->IsVisible());
}
