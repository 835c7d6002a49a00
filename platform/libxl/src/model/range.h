// Cell ranges and how they move when rows or columns are inserted or removed.
#pragma once

#include <cstdint>

namespace xl {

// Both ends included, in the library's order: rows first, then columns.
struct Range {
  int rowFirst = 0;
  int rowLast = 0;
  int colFirst = 0;
  int colLast = 0;

  bool contains(int row, int col) const {
    return row >= rowFirst && row <= rowLast && col >= colFirst && col <= colLast;
  }
  bool intersects(const Range& o) const {
    return rowFirst <= o.rowLast && o.rowFirst <= rowLast && colFirst <= o.colLast && o.colFirst <= colLast;
  }
  bool valid() const { return rowFirst >= 0 && colFirst >= 0 && rowFirst <= rowLast && colFirst <= colLast; }
  bool operator==(const Range&) const = default;
};

// A span of rows or of columns, both ends included.
struct Span {
  int first = 0;
  int last = 0;
  bool operator==(const Span&) const = default;
};

enum class Axis { Rows, Cols };

// An insertion (count > 0 lines before `at`) or a removal (count < 0: the
// -count lines starting at `at`) along one axis of a sheet with `limit` lines.
struct Shift {
  Axis axis;
  int at;
  int count;
  int limit;

  bool inserting() const { return count > 0; }
  int removedLast() const { return at - count - 1; }  // removals only
};

// Moves one line index. Returns false when the line was removed or pushed
// past the end of the sheet.
bool shiftLine(int& line, const Shift& s);

// Moves and resizes a span: lines inserted inside it widen it, removed lines
// narrow it. Returns false when nothing of it is left.
bool shiftSpan(int& first, int& last, const Shift& s);

// Applies the shift to the range's rows or columns, whichever the axis names.
bool shiftRange(Range& r, const Shift& s);

}  // namespace xl
