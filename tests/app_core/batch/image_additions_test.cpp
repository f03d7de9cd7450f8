/*
 * Drives AddFilesToBatch and AddImageFiles over a fixture batch holding a mix of written images
 * and text files. It checks the count returned, the two report lists read through the scripted
 * prompt, which rows the selection callback marks and whether the batch is left unmodified.
 * AddImageFiles takes a per-file callback whose false answer stops the run. ChooseAdditionReport
 * picks the report from the number tried and the size of the list.
 */
#include "app/core/batch/image_additions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/app_core/batch/batch_core_test.h"

namespace {

class ImageAdditionsTest : public BatchCoreTest {
protected:
    wxString WriteText(const std::string& name) {
        std::ofstream(FilePath(name)) << "not an image";
        return wxString::FromUTF8(FilePath(name).string());
    }
    // Stores each row's selection state by row index, so a row reported twice keeps only its last
    // value.
    std::function<void(int, bool)> RecordSelection() {
        return [this](int row, bool selected) { m_rowSelected[row] = selected; };
    }
    std::map<int, bool> m_rowSelected;
};

// A folder's entries that are no files are refused without being tried.
TEST_F(ImageAdditionsTest, SomeRefusedShowBothListsNewestFirstAndSelectTheNewRows) {
    AddEntry("old.tga");
    const std::vector<wxString> paths = {WriteImage("1.tga", 4, 4), WriteText("2.txt"), WriteImage("3.tga", 4, 4),
                                         WriteText("4.txt"), WriteImage("5.tga", 4, 4)};
    m_prompt.ReadLists("Batch Addition Results");
    EXPECT_EQ(AddFilesToBatch(*m_batch, paths, {"/folder/fifo"}, *m_method, nullptr, RecordSelection()), 3);
    const ListsReport& report = m_prompt.Asked().at(0).lists;
    EXPECT_EQ(report.first, (std::vector<wxString>{paths[4], paths[2], paths[0]}));
    EXPECT_EQ(report.second, (std::vector<wxString>{"/folder/fifo", paths[3], paths[1]}));
    // Row 0 is the entry added before the call and ends deselected, while the three rows added by
    // the call are selected.
    EXPECT_EQ(m_rowSelected, (std::map<int, bool>{{0, false}, {1, true}, {2, true}, {3, true}}));
    EXPECT_EQ(m_batch->GetEntryCount(), 4u);
}

TEST_F(ImageAdditionsTest, NoImageGivesOneWarningAndLeavesTheBatchAlone) {
    m_batch->Modify(false);
    m_prompt.AnswerMessage(wxOK, "None of the files have been added to the batch");
    EXPECT_EQ(
        AddFilesToBatch(*m_batch, {WriteText("a.txt"), WriteText("b.txt")}, {}, *m_method, nullptr, RecordSelection()),
        0);
    EXPECT_TRUE(m_rowSelected.empty());
    EXPECT_FALSE(m_batch->IsModified());
}

TEST_F(ImageAdditionsTest, EveryImageAddedReportsNothing) {
    EXPECT_EQ(AddFilesToBatch(*m_batch, {WriteImage("a.tga", 2, 2)}, {}, *m_method, nullptr, RecordSelection()), 1);
    EXPECT_EQ(m_rowSelected, (std::map<int, bool>{{0, true}}));
}

TEST_F(ImageAdditionsTest, StoppingKeepsTheFilesAddedAndReportsOnlyThoseTried) {
    const std::vector<wxString> paths = {WriteImage("a.tga", 2, 2), WriteImage("b.tga", 2, 2), WriteText("c.txt")};
    int calls = 0;
    ImageAdditionList list;
    // The callback answers true for its first two calls only, so the run stops before the text
    // file and only the two images reach the list and the batch.
    EXPECT_EQ(AddImageFiles(*m_batch, paths, *m_method, list, [&calls](const wxString&) { return ++calls <= 2; }), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(ChooseAdditionReport(2, list.size()), AdditionReport::kNone);
    EXPECT_EQ(m_batch->GetEntryCount(), 2u);
}

}  // namespace
