#include "documents/doc_manager.h"

#include <gtest/gtest.h>

#include <vector>
#include <wx/cmdproc.h>

#include "documents/edited_image_doc.h"
#include "tests/documents/batch_test_support.h"

namespace {

class DocManagerTest : public BatchTest {};

}  // namespace

TEST_F(DocManagerTest, MakesRegisteredImageDocuments) {
    EXPECT_EQ(DocManager::Get(), m_manager.get());
    OwnerDocument owner;
    ImageDoc* first = m_manager->CreateImageDoc(&owner);
    ImageDoc* second = m_manager->CreateImageDoc(&owner);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(dynamic_cast<EditedImageDoc*>(first), nullptr);
    EXPECT_EQ(first->GetFilename(), "");
    EXPECT_EQ(first->GetOwner(), &owner);
    EXPECT_TRUE(m_manager->Holds(first));
    EXPECT_EQ(m_manager->GetDocumentsVector().size(), 2u);

    // Each has its own undo history.
    ASSERT_NE(first->GetCommandProcessor(), nullptr);
    EXPECT_NE(first->GetCommandProcessor(), second->GetCommandProcessor());
    first->SubmitFlipVertical(nullptr);
    EXPECT_TRUE(first->GetCommandProcessor()->CanUndo());
    EXPECT_FALSE(second->GetCommandProcessor()->CanUndo());

    // A document deleted by its batch leaves the manager.
    delete second;
    EXPECT_FALSE(m_manager->Holds(second));
    EXPECT_EQ(m_manager->GetDocumentsVector().size(), 1u);
    first->SetOwner(nullptr);  // the owner goes before the manager
}

// The manager keeps a record beside the toolkit's list; both must agree whatever order documents go in.
TEST_F(DocManagerTest, DocumentsDeletedInAnyOrderLeaveTheManagerInStep) {
    OwnerDocument owner;
    std::vector<ImageDoc*> docs;
    for (int i = 0; i < 6; ++i)
        docs.push_back(m_manager->CreateImageDoc(&owner));
    for (const std::size_t gone : {5u, 0u, 3u}) {
        delete docs[gone];
        EXPECT_FALSE(m_manager->Holds(docs[gone]));
    }
    const std::vector<wxDocument*> expected = {docs[1], docs[2], docs[4]};
    const wxVector<wxDocument*> held = m_manager->GetDocumentsVector();
    EXPECT_EQ(std::vector<wxDocument*>(held.begin(), held.end()), expected);
    for (wxDocument* doc : expected)
        EXPECT_TRUE(m_manager->Holds(doc));
    // A document made afterwards comes last, and the manager deletes the rest when it goes.
    ImageDoc* later = m_manager->CreateImageDoc(&owner);
    EXPECT_EQ(m_manager->GetDocumentsVector().back(), later);
    for (wxDocument* doc : m_manager->GetDocumentsVector())
        static_cast<ImageDoc*>(doc)->SetOwner(nullptr);
    m_manager.reset();
}

TEST_F(DocManagerTest, NeverClosesADocumentToMakeRoom) {
    EXPECT_GT(m_manager->GetMaxDocsOpen(), 1000000);
    const wxDocTemplate* imageTemplate = m_manager->GetTemplatesVector().at(0);
    EXPECT_EQ(imageTemplate->GetDefaultExtension(), "ovb");
    EXPECT_EQ(imageTemplate->GetDocumentName(), "Image Doc");
    EXPECT_TRUE(imageTemplate->IsVisible());
}
