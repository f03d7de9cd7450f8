// The process-wide Corvane tables for the length of a test, with gradients drawn from a fixed sequence so
// that runs with artificial detail repeat exactly.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "engine/corvane/corvane_params.h"
#include "engine/corvane/corvane_shared_tables.h"

class CorvaneTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateCorvaneTables(FixedDraws())); }
    void TearDown() override { DestroyCorvaneTables(); }

    static CorvaneRandomSource FixedDraws() {
        return [generator = std::minstd_rand(12345)]() mutable { return static_cast<int>(generator() & 0x7FFFFFFF); };
    }
};
