#include "app/core/main_window/plain_key_shortcut.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "app/core/main_window/command_ids.h"

namespace {

// M chooses the selection tool wherever it is not typed as text; with a modifier it is another key, and the
// keys of the other shortcuts (Ctrl+S, F5) stay the menus' own.
TEST(PlainKeyShortcutTest, MIsEditSelectWhereverItIsNoTypedText) {
    const struct {
        int keyCode;
        int modifiers;
        bool focusTypesKey;
        int command;  // 0: none, the key goes on to the focused control
    } cases[] = {
        {'M', wxMOD_NONE, false, kCmdSelect}, {'m', wxMOD_NONE, false, kCmdSelect}, {'M', wxMOD_NONE, true, 0},
        {'M', wxMOD_SHIFT, false, 0},         {'M', wxMOD_CONTROL, false, 0},       {'M', wxMOD_ALT, false, 0},
        {'S', wxMOD_NONE, false, 0},          {'S', wxMOD_CONTROL, false, 0},       {'Z', wxMOD_NONE, false, 0},
        {WXK_F5, wxMOD_NONE, false, 0},       {WXK_SPACE, wxMOD_NONE, false, 0},    {WXK_NONE, wxMOD_NONE, false, 0},
    };
    for (const auto& c : cases) {
        const MainCommandRow* row = FindPlainKeyCommand(c.keyCode, c.modifiers, c.focusTypesKey);
        EXPECT_EQ(row ? row->id : 0, c.command)
            << "key " << c.keyCode << ", modifiers " << c.modifiers << (c.focusTypesKey ? ", in a text field" : "");
    }
}

}  // namespace
