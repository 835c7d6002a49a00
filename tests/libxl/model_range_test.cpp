#include <gtest/gtest.h>

#include "model/range.h"

namespace {

using xl::Axis;
using xl::Shift;

TEST(Range, SpansMoveGrowAndShrink) {
  struct Case {
    int first, last;  // the span
    int at, count;    // insertion (count > 0) or removal (count < 0)
    bool kept;
    int newFirst, newLast;
  } cases[] = {
      {5, 9, 0, 2, true, 7, 11},     // insertion above: moves
      {5, 9, 5, 2, true, 7, 11},     // insertion at the first line: moves
      {5, 9, 6, 2, true, 5, 11},     // insertion inside: grows
      {5, 9, 9, 2, true, 5, 11},     // insertion at the last line: grows
      {5, 9, 10, 2, true, 5, 9},     // insertion below: untouched
      {5, 9, 0, -2, true, 3, 7},     // removal above: moves up
      {5, 9, 4, -2, true, 4, 7},     // removal crossing the first line
      {5, 9, 6, -2, true, 5, 7},     // removal inside: shrinks
      {5, 9, 8, -5, true, 5, 7},     // removal crossing the last line
      {5, 9, 5, -5, false, 0, 0},    // removal of exactly the span
      {5, 9, 2, -20, false, 0, 0},   // removal around it
      {5, 9, 10, -3, true, 5, 9},    // removal below
      {95, 99, 0, 3, true, 98, 99},  // pushed against the end: clamped
      {98, 99, 0, 5, false, 0, 0},   // pushed off the end
  };
  for (const auto& k : cases) {
    int f = k.first, l = k.last;
    const Shift s{Axis::Rows, k.at, k.count, 100};
    EXPECT_EQ(xl::shiftSpan(f, l, s), k.kept) << k.first << ".." << k.last << " at " << k.at << " by " << k.count;
    if (k.kept) {
      EXPECT_EQ(f, k.newFirst) << k.first << ".." << k.last << " at " << k.at << " by " << k.count;
      EXPECT_EQ(l, k.newLast) << k.first << ".." << k.last << " at " << k.at << " by " << k.count;
    }
  }
}

TEST(Range, LinesAndAxes) {
  int line = 7;
  EXPECT_TRUE(xl::shiftLine(line, {Axis::Cols, 7, 1, 16384}));
  EXPECT_EQ(line, 8);
  EXPECT_FALSE(xl::shiftLine(line, {Axis::Cols, 8, -1, 16384}));
  line = 16383;
  EXPECT_FALSE(xl::shiftLine(line, {Axis::Cols, 0, 1, 16384}));
  xl::Range r{1, 2, 3, 4};
  EXPECT_TRUE(xl::shiftRange(r, {Axis::Cols, 0, 10, 16384}));
  EXPECT_EQ(r, (xl::Range{1, 2, 13, 14}));
  EXPECT_TRUE(xl::shiftRange(r, {Axis::Rows, 0, -1, 100}));
  EXPECT_EQ(r, (xl::Range{0, 1, 13, 14}));
}

}  // namespace
