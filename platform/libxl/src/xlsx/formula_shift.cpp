/*
 * Moves the relative cell references in a formula by a row and column offset, as when a formula is
 * copied to another cell. One left-to-right pass copies quoted text, names and numbers whole and
 * rewrites only tokens that parse as a cell within the sheet limits. With offsets of 1 and 1,
 * "A1+$B2" becomes "B2+$B3".
 */
#include "xlsx/formula_shift.h"

#include "xlsx/cell_ref.h"

namespace xl::xlsx {

namespace {
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         (unsigned char)c >= 0x80;
}
bool isUpper(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string shiftFormula(std::string_view f, int dRow, int dCol) {
  std::string out;
  out.reserve(f.size() + 8);
  std::size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    if (c == '"' || c == '\'') {
      // Strings and quoted sheet names are copied as they are ("" and '' escape the quote).
      std::size_t j = i + 1;
      while (j < f.size()) {
        if (f[j] == c) {
          if (j + 1 < f.size() && f[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // If the closing quote is missing, j equals the size; substr clamps the count and the outer
      // loop ends.
      out.append(f.substr(i, j + 1 - i));
      i = j + 1;
      continue;
    }
    bool boundary = i == 0 || !isNameChar(f[i - 1]);
    if (boundary && (c == '$' || isUpper(c))) {
      // [$]letters[$]digits, not followed by a name character or '('.
      std::size_t j = i;
      bool colAbs = false, rowAbs = false;
      if (f[j] == '$') colAbs = true, ++j;
      std::size_t letters = j;
      while (j < f.size() && isUpper(f[j]) && j - letters < 4) ++j;
      std::size_t nLetters = j - letters;
      if (nLetters >= 1 && nLetters <= 3 && j < f.size()) {
        std::size_t k = j;
        if (f[k] == '$') rowAbs = true, ++k;
        std::size_t digits = k;
        while (k < f.size() && isDigit(f[k])) ++k;
        // A following '(' marks a function such as LOG10( and '!' a sheet name such as AB1!,
        // though both begin like cells.
        bool follows = k < f.size() && (isNameChar(f[k]) || f[k] == '(' || f[k] == '!');
        int row, col;
        // The '$' signs are left out here; colAbs and rowAbs remember them for the output.
        std::string ref(f.substr(letters, nLetters));
        ref.append(f.substr(digits, k - digits));
        if (k > digits && !follows && parseCellRef(ref, row, col)) {
          if (!colAbs) col += dCol;
          if (!rowAbs) row += dRow;
          // A reference pushed off the sheet, such as A1 moved up one row, is replaced whole,
          // including any '$'.
          if (row < 0 || col < 0 || row >= 1048576 || col >= 16384) {
            out += "#REF!";
          } else {
            if (colAbs) out += '$';
            char buf[8];
            out.append(buf, writeColumn(buf, col));
            if (rowAbs) out += '$';
            out += std::to_string(row + 1);
          }
          i = k;
          continue;
        }
      }
      // Not a reference: copy the whole name so that its tail is not taken for one.
      std::size_t e = i + 1;
      while (e < f.size() && (isNameChar(f[e]) || f[e] == '$')) ++e;
      out.append(f.substr(i, e - i));
      i = e;
      continue;
    }
    // Numbers and names starting with '_' or a non-ASCII byte land here. Taking "1E5" in one piece
    // keeps its E5 from being shifted.
    if (isNameChar(c)) {
      std::size_t e = i + 1;
      while (e < f.size() && isNameChar(f[e])) ++e;
      out.append(f.substr(i, e - i));
      i = e;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace xl::xlsx
