/*
 * Checks FormatNumber's digit rules: minimum integer digits, minimum and maximum fraction digits,
 * rounding, the sign of values that round to zero, non-finite values and clamped digit counts.
 * Most cases come from one table. It also checks FormatByteSize's unit steps and
 * EstimateImageBytes's rounding and saturation. One test switches to a German locale to show that
 * the decimal separator stays a point.
 */
#include "foundation/units/number_format.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/units/german_numeric_locale.h"

namespace {

// Holds the value, the three digit counts in FormatNumber's argument order, and the exact text.
// Rows such as {1.5, -3, -1, -2} show that negative counts act as zero, and {1.5, 0, 5, 1} that
// the maximum wins over a larger minimum.
struct FormatCase {
    double value;
    int minIntDigits, minFracDigits, maxFracDigits;
    const char* expected;
};

// The worked examples, then the edges: rounding, "-0", huge and non-finite values, odd digit counts.
const FormatCase kFormatCases[] = {
    {2.5, 0, 0, 2, "2.5"},
    {3.0, 0, 0, 2, "3"},
    {0.005, 0, 0, 2, "0.01"},
    {-0.0000000000001, 0, 0, 2, "0"},
    {7, 3, 0, 2, "007"},
    {1.5, 0, 2, 4, "1.50"},
    {-1.5, 2, 0, 1, "-01.5"},
    {1.0, 0, 0, 4, "1"},
    {0.33333334, 0, 0, 4, "0.3333"},
    {0.125, 0, 0, 2, "0.13"},
    {-0.125, 0, 0, 2, "-0.13"},
    {2.675, 0, 0, 2, "2.68"},
    {1234567.891, 0, 0, 0, "1234568"},
    {0, 0, 0, 2, "0"},
    {0, 0, 2, 2, "0.00"},
    {0, 3, 1, 2, "000.0"},
    {-0.0, 0, 0, 2, "0"},
    {-0.001, 0, 0, 2, "0"},
    {-0.001, 0, 2, 2, "0.00"},
    {-0.004, 2, 0, 2, "00"},
    {-0.006, 0, 0, 2, "-0.01"},
    {-12.5, 0, 0, 0, "-13"},
    {99.999, 0, 0, 2, "100"},
    {1e15, 0, 0, 2, "1000000000000000"},
    {1.5, -3, -1, -2, "2"},
    {1.5, 0, 5, 1, "1.5"},
    {std::numeric_limits<double>::quiet_NaN(), 0, 0, 2, "0"},
    {std::numeric_limits<double>::infinity(), 3, 0, 2, "inf"},
    {-std::numeric_limits<double>::infinity(), 0, 0, 2, "-inf"},
};

// The failure message repeats the whole call, so a broken row can be found in the table.
TEST(FormatNumberTest, Table) {
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(FormatNumber(c.value, c.minIntDigits, c.minFracDigits, c.maxFracDigits), c.expected)
            << "FormatNumber(" << c.value << ", " << c.minIntDigits << ", " << c.minFracDigits << ", "
            << c.maxFracDigits << ")";
}

TEST(FormatNumberTest, AnyValueIsServedWhole) {
    // 1e300 prints all 301 integer digits and must match printf's %.0f exactly.
    const wxString huge = FormatNumber(1e300, 0, 0, 2);
    EXPECT_EQ(huge.length(), 301u);
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.0f", 1e300);  // the C locale is in force here
    EXPECT_EQ(huge, expected);
    const wxString negative = FormatNumber(-std::numeric_limits<double>::max(), 0, 30, 30);
    // One sign, 309 integer digits, the point and 30 fraction digits.
    EXPECT_EQ(negative.length(), 1u + 309u + 1u + 30u);
    EXPECT_TRUE(negative.StartsWith("-17976931348623157"));
    // A minimum of 1000 integer digits is cut to 330 characters, and 1000 fraction digits to 30
    // after "0.".
    EXPECT_EQ(FormatNumber(1.0, 1000, 0, 0).length(), 330u) << "digit counts are clamped";
    EXPECT_EQ(FormatNumber(0.5, 0, 1000, 1000).length(), 2u + 30u);
    // denorm_min rounds to zero even at 30 digits and shows as a plain "0".
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::denorm_min(), 0, 0, 30), "0");
}

TEST(FormatNumberTest, NoValueShowsMinusZero) {
    // Every value here rounds to zero at 0 to 2 digits, so none may keep a minus sign.
    for (double value : {-1e-13, -1e-9, -0.0049, -0.0, -1e-300})
        for (int digits = 0; digits <= 2; ++digits)
            EXPECT_FALSE(FormatNumber(value, 0, digits, digits).StartsWith("-")) << value << " " << digits;
}

TEST(FormatNumberTest, UsesAPointUnderAGermanLocale) {
    // The object's destructor restores the previous locale when the test returns, whether it skips
    // or runs.
    GermanNumericLocale german;
    if (!german.IsActive())
        SKIP_OR_FAIL_WITHOUT_LOCALE("German");
    // The German locale uses a decimal comma, yet FormatNumber and FormatByteSize must both still
    // write a point.
    EXPECT_EQ(FormatNumber(2.5, 0, 0, 2), "2.5");
    EXPECT_EQ(FormatNumber(-1.5, 2, 0, 1), "-01.5");
    EXPECT_EQ(FormatNumber(1234.5678, 0, 0, 4), "1234.5678");
    EXPECT_EQ(FormatByteSize(1536), "1.5 KB");
}

TEST(FormatByteSizeTest, Table) {
    const struct {
        std::int64_t count;
        const char* expected;
    } cases[] = {
        {0, "0 bytes"},
        {100, "100 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024 KB"},
        {1048576, "1 MB"},
        {3 * 1048576 + 1048576 / 4, "3.25 MB"},
        {1073741824, "1 GB"},
        {1099511627776, "1 TB"},
        {1099511627776 * 2048, "2048 TB"},
        {INT64_MAX, "8388608 TB"},
        {-5, "-5 bytes"},
        {INT64_MIN, "-9223372036854775808 bytes"},
    };
    // 1048575 bytes is 1023.999 KB, which rounds to "1024 KB" without moving on to MB. TB is the
    // last unit, so INT64_MAX gives 8388608 TB, and negative counts stay in bytes.
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.count), c.expected) << c.count;
}

TEST(EstimateImageBytesTest, Table) {
    // Results round to the nearest byte. A zero dimension or a zero third argument gives 0, and a
    // product too large for 64 bits saturates at UINT64_MAX.
    EXPECT_EQ(EstimateImageBytes(3, 3, 7), 1u);  // 9 bits: 1.125 bytes + 0.5, truncated
    EXPECT_EQ(EstimateImageBytes(1000, 1000, 27), 8000000u);
    EXPECT_EQ(EstimateImageBytes(1, 1, 20), 3u);
    EXPECT_EQ(EstimateImageBytes(3, 1, 3), 1u);  // 6 bits round up to one byte
    EXPECT_EQ(EstimateImageBytes(0, 100, 22), 0u);
    EXPECT_EQ(EstimateImageBytes(100, 100, 0), 0u);
    EXPECT_EQ(EstimateImageBytes(100000, 100000, 27), 80000000000u);
    EXPECT_EQ(EstimateImageBytes(UINT32_MAX, UINT32_MAX, 28), UINT64_MAX);  // saturates
}

}  // namespace
