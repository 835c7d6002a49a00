/*
 * Converts between A1-style text and zero-based row and column numbers. Both directions lean on
 * the column-letter pair, which reads letters as base-26 digits from 1 to 26 with no zero digit.
 */
#include "model/address.h"

#include "model/limits.h"

namespace xl {

int parseColumnName(std::u32string_view letters) {
  if (letters.empty() || letters.size() > 3) return -1;
  int col = 0;
  for (char32_t c : letters) {
    if (c >= U'a' && c <= U'z') c -= 32;
    if (c < U'A' || c > U'Z') return -1;
    // With A as 1, "AA" gives 1 * 26 + 1 = 27, which the subtraction below turns into column 26.
    // Three letters reach at most 18278, so the sum cannot overflow.
    col = col * 26 + static_cast<int>(c - U'A' + 1);
  }
  col -= 1;
  return col < kMaxColsAnyKind ? col : -1;
}

std::u32string columnName(int col) {
  if (col < 0 || col >= kMaxColsAnyKind) return {};
  std::u32string out;
  // n - 1 makes up for the missing zero digit: column 27 starts at n = 28, gives B, then n = 1
  // gives A, so "AB".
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
    // Tested at every digit, so a long run of digits is refused before row can overflow.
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

}  // namespace xl
