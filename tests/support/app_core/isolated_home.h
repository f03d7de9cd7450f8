// Test programs of the application run with a fresh, temporary home and configuration folder, so that no
// test reads or writes the user's own preference files.
#pragma once

// Points HOME and XDG_CONFIG_HOME at a new folder under the temporary folder; false when it cannot be made.
bool IsolateUserFolders();
