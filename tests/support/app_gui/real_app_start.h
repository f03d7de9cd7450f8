// Runs a test program inside the real application object, started as a user starts the program: the
// toolkit and OrvaleApp come up in this process with the program's arguments, then the tests run against
// its window. ORVALE_TEST_HOME names a home that the processes of a restart share (else a fresh temporary
// one is made) and ORVALE_TEST_ARGS the program's arguments, separated by blanks. Questions go to a prompt
// with nothing scripted and modal dialogs to a guard, so that one a test did not expect fails it instead of
// waiting for a user. ORVALE_TEST_AWAIT_WINDOW_MANAGER has the toolkit start only once a window manager started
// beside the program runs.
#pragma once

// Returns the program's exit status: the tests' result, or 1 when the application could not start.
int RunTestsInRealApplication(int argc, char** argv);
