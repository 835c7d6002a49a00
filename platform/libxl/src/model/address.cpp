#include "model/address.h"

#include <algorithm>

#include "model/limits.h"

namespace xl {

int parseColumnName(std::u32string_view letters) {
  if (letters.empty() || letters.size() > 3) return -1;
  int col = 0;
  for (char32_t c : letters) {
    if (c >= U'a' && c <= U'z') c -= 32;
    if (c < U'A' || c > U'Z') return -1;
    col = col * 26 + static_cast<int>(c - U'A' + 1);
  }
  col -= 1;
  return col < kMaxColsAnyKind ? col : -1;
}

std::u32string columnName(int col) {
  if (col < 0 || col >= kMaxColsAnyKind) return {};
  std::u32string out;
  for (int n = col + 1; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char32_t>(U'A' + (n - 1) % 26));
  return out;
}

bool parseAddress(std::u32string_view text, CellAddress& out) {
  std::size_t i = 0;
  CellAddress a;
  if (i < text.size() && text[i] == U'$') {
    a.colRelative = false;
    ++i;
  }
  const std::size_t lettersBegin = i;
  while (i < text.size() && ((text[i] >= U'A' && text[i] <= U'Z') || (text[i] >= U'a' && text[i] <= U'z'))) ++i;
  a.col = parseColumnName(text.substr(lettersBegin, i - lettersBegin));
  if (a.col < 0) return false;
  if (i < text.size() && text[i] == U'$') {
    a.rowRelative = false;
    ++i;
  }
  if (i >= text.size() || text[i] < U'1' || text[i] > U'9') return false;  // rows start at 1, no leading 0
  long long row = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < U'0' || text[i] > U'9') return false;
    row = row * 10 + (text[i] - U'0');
    if (row > kMaxRowsAnyKind) return false;
  }
  a.row = static_cast<int>(row - 1);
  out = a;
  return true;
}

std::u32string formatAddress(const CellAddress& a) {
  if (a.row < 0 || a.row >= kMaxRowsAnyKind) return {};
  std::u32string col = columnName(a.col);
  if (col.empty()) return {};
  std::u32string out;
  if (!a.colRelative) out.push_back(U'$');
  out += col;
  if (!a.rowRelative) out.push_back(U'$');
  for (char c : std::to_string(a.row + 1)) out.push_back(static_cast<char32_t>(c));
  return out;
}

namespace {

bool isLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::u32string rowText(int row) {
  std::u32string out;
  for (char c : std::to_string(row + 1)) out.push_back(static_cast<char32_t>(c));
  return out;
}

// One side of a range: a cell, a column ("$C") or a row ("$7").
enum class Part { Cell, Column, Row };
bool parsePart(std::u32string_view t, Part& kind, int& row, int& col, int maxRows) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == U'$') ++i;
  const std::size_t letters = i;
  while (i < t.size() && isLetter(t[i])) ++i;
  if (i == t.size() && i > letters) {
    col = parseColumnName(t.substr(letters));
    kind = Part::Column;
    return col >= 0;
  }
  if (i == letters) {
    // A row: digits only.
    if (i == t.size() || t[i] == U'0') return false;
    long long r = 0;
    for (; i < t.size(); ++i) {
      if (!isDigit(t[i])) return false;
      r = r * 10 + (t[i] - U'0');
      if (r > maxRows) return false;
    }
    row = static_cast<int>(r - 1);
    kind = Part::Row;
    return true;
  }
  CellAddress a;
  if (!parseAddress(t, a)) return false;
  row = a.row;
  col = a.col;
  kind = Part::Cell;
  return true;
}

}  // namespace

