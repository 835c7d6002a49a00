/*
 * Converts between zero-based row and column indexes and the one-based text used in spreadsheet
 * formulas, in both directions. Writing builds up from column letters to cells, ranges and
 * space-separated lists. Parsing mirrors this: two helpers each consume a prefix of a string_view,
 * and their callers accept the text only if nothing is left over. Sheet-name quoting and splitting
 * sit on top, with quoting using the cell parser to spot ambiguous names.
 */
#include "xlsx/cell_ref.h"

#include <algorithm>

namespace xl::xlsx {

char* writeColumn(char* out, int col) {
  char tmp[4];
  int n = 0;
  // Letters form a base-26 number with no zero digit, hence the shift to one-based and the col - 1
  // in each step. Column 27 becomes 28: remainder 1 gives 'B', then 1 gives 'A', and reversing
  // yields "AB".
  ++col;
  while (col > 0 && n < 4) {
    int rem = (col - 1) % 26;
    tmp[n++] = char('A' + rem);
    col = (col - 1) / 26;
  }
  while (n > 0) *out++ = tmp[--n];
  return out;
}

char* writeCellRef(char* out, int row, int col) {
  out = writeColumn(out, col);
  // Adding one as unsigned avoids signed overflow at the largest int.
  unsigned v = unsigned(row) + 1;
  char digits[12];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  while (n > 0) *out++ = digits[--n];
  return out;
}

std::string cellRef(int row, int col, bool absolute) {
  char buf[16];
  if (!absolute) return std::string(buf, writeCellRef(buf, row, col));
  std::string s = "$";
  s.append(buf, writeColumn(buf, col));
  s += '$';
  s += std::to_string(row + 1);
  return s;
}

std::string rangeRef(const Range& r, bool absolute) {
  std::string s = cellRef(r.rowFirst, r.colFirst, absolute);
  if (r.rowFirst != r.rowLast || r.colFirst != r.colLast) {
    s += ':';
    s += cellRef(r.rowLast, r.colLast, absolute);
  }
  return s;
}

namespace {

// Parses optional '$', letters; returns -1 when none.
int parseColumnPart(std::string_view& s) {
  if (!s.empty() && s.front() == '$') s.remove_prefix(1);
  int col = 0, n = 0;
  while (!s.empty() && n < 4) {
    char c = s.front();
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + (c - 'A' + 1);
    s.remove_prefix(1);
    ++n;
  }
  // Reaching four letters means the column is too long. "XFD" gives 24*676 + 6*26 + 4 = 16384, the
  // last one accepted, returned as 16383.
  if (n == 0 || n == 4 || col > 16384) return -1;
  return col - 1;
}

int parseRowPart(std::string_view& s) {
  if (!s.empty() && s.front() == '$') s.remove_prefix(1);
  long long row = 0;
  int n = 0;
  // The eight-digit cap bounds the value; a ninth digit stays in s, so callers that require an
  // empty remainder reject it.
  while (!s.empty() && s.front() >= '0' && s.front() <= '9' && n < 8) {
    row = row * 10 + (s.front() - '0');
    s.remove_prefix(1);
    ++n;
  }
  if (n == 0 || row < 1 || row > 1048576) return -1;
  return int(row - 1);
}

}  // namespace

// Both parts are parsed before row and col are assigned, so a failed call leaves them untouched.
bool parseCellRef(std::string_view s, int& row, int& col) {
  int c = parseColumnPart(s);
  if (c < 0) return false;
  int r = parseRowPart(s);
  if (r < 0 || !s.empty()) return false;
  row = r;
  col = c;
  return true;
}

bool parseRangeRef(std::string_view s, Range& r, int maxRow, int maxCol) {
  auto colon = s.find(':');
  // Without a colon both ends are the same text, so "B7" becomes a one-cell range.
  std::string_view a = s.substr(0, colon), b = colon == std::string_view::npos ? s : s.substr(colon + 1);
  int r1, c1, r2, c2;
  if (parseCellRef(a, r1, c1) && parseCellRef(b, r2, c2)) {
    // Corners may come in any order: "C3:A1" is stored as rows 0 to 2 and columns 0 to 2.
    r = Range{std::min(r1, r2), std::max(r1, r2), std::min(c1, c2), std::max(c1, c2)};
    return true;
  }
  // A lone "A" or "3" is refused; whole columns and rows need both ends.
  if (colon == std::string_view::npos) return false;
  // The part parsers consume their argument, so each attempt works on fresh copies of a and b.
  std::string_view a2 = a, b2 = b;
  int ca = parseColumnPart(a2), cb = parseColumnPart(b2);
  if (ca >= 0 && cb >= 0 && a2.empty() && b2.empty()) {
    r = Range{0, maxRow - 1, std::min(ca, cb), std::max(ca, cb)};
    return true;
  }
  a2 = a, b2 = b;
  int ra = parseRowPart(a2), rb = parseRowPart(b2);
  if (ra >= 0 && rb >= 0 && a2.empty() && b2.empty()) {
    r = Range{std::min(ra, rb), std::max(ra, rb), 0, maxCol - 1};
    return true;
  }
  return false;
}

// Ranges are appended to out, and those read before a bad item stay there when false is returned.
// Repeated spaces are skipped; a list with no items is false.
bool parseSqref(std::string_view s, std::vector<Range>& out) {
  std::size_t pos = 0;
  bool any = false;
  while (pos < s.size()) {
    auto next = s.find(' ', pos);
    if (next == std::string_view::npos) next = s.size();
    if (next > pos) {
      Range r;
      if (!parseRangeRef(s.substr(pos, next - pos), r)) return false;
      out.push_back(r);
      any = true;
    }
    pos = next + 1;
  }
  return any;
}

std::string sqrefOf(const std::vector<Range>& ranges) {
  std::string s;
  for (auto& r : ranges) {
    if (!s.empty()) s += ' ';
    s += rangeRef(r);
  }
  return s;
}

std::string quoteSheetName(std::string_view name) {
  bool plain = !name.empty() && !(name.front() >= '0' && name.front() <= '9');
  for (unsigned char c : name) {
    // Bytes from 0x80 up count as plain, so UTF-8 letters alone do not force quotes.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c >= 0x80))
      plain = false;
  }
  // A name that reads as a cell reference ("A1", "R1C1") must be quoted too.
  int r, c;
  // parseCellRef stops at the second letter group of "R1C1", so the character-set test catches
  // that form, along with names such as "RC".
  if (plain && (parseCellRef(name, r, c) || name.find_first_not_of("RrCc0123456789") == std::string_view::npos)) plain = false;
  if (plain) return std::string(name);
  std::string s = "'";
  for (char ch : name) {
    s += ch;
    if (ch == '\'') s += '\'';
  }
  s += '\'';
  return s;
}

bool splitSheetRef(std::string_view s, std::string& sheet, std::string_view& ref) {
  sheet.clear();
  if (!s.empty() && s.front() == '=') s.remove_prefix(1);
  if (!s.empty() && s.front() == '\'') {
    std::size_t i = 1;
    for (; i < s.size(); ++i) {
      if (s[i] == '\'') {
        if (i + 1 < s.size() && s[i + 1] == '\'') {
          sheet += '\'';
          ++i;
          continue;
        }
        break;
      }
      sheet += s[i];
    }
    // After the closing quote at i a '!' must follow; an unterminated name leaves i at the end and
    // fails here too.
    if (i + 1 >= s.size() || s[i + 1] != '!') return false;
    ref = s.substr(i + 2);
    return true;
  }
  auto bang = s.find('!');
  if (bang == std::string_view::npos) return false;
  sheet = std::string(s.substr(0, bang));
  ref = s.substr(bang + 1);
  // Operators, brackets or spaces before the '!' mean an expression such as "A1+Sheet1!B2", not a
  // single reference. By then sheet and ref have already been overwritten.
  return !sheet.empty() && sheet.find_first_of("(),+-*/&^<>= \"") == std::string::npos;
}

}  // namespace xl::xlsx
