// The folder of real files made by other programs, found when the tests run: the ORVALE_TESTDATA environment
// variable when set, else shared/testdata beside the first folder above the test program that has one (the
// checkout sits beside shared/). A test whose files are missing skips, but fails when ORVALE_TESTDATA named the
// folder, as `make test` does whenever it finds the test data.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

// The named folder inside the test data; empty when there is no test data folder.
std::filesystem::path TestDataFolder(const char* name);
// Whether a test whose files are missing fails rather than skips.
bool MissingTestDataFails();

// Ends the test: a failure when the test data was given by ORVALE_TESTDATA, else a skip.
#define SKIP_OR_FAIL_WITHOUT_TEST_DATA(what)                      \
    do {                                                          \
        if (MissingTestDataFails())                               \
            FAIL() << "missing from ORVALE_TESTDATA: " << (what); \
        GTEST_SKIP() << "no test data: " << (what);               \
    } while (false)
