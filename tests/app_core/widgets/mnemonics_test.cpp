/*
 * AssignMnemonics is checked on labels that it marks in place with '&' and on the string of
 * upper-case letters it returns. The cases show its order of choice: the start of every word in
 * every label is tried before any later letter, letters already marked or passed in as used are
 * taken first, letters after a tab are never chosen, and accented letters are passed over. With
 * true as its last argument it leaves every label unmarked.
 */
#include "app/core/widgets/mnemonics.h"

#include <gtest/gtest.h>

namespace {

wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// used holds letters already taken, in either case; assigned holds only the letters newly chosen,
// in upper case and in label order.
struct MnemonicCase {
    const char* name;
    std::vector<wxString> labels;
    wxString used;
    std::vector<wxString> expected;
    wxString assigned;
};

class MnemonicsTest : public testing::TestWithParam<MnemonicCase> {};

TEST_P(MnemonicsTest, AssignsTheFirstFreeLetterTryingWordStartsFirst) {
    const MnemonicCase& c = GetParam();
    // A copy, since AssignMnemonics rewrites the labels it is given.
    std::vector<wxString> labels = c.labels;
    EXPECT_EQ(AssignMnemonics(labels, c.used, false), c.assigned);
    EXPECT_EQ(labels, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, MnemonicsTest,
    testing::Values(
        MnemonicCase{"SecondLetterWhenTheFirstIsTaken", {"Open", "Options"}, "", {"&Open", "O&ptions"}, "OP"},
        MnemonicCase{"AcceleratorKept", {"Save\tCtrl+S"}, "", {"&Save\tCtrl+S"}, "S"},
        MnemonicCase{"AcceleratorLettersNeverChosen", {"S\tCtrl+X"}, "S", {"S\tCtrl+X"}, ""},
        MnemonicCase{"ExistingMnemonicTakesItsLetter", {"Cancel all", "&Close"}, "", {"Cancel &all", "&Close"}, "A"},
        MnemonicCase{"UsedLettersAreTaken", {"Open"}, "o", {"O&pen"}, "P"},
        MnemonicCase{"StartsOfAllWordsBeforeSecondLetters", {"Add", "Add Images"}, "", {"&Add", "Add &Images"}, "AI"},
        MnemonicCase{"LabelWithoutFreeLetterStays", {"Ab", "Ba", "ab"}, "", {"&Ab", "&Ba", "ab"}, "AB"},
        MnemonicCase{"LabelWithoutLettersStays", {"123", "..."}, "", {"123", "..."}, ""},
        MnemonicCase{"CaseOfTheCharacterKept", {"new batch"}, "", {"&new batch"}, "N"},
        MnemonicCase{"EmptyLabel", {""}, "", {""}, ""},
        MnemonicCase{"AccentedLettersAreSkipped", {U("Ändern")}, "", {U("Ä&ndern")}, "N"},
        MnemonicCase{"CyrillicLettersInUpperCase",
                     {U("Файл"), U("формат"), U("Вид")},
                     "",
                     {U("&Файл"), U("ф&ормат"), U("&Вид")},
                     U("ФОВ")}),
    [](const testing::TestParamInfo<MnemonicCase>& param) { return std::string(param.param.name); });

// With true as the last argument even the Latin label stays unmarked and nothing is returned.
TEST(MnemonicsTest, ComplexScriptsChangeNoLabel) {
    std::vector<wxString> labels = {wxString::FromUTF8("開く"), "Open"};
    const std::vector<wxString> before = labels;
    EXPECT_EQ(AssignMnemonics(labels, "", true), "");
    EXPECT_EQ(labels, before);
}

}  // namespace
