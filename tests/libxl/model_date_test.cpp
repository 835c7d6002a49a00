/*
 * Exercises xl::packDate and xl::unpackDate, which turn calendar fields into spreadsheet serial
 * numbers and back, in the 1900 and the 1904 date system. A table of known pairs drives both
 * directions; further tests cover fields past their range, rounding, refusals and a long sweep of
 * round trips. Both functions report success by their result and deliver through an out-parameter,
 * so a successful call is asserted before its output is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/date.h"

namespace {

using xl::DateParts;

struct KnownDate {
  bool date1904;
  DateParts parts;
  double serial;
};

constexpr double kMs = 1.0 / 86400000.0;

// The 1904 serials lie 1462 below the 1900 ones: 1 January 2000 is 36526 in one system and 35064
// in the other.
const KnownDate kKnown[] = {
    {false, {1900, 1, 0, 0, 0, 0, 0}, 0},
    {false, {1900, 1, 1, 0, 0, 0, 0}, 1},
    {false, {1900, 2, 28, 0, 0, 0, 0}, 59},
    {false, {1900, 2, 29, 0, 0, 0, 0}, 60},  // the day that never was
    {false, {1900, 3, 1, 0, 0, 0, 0}, 61},
    {false, {1904, 1, 1, 0, 0, 0, 0}, 1462},
    {false, {2000, 1, 1, 0, 0, 0, 0}, 36526},
    {false, {2000, 1, 1, 12, 0, 0, 0}, 36526.5},
    {false, {2000, 1, 1, 6, 0, 0, 0}, 36526.25},
    {false, {2000, 1, 1, 0, 0, 0, 500}, 36526 + 500 * kMs},
    {false, {2000, 1, 1, 23, 59, 59, 999}, 36526 + 86399999 * kMs},
    {false, {2024, 2, 29, 18, 30, 15, 250}, 45351 + (66615250) * kMs},
    {false, {9999, 12, 31, 0, 0, 0, 0}, 2958465},
    {true, {1904, 1, 1, 0, 0, 0, 0}, 0},
    {true, {1904, 1, 2, 0, 0, 0, 0}, 1},
    {true, {2000, 1, 1, 0, 0, 0, 0}, 35064},
    {true, {2000, 1, 1, 18, 0, 0, 0}, 35064.75},
    {true, {2024, 2, 29, 0, 0, 1, 1}, 43889 + 1001 * kMs},
};

TEST(Date, KnownSerialsPackAndUnpack) {
  for (const auto& k : kKnown) {
    SCOPED_TRACE(testing::Message() << k.parts.year << "-" << k.parts.month << "-" << k.parts.day
                                    << (k.date1904 ? " (1904)" : " (1900)"));
    double serial = -1;
    ASSERT_TRUE(xl::packDate(k.date1904, k.parts, serial));
    // 1e-9 of a day is about 0.09 ms, so an error of a single millisecond still fails.
    EXPECT_NEAR(serial, k.serial, 1e-9);
    DateParts back;
    // Unpacks the table's serial, not the one just packed, so that matching errors in both
    // directions cannot cancel out.
    ASSERT_TRUE(xl::unpackDate(k.date1904, k.serial, back));
    EXPECT_EQ(back.year, k.parts.year);
    EXPECT_EQ(back.month, k.parts.month);
    EXPECT_EQ(back.day, k.parts.day);
    EXPECT_EQ(back.hour, k.parts.hour);
    EXPECT_EQ(back.minute, k.parts.minute);
    EXPECT_EQ(back.second, k.parts.second);
    EXPECT_EQ(back.msec, k.parts.msec);
  }
}

TEST(Date, OverflowingFieldsRollOverAsSpreadsheetsDo) {
  double a = 0, b = 0;
  ASSERT_TRUE(xl::packDate(false, {2000, 13, 1, 0, 0, 0, 0}, a));
  ASSERT_TRUE(xl::packDate(false, {2001, 1, 1, 0, 0, 0, 0}, b));
  EXPECT_EQ(a, b);
  // Day 0 is the day before the first: 0 March 2000 is 29 February.
  ASSERT_TRUE(xl::packDate(false, {2000, 3, 0, 0, 0, 0, 0}, a));
  ASSERT_TRUE(xl::packDate(false, {2000, 2, 29, 0, 0, 0, 0}, b));
  EXPECT_EQ(a, b);
  ASSERT_TRUE(xl::packDate(false, {2000, 1, 1, 25, 0, 0, 0}, a));
  EXPECT_DOUBLE_EQ(a, 36527 + 1.0 / 24);
}

TEST(Date, MillisecondsRoundToTheNearestAndCarry) {
  DateParts p;
  ASSERT_TRUE(xl::unpackDate(false, 36526 + 0.4 * kMs, p));
  EXPECT_EQ(p.msec, 0);
  // Rounding up yields 86400000 ms, a whole day, which must carry into day 2 and not show as hour
  // 24.
  ASSERT_TRUE(xl::unpackDate(false, 36526 + 86399999.6 * kMs, p));
  EXPECT_EQ(p.day, 2);
  EXPECT_EQ(p.hour, 0);
  EXPECT_EQ(p.msec, 0);
}

TEST(Date, RefusesWhatNoSystemCanHold) {
  DateParts p;
  p.year = 77;
  EXPECT_FALSE(xl::unpackDate(false, -1, p));
  EXPECT_FALSE(xl::unpackDate(true, -0.5, p));
  EXPECT_FALSE(xl::unpackDate(false, 1e12, p));
  EXPECT_FALSE(xl::unpackDate(false, std::nan(""), p));
  EXPECT_FALSE(xl::unpackDate(false, INFINITY, p));
  EXPECT_EQ(p.year, 77);  // untouched on failure
  double s = 0;
  EXPECT_FALSE(xl::packDate(false, {1899, 12, 30, 0, 0, 0, 0}, s));
  EXPECT_FALSE(xl::packDate(true, {1903, 12, 31, 0, 0, 0, 0}, s));
  EXPECT_FALSE(xl::packDate(false, {10000, 1, 1, 0, 0, 0, 0}, s));
  // Even in minutes, this many hours exceeds a 32-bit int; a wrapped sum could look like a valid
  // date.
  EXPECT_FALSE(xl::packDate(false, {2000, 1, 1, -2147483647, -2147483647, 0, 0}, s));
}

TEST(Date, EveryDayOfFourCenturiesRoundTrips) {
  // 146097 days are 400 Gregorian years, and 1462 is the distance between the systems. The step of
  // 7 takes one serial in seven.
  for (int serial = 1; serial < 146097 + 1462; serial += 7) {
    for (bool d1904 : {false, true}) {
      DateParts p;
      ASSERT_TRUE(xl::unpackDate(d1904, serial + 0.75, p));
      double back = 0;
      ASSERT_TRUE(xl::packDate(d1904, p, back));
      // The fraction 0.75 (18:00) is exact in binary, so no wider tolerance is needed.
      ASSERT_DOUBLE_EQ(back, serial + 0.75) << serial;
    }
  }
}

}  // namespace
