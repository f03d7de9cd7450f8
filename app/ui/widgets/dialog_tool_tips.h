// Tool tips under modal dialogs. GTK shows a control's tip in a window of its own above every other window,
// and shows it again a moment after it was hidden while the pointer still rests on the control: a dialog that
// opens while the pointer rests on a field (a command's key, the end of a batch run) would have the field's
// tip over it until it closed.
#pragma once

// From now on no control shows a tip while a modal dialog shows, and each has its own back when the last one
// has closed. Once is enough for the program.
void SuspendToolTipsDuringModalDialogs();
