// Tool tips under modal dialogs. GTK shows a control's tip in a window of its own above every other window,
// and hides it only on the next key press, click or move of the pointer over the windows it belongs to: a
// dialog that opens while a tip shows (a command's key or the end of a batch run, the pointer resting on a
// field) would have the tip over it until the dialog closed.
#pragma once

// Hides every tool tip the program shows; each shows again when the pointer next rests on its control.
void HideShownToolTips();

// From now on every modal dialog hides the shown tool tips as it opens. Once is enough for the program.
void HideToolTipsBeforeModalDialogs();
