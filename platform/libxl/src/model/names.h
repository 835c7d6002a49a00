// Defined names. Built-in names (print area, print titles, the filter
// database) are not kept here: they are sheet settings, and the codecs
// translate them.
#pragma once

#include <string>
#include <string_view>

#include "model/range.h"

namespace xl {

class Sheet;

struct DefinedName {
  std::u32string name;
  Sheet* scope = nullptr;  // null: workbook scope
  bool hidden = false;
  // What the name refers to. A plain area of one sheet is kept as target +
  // range (moved by row/column insertion); anything else as formula text
  // (without '=') with target null.
  Sheet* target = nullptr;
  Range range;
  std::u32string formula;
  std::u32string comment;
};

// Letters, digits, '_', '.', '\\' and '?' (not first), starting with a
// letter, '_' or '\\'; at most 255 characters; not a cell address ("A1",
// "R1C1") nor "R"/"C" alone.
bool isValidDefinedName(std::u32string_view name);

}  // namespace xl
