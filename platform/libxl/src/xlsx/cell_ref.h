// Cell references as SpreadsheetML writes them: "B7", "A1:C3", "A1 B2:C4".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/range.h"

namespace xl::xlsx {

// Writes the column letters of col (0-based) at out; returns the end.
char* writeColumn(char* out, int col);
// Writes "B7" for (6, 1) at out (at least 12 bytes); returns the end.
char* writeCellRef(char* out, int row, int col);
std::string cellRef(int row, int col, bool absolute = false);
// "A1" for a single cell, "A1:C3" otherwise.
std::string rangeRef(const Range& r, bool absolute = false);

// Parses "B7" or "$B$7" (0-based result). False for anything else or beyond
// the largest sheet.
bool parseCellRef(std::string_view s, int& row, int& col);
// "A1:C3", "A1", whole columns "A:B" and rows "1:3" (filled to the sheet's
// edges with maxRow/maxCol, both exclusive bounds).
bool parseRangeRef(std::string_view s, Range& r, int maxRow = 1048576, int maxCol = 16384);
// Space-separated list of ranges.
bool parseSqref(std::string_view s, std::vector<Range>& out);
std::string sqrefOf(const std::vector<Range>& ranges);

// Sheet name as a formula prefix: Sheet1 or 'My sheet' (quotes doubled).
std::string quoteSheetName(std::string_view name);
// Splits "Sheet1!$A$1:$B$2" / "'My ''s'!A1" into sheet and reference.
bool splitSheetRef(std::string_view s, std::string& sheet, std::string_view& ref);

}  // namespace xl::xlsx
