/*
 * Tests two pieces of application framework: AddMnemonics, which gives access letters to a
 * dialog's controls, and the Toolbar check item that the GUI test app appends to a menu, which
 * shows the stored toolbar mode and stores a new mode when toggled.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "app/ui/widgets/dialog_utilities.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/gui_test_app.h"

namespace {

TEST(AddMnemonicsTest, GivesLettersToTheControlsButNotToOkAndCancel) {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Mnemonics");
    auto* box = new wxStaticBox(dialog, wxID_ANY, "Output");
    auto* open = new wxButton(box, wxID_ANY, "Open");
    auto* options = new wxCheckBox(dialog, wxID_ANY, "Options");
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    auto* cancel = new wxButton(dialog, wxID_CANCEL, "Cancel");

    // The result is the taken letter followed by the new ones in collection order: Open takes O,
    // Output then takes U because O is gone, and Options takes P for the same reason. OK and
    // Cancel get none.
    EXPECT_EQ(AddMnemonics(dialog, "X"), "XOUP");
    // Children before their parent: the box's button is collected first.
    EXPECT_EQ(open->GetLabel(), "&Open");
    EXPECT_EQ(options->GetLabel(), "O&ptions");
    EXPECT_EQ(box->GetLabel(), "O&utput");
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(cancel->GetLabel(), "Cancel");
    dialog->Destroy();
}

TEST(ToolbarMenuTest, TheItemFollowsTheStoredModeAndItsToggleIsStored) {
    auto& app = static_cast<GuiTestApp&>(wxGetApp());
    wxMenu view;
    const long flags = app.BuildToolbarMenu(view);
    // The Toolbar item is appended last, so it is found by the menu's final position.
    wxMenuItem* item = view.FindItemByPosition(view.GetMenuItemCount() - 1);
    EXPECT_EQ(item->GetItemLabelText(), "Toolbar");
    EXPECT_EQ(item->IsChecked(), flags != 0);

    // The event carries the item's new state in its int, as a click that unchecks the item would.
    wxCommandEvent off(wxEVT_MENU, item->GetId());
    off.SetInt(0);
    app.ProcessEvent(off);
    EXPECT_EQ(app.lastToolbarMode, 0);

    wxMenu again;
    // After the stored mode was switched off, a rebuilt menu reports no flags and leaves its item
    // unchecked.
    EXPECT_EQ(app.BuildToolbarMenu(again), 0);
    wxMenuItem* second = again.FindItemByPosition(again.GetMenuItemCount() - 1);
    EXPECT_FALSE(second->IsChecked());

    wxCommandEvent on(wxEVT_MENU, second->GetId());
    on.SetInt(1);
    app.ProcessEvent(on);
    EXPECT_EQ(app.lastToolbarMode, 0x40);  // switched on again: pictures with labels below
}

}  // namespace
