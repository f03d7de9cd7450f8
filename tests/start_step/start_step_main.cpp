// Runs the start-up steps inside the real application object, started with the step's arguments and home
// (support/app_gui/real_app_start.h). Only ctest's step registrations run this program, each with the filter
// and ORVALE_PROCESS_STEP of its own step.
#include "support/app_gui/real_app_start.h"

int main(int argc, char** argv) { return RunTestsInRealApplication(argc, argv); }
