// A1-style cell addresses ("B7", "$AA$100").
#pragma once

#include <string>
#include <string_view>

#include "model/range.h"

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

// "A1", "A1:C3" (a single cell as one address), "$A$1:$C$3" when absolute.
// Whole columns or rows of a sheet with maxRows/maxCols lines read "A:C" and
// "1:3" when `wholeLines` is set. Empty for an invalid range.
std::u32string formatRange(const Range& r, bool absolute, int maxRows = 1048576, int maxCols = 16384,
                           bool wholeLines = false);

// Parses "A1", "A1:C3", "$A$1:$C$3", "A:C" and "1:3" (whole columns or rows
// span 0..maxRows-1 / 0..maxCols-1). Corners in either order are sorted.
bool parseRange(std::u32string_view text, Range& out, int maxRows = 1048576, int maxCols = 16384);

// Sheet names in references: quoted ('My Sheet', 'It''s') unless the name
// is letters, digits, '_' and '.' only, starts with a letter or '_', and
// does not read as a cell address or a number.
bool sheetNameNeedsQuotes(std::u32string_view name);
std::u32string quoteSheetName(std::u32string_view name);

// "Sheet1!$A$1:$B$2", "'My Sheet'!A:A": the sheet name (unquoted) and the range.
bool parseSheetRange(std::u32string_view text, std::u32string& sheet, Range& out, int maxRows = 1048576,
                     int maxCols = 16384);
std::u32string formatSheetRange(std::u32string_view sheet, const Range& r, bool absolute, int maxRows = 1048576,
                                int maxCols = 16384, bool wholeLines = false);

}  // namespace xl
