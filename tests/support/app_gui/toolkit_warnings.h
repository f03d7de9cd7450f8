// GLib and Gtk warnings and criticals caught where they are written: a test that causes one fails, with the
// text shown, instead of a line on the standard error stream that nobody reads.
#pragma once

#include <string>
#include <vector>

// Installs the catcher for the whole program, before the toolkit starts (GLib takes one writer per
// process; a second call changes nothing). Every message still reaches the standard error stream. False
// when GLib is not there.
bool CatchToolkitWarnings();
// The warnings, criticals and errors written since the last call, each as "domain: message".
std::vector<std::string> TakeToolkitWarnings();
