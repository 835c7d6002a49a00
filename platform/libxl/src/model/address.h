// A1-style cell addresses ("B7", "$AA$100").
#pragma once

#include <string>
#include <string_view>

namespace xl {

struct CellAddress {
  int row = 0;
  int col = 0;
  bool rowRelative = true;  // no '$' before the row
  bool colRelative = true;  // no '$' before the column
};

// Parses "A1", "$A1", "A$1", "$A$1" (letters in either case). Rows and
// columns must fit the largest sheet (1,048,576 x 16,384). Returns false for
// anything else, leaving `out` untouched.
bool parseAddress(std::u32string_view text, CellAddress& out);

// "A".."XFD" for 0..16383; empty for a column out of range.
std::u32string columnName(int col);
// Parses column letters; -1 when they are not a column.
int parseColumnName(std::u32string_view letters);

// Formats the address; empty when row or column is negative or too large.
std::u32string formatAddress(const CellAddress& a);

}  // namespace xl
