// Runs the real application object under Xvfb, started as a user starts it (no arguments, a fresh home),
// and then the main-window tests against its window (support/app_gui/real_app_start.h).
#include "support/app_gui/real_app_start.h"

int main(int argc, char** argv) { return RunTestsInRealApplication(argc, argv); }
