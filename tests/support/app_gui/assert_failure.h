// A failed toolkit assertion fails the running test instead of opening a dialog that waits for a user.
#pragma once

void FailTestsOnToolkitAsserts();
