// The .NET numeric patterns: rounding on the 15 (7) significant-digit form,
// half away from zero; grouping; the general format's exponent switch.
#include "table/numfmt.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Holds an input and the exact text it must give, for the formatters that take a double. The float
// tests keep their own struct with a float member, because the shorter digit form must be tried on
// values already narrowed to 32 bits.
struct DoubleCase {
  double v;
  const char* text;
};

TEST(FormatN0, RoundsHalfAwayFromZeroAndGroups) {
  // The value is first brought to 15 significant digits and only then rounded to a whole number.
  // That is why the 18-digit case ends in 346,000: digits past the fifteenth become zeros.
  const DoubleCase cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {999999, "999,999"},
      {1234567, "1,234,567"},
      {150000, "150,000"},
      {0.5, "1"},
      {1.5, "2"},
      {2.5, "3"},  // not to even
      {-2.5, "-3"},
      {1234567.5, "1,234,568"},
      {0.4, "0"},
      {-0.4, "0"},  // a zero result has no sign
      {-0.0, "0"},
      {-1234, "-1,234"},
      {-5000, "-5,000"},
      // 0.49999999999999994 is 0.500000000000000 in 15 digits, so it rounds up.
      {0.49999999999999994, "1"},
      {999999999999999, "999,999,999,999,999"},  // the largest 15-digit whole number
      {-100000000000000, "-100,000,000,000,000"},
      {1e15, "1,000,000,000,000,000"},
      {123456789012345678.0, "123,456,789,012,346,000"},
  };
  // All rows share this line, so the value is printed to tell which one failed.
  for (const auto& c : cases) EXPECT_EQ(FormatN0(c.v), c.text) << c.v;
}

TEST(FormatCustom0Hash, TwoDecimalsTrailingZerosDropped) {
  // The 15-digit step decides the near-halves: 2.675 is stored slightly below itself, reads
  // 2.67500000000000 in 15 digits, and so gives 2.68. A carry may run through the whole number, as
  // 999.999 shows, and what rounds to zero loses its sign.
  const DoubleCase cases[] =
      {
          {1.5, "1.5"},    {2, "2"},        {1.234567, "1.23"}, {1.005, "1.01"},  // 1.00499999999999989...
                                                                                  // is 1.00500000000000 in 15
                                                                                  // digits
          {2.675, "2.68"}, {0.125, "0.13"}, {0.1 + 0.2, "0.3"}, {999.999, "1000"}, {0.001, "0"},
          {-0.001, "0"},   {0.005, "0.01"}, {0.05, "0.05"},     {-1.5, "-1.5"},    {-1.005, "-1.01"},
          {1000, "1000"},  // no grouping in this pattern
          {0, "0"},
      };
  for (const auto& c : cases) EXPECT_EQ(FormatCustom0Hash(c.v), c.text) << c.v;
}

TEST(FormatGeneralFloat, SevenDigitsAndExponentSwitch) {
  struct Case {
    float v;
    const char* text;
  };
  // Plain digits hold from 0.0001 up to 9999999; 1e7 and 1e-5 are the first rows on either side to
  // take an exponent, written with its sign and at least two digits. Rounding to seven digits
  // comes first, so 16777216 ends in 722.
  const Case cases[] = {
      {3.2f, "3.2"},
      {-4.f, "-4"},
      {0.f, "0"},
      {-0.f, "0"},
      {0.1f, "0.1"},
      {12.3f, "12.3"},
      {4.2f, "4.2"},
      {-12.35f, "-12.35"},
      {0.3f, "0.3"},
      {1.f / 3.f, "0.3333333"},
      {100.f, "100"},
      {1234567.f, "1234567"},
      {9999999.f, "9999999"},
      {1e7f, "1E+07"},
      {12345678.f, "1.234568E+07"},
      {16777216.f, "1.677722E+07"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {1.5e-5f, "1.5E-05"},
      {1e-5f, "1E-05"},
      {-2.5e-7f, "-2.5E-07"},
      {3.4028235e38f, "3.402823E+38"},
      {1.9999999f, "2"},  // 1.99999988 to 7 digits carries into the units
      {0.123456789f, "0.1234568"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneralFloat(c.v), c.text) << c.v;
}

// These values have no digits to round and come out as words; only infinity carries a sign.
TEST(FormatGeneralFloat, NonFinite) {
  EXPECT_EQ(FormatGeneralFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(FormatGeneralFloat(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(FormatGeneralFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(FormatGeneralDouble, FifteenDigits) {
  // The upper switch sits at 1e15 here, as 15 digits are kept: 123456789012345 stays plain, while
  // one digit more brings the exponent and rounds the tail from 3456 to 346.
  const DoubleCase cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2000, "2000"},
      {123456789012345, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456, "1.23456789012346E+15"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {-7.25, "-7.25"},
      {1e100, "1E+100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneralDouble(c.v), c.text) << c.v;
}

// A binary value exactly halfway between two 15-digit (7-digit) forms takes
// the one away from zero, not the even one.
TEST(DigitForm, ExactHalvesRoundAwayFromZero) {
  // Halves that binary holds exactly separate the two rules: rounding to even would give 000 at
  // the end, not 001.
  EXPECT_EQ(FormatN0(100000000000000.5), "100,000,000,000,001");
  EXPECT_EQ(FormatN0(-100000000000000.5), "-100,000,000,000,001");
  // Sixteen digits, so the half falls in the units place and the result moves up to the next ten.
  EXPECT_EQ(FormatN0(1000000000000005.0), "1,000,000,000,000,010");
  EXPECT_EQ(FormatGeneralDouble(1.000030517578125), "1.00003051757813");  // 1 + 2^-15
  EXPECT_EQ(FormatGeneralDouble(100000000000002.5), "100000000000003");
  // To even, this would stay at 1234566.
  EXPECT_EQ(FormatGeneralFloat(1234566.5f), "1234567");
  EXPECT_EQ(FormatGeneralFloat(1.0078125f), "1.007813");  // 1 + 2^-7
  // Just off the half: nearest as usual.
  EXPECT_EQ(FormatGeneralDouble(std::nextafter(1.000030517578125, 0.0)), "1.00003051757812");
}

TEST(FormatPlainWhole, ChipAmountsUngrouped) {
  // The same amounts would get commas from FormatN0; here the digits stay unbroken and the minus
  // sign is kept.
  const DoubleCase cases[] = {
      {2000, "2000"}, {150000, "150000"}, {0, "0"}, {1000000, "1000000"}, {-500, "-500"}};
  for (const auto& c : cases) EXPECT_EQ(FormatPlainWhole(c.v), c.text) << c.v;
}

}  // namespace