std::u32string formatRange(const Range& r, bool absolute, int maxRows, int maxCols, bool wholeLines) {
  if (!r.valid() || r.rowLast >= maxRows || r.colLast >= maxCols) return {};
  const std::u32string dollar = absolute ? U"$" : U"";
  if (wholeLines && r.rowFirst == 0 && r.rowLast == maxRows - 1)
    return dollar + columnName(r.colFirst) + U":" + dollar + columnName(r.colLast);
  if (wholeLines && r.colFirst == 0 && r.colLast == maxCols - 1)
    return dollar + rowText(r.rowFirst) + U":" + dollar + rowText(r.rowLast);
  std::u32string out = formatAddress({r.rowFirst, r.colFirst, !absolute, !absolute});
  if (r.rowFirst != r.rowLast || r.colFirst != r.colLast)
    out += U":" + formatAddress({r.rowLast, r.colLast, !absolute, !absolute});
  return out;
}

bool parseRange(std::u32string_view text, Range& out, int maxRows, int maxCols) {
  const std::size_t colon = text.find(U':');
  Part k1, k2;
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (colon == std::u32string_view::npos) {
    if (!parsePart(text, k1, r1, c1, maxRows) || k1 != Part::Cell) return false;
    r2 = r1, c2 = c1, k2 = k1;
  } else {
    if (!parsePart(text.substr(0, colon), k1, r1, c1, maxRows)) return false;
    if (!parsePart(text.substr(colon + 1), k2, r2, c2, maxRows)) return false;
    if (k1 != k2) return false;
  }
  if (k1 == Part::Column) r1 = 0, r2 = maxRows - 1;
  if (k1 == Part::Row) c1 = 0, c2 = maxCols - 1;
  if (r1 >= maxRows || r2 >= maxRows || c1 >= maxCols || c2 >= maxCols) return false;
  out = {std::min(r1, r2), std::max(r1, r2), std::min(c1, c2), std::max(c1, c2)};
  return true;
}

bool sheetNameNeedsQuotes(std::u32string_view name) {
  if (name.empty()) return true;
  if (!isLetter(name[0]) && name[0] != U'_' && name[0] < 0x80) return true;
  for (char32_t c : name)
    if (!isLetter(c) && !isDigit(c) && c != U'_' && c != U'.' && c < 0x80) return true;
  // Names that read as a cell ("A1") or an R1C1 reference ("R1C1", "R", "C").
  CellAddress a;
  if (parseAddress(name, a)) return true;
  std::size_t i = 0;
  auto upper = [](char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; };
  if (i < name.size() && upper(name[i]) == U'R') {
    ++i;
    while (i < name.size() && isDigit(name[i])) ++i;
  }
  if (i < name.size() && upper(name[i]) == U'C') {
    ++i;
    while (i < name.size() && isDigit(name[i])) ++i;
  }
  return i == name.size();
}

std::u32string quoteSheetName(std::u32string_view name) {
  if (!sheetNameNeedsQuotes(name)) return std::u32string(name);
  std::u32string out = U"'";
  for (char32_t c : name) {
    out.push_back(c);
    if (c == U'\'') out.push_back(U'\'');
  }
  out.push_back(U'\'');
  return out;
}

bool parseSheetRange(std::u32string_view text, std::u32string& sheet, Range& out, int maxRows, int maxCols) {
  std::u32string name;
  std::size_t i = 0;
  if (!text.empty() && text[0] == U'\'') {
    for (i = 1;; ++i) {
      if (i >= text.size()) return false;
      if (text[i] == U'\'') {
        if (i + 1 < text.size() && text[i + 1] == U'\'') {
          name.push_back(U'\'');
          ++i;
          continue;
        }
        ++i;
        break;
      }
      name.push_back(text[i]);
    }
    if (i >= text.size() || text[i] != U'!') return false;
  } else {
    i = text.find(U'!');
    if (i == std::u32string_view::npos || i == 0) return false;
    name.assign(text.substr(0, i));
  }
  Range r;
  if (!parseRange(text.substr(i + 1), r, maxRows, maxCols)) return false;
  sheet = std::move(name);
  out = r;
  return true;
}

std::u32string formatSheetRange(std::u32string_view sheet, const Range& r, bool absolute, int maxRows, int maxCols,
                                bool wholeLines) {
  std::u32string range = formatRange(r, absolute, maxRows, maxCols, wholeLines);
  if (range.empty()) return {};
  return quoteSheetName(sheet) + U"!" + range;
}

}  // namespace xl
