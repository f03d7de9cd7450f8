// The Options menu's Languages submenu: a radio item per language made from the foundation's model, the
// check mark kept by the model, and the items' commands handled on the application object.
#pragma once

class wxMenu;

// Builds the model once (ids reserved from the toolkit), routes the items' commands on the application
// object and returns a new submenu showing it, for the main window's menu bar, where the check mark is
// kept.
wxMenu* CreateLanguagesMenu();

// Drops the model and the routing (program exit, tests).
void DestroyLanguagesMenu();

// The toolkit's own texts (stock buttons, Undo and Redo) in the language of the interface, from the
// system's catalog of the toolkit when it is installed.
void LoadToolkitCatalog();
