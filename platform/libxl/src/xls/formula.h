// Formulas as BIFF8 stores them: parsed-expression tokens (Rgce) in
// reverse Polish order, and the text the model keeps ("SUM(A1:B2)*2",
// without the leading '=').
//
// Covered: numbers, strings, booleans, errors, cell and area references
// with '$' flags, unary + - and %, the binary operators + - * / ^ & and the
// comparisons, parentheses, and the functions of formula_functions.cpp.
// Shared-formula tokens (relative references) are read too.
//
// Not covered yet: references to other sheets (Ref3d/Area3d, which need the
// EXTERNSHEET table), defined names (Name/NameX), array constants, add-in
// functions. FormulaLinks is where those plug in: the compiler asks it for
// what a sheet-qualified reference or a name becomes, the decompiler for the
// text of an EXTERNSHEET index or a name index.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xl::xls {

// Links of a formula to the workbook (sheets and names). The default
// answers "not available", which makes the tokens that need them fail.
class FormulaLinks {
 public:
  virtual ~FormulaLinks() = default;
  // Text before '!' for an EXTERNSHEET index ("Sheet2", "'My sheet'").
  virtual bool sheetPrefix(std::uint16_t externSheet, std::u32string& text) const { return false; }
  // Text of NAME record number `index` (1-based).
  virtual bool nameText(std::uint32_t index, std::u32string& text) const { return false; }
};

// Where the operands of a formula are evaluated: a cell formula wants
// values, a defined name (print area, titles) references.
enum class FormulaKind { Cell, Name };

// Text -> tokens. False, with a message naming the position, for text that
// is not a formula or that uses what is not covered.
bool compileFormula(std::u32string_view text, FormulaKind kind, std::vector<std::uint8_t>& tokens,
                    std::string& error, const FormulaLinks* links = nullptr);

// Tokens -> text. `row`/`col` are the cell, needed by shared-formula tokens.
// False, with a message, for tokens that are malformed or not covered.
bool decompileFormula(std::span<const std::uint8_t> tokens, int row, int col, std::u32string& text,
                      std::string& error, const FormulaLinks* links = nullptr);

// Formula text of an area "$A$1:$C$9" (a single cell without the colon).
std::u32string areaText(int rowFirst, int rowLast, int colFirst, int colLast, bool absolute = true);

}  // namespace xl::xls
