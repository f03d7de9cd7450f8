/*
 * Turns the toolkit's assertion failures into non-fatal test failures once
 * FailTestsOnToolkitAsserts is called.
 */
#include "assert_failure.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    // Reported at the assertion's own file and line, so the failure points into the toolkit
    // source.
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion \"" << condition.utf8_str() << "\" failed in "
                                                 << function.utf8_str() << ": " << message.utf8_str();
}

}  // namespace

void FailTestsOnToolkitAsserts() { wxSetAssertHandler(&FailOnAssert); }
