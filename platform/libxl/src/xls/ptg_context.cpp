#include "xls/ptg_context.h"

#include <algorithm>

#include "model/text.h"
#include "xls/ptg_decompiler.h"

namespace xl::xls::ptg {

int WorkbookLinks::sheetIndex(std::u32string_view name) const {
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (equalsIgnoreCase(sheets[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// An equal entry is reused, so asking twice for one sheet range yields one index; a new entry goes
// at the end and leaves earlier indexes valid.
std::uint16_t WorkbookLinks::entryFor(Book book, int first, int last) {
  for (std::size_t i = 0; i < externSheets.size(); ++i) {
    const Sheet3d& e = externSheets[i];
    if (e.book == book && e.first == first && e.last == last) return static_cast<std::uint16_t>(i);
  }
  externSheets.push_back({book, first, last});
  return static_cast<std::uint16_t>(externSheets.size() - 1);
}

bool WorkbookLinks::externSheet(std::u32string_view first, std::u32string_view last, std::uint16_t& ixti) {
  // A deleted sheet becomes an entry with positions -1, which sheetsOf later reads back as an
  // empty first name.
  if (first.empty()) {
    if (externSheets.size() >= 0xFFFF) return false;
    ixti = entryFor(Book::Internal, -1, -1);
    used = true;
    return true;
  }
  const int a = sheetIndex(first);
  const int b = last.empty() ? a : sheetIndex(last);
  if (a < 0 || b < 0 || externSheets.size() >= 0xFFFF) return false;
  // Positions are stored in ascending order: a range from position 2 to position 0 becomes 0 to 2.
  ixti = entryFor(Book::Internal, std::min(a, b), std::max(a, b));
  used = true;
  return true;
}

bool WorkbookLinks::externSheetAt(int sheet, std::uint16_t& ixti) {
  if (sheet < 0 || sheet >= static_cast<int>(sheets.size()) || externSheets.size() >= 0xFFFF) return false;
  ixti = entryFor(Book::Internal, sheet, sheet);
  used = true;
  return true;
}

bool WorkbookLinks::definedName(std::u32string_view name, std::u32string_view sheet, std::uint32_t& index) {
  auto find = [&](int scope) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i].scope == scope && equalsIgnoreCase(names[i].name, name)) {
        index = static_cast<std::uint32_t>(i + 1);
        return true;
      }
    }
    return false;
  };
  if (!sheet.empty()) {
    const int scope = sheetIndex(sheet);
    // With a sheet prefix the search ends here; a workbook name of the same spelling is not tried.
    return scope >= 0 && find(scope);
  }
  // A sheet's own name hides a workbook name of the same spelling.
  return (currentSheet >= 0 && find(currentSheet)) || find(-1);
}

bool WorkbookLinks::addInFunction(std::u32string_view name, std::uint16_t& ixti, std::uint32_t& index) {
  auto it = std::find_if(addInNames.begin(), addInNames.end(),
                         [&](const std::u32string& n) { return equalsIgnoreCase(n, name); });
  if (it == addInNames.end()) {
    addInNames.emplace_back(name);
    it = addInNames.end() - 1;
  }
  index = static_cast<std::uint32_t>(it - addInNames.begin() + 1);
  // The add-in SUPBOOK has no sheets; its EXTERNSHEET entry names none.
  ixti = entryFor(Book::AddIn, -2, -2);
  used = true;
  return true;
}

bool WorkbookLinks::sheetsOf(std::uint16_t ixti, std::u32string& first, std::u32string& last) const {
  if (ixti >= externSheets.size()) return false;
  const Sheet3d& e = externSheets[ixti];
  if (e.book != Book::Internal) return false;
  first.clear();
  last.clear();
  const int n = static_cast<int>(sheets.size());
  if (e.first < 0 || e.first >= n || e.last < 0 || e.last >= n) return true;  // deleted sheet
  first = sheets[e.first];
  if (e.last != e.first) last = sheets[e.last];
  return true;
}

bool WorkbookLinks::nameText(std::uint32_t index, std::u32string& text) const {
  if (index == 0 || index > names.size()) return false;
  const Name& n = names[index - 1];
  text.clear();
  // A name scoped to another sheet gets that sheet's prefix; workbook names (scope -1) and the
  // current sheet's own stay bare.
  if (n.scope >= 0 && n.scope != currentSheet && n.scope < static_cast<int>(sheets.size()))
    appendSheetName(text, sheets[n.scope], {});
  text += n.name;
  return true;
}

bool WorkbookLinks::externNameText(std::uint16_t ixti, std::uint32_t index, std::u32string& text) const {
  if (ixti >= externSheets.size() || externSheets[ixti].book != Book::AddIn) return false;
  if (index == 0 || index > addInNames.size()) return false;
  text = addInNames[index - 1];
  return true;
}

}  // namespace xl::xls::ptg
