// BIFF8 formula tokens back to formula text, as Excel shows it; and the
// shared (SHRFMLA) and array (ARRAY) formulas that cells point at.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "xls/ptg_context.h"

namespace xl::xls::ptg {

// Fails with a message naming the token and its offset when the tokens are
// malformed or name something the workbook does not hold.
bool decompileFormula(std::span<const std::uint8_t> tokens, std::span<const std::uint8_t> extra,
                      const FormulaContext& context, const FormulaPlace& place, std::u32string& text,
                      std::string& error);

// A cell formula that is only a pointer: PtgExp to the first cell of a
// shared or array formula, or PtgTbl to a data table.
enum class FormulaLink { None, SharedOrArray, Table };
FormulaLink formulaLink(std::span<const std::uint8_t> tokens, std::uint16_t& row, std::uint16_t& col);

// Splits a CellParsedFormula (cce, rgce, rgcb) as FORMULA, SHRFMLA and ARRAY
// records end; false when cce runs past the end.
bool splitParsedFormula(std::span<const std::uint8_t> data, std::span<const std::uint8_t>& tokens,
                        std::span<const std::uint8_t>& extra);

struct SharedFormula {
  std::uint16_t firstRow = 0, lastRow = 0;
  std::uint8_t firstCol = 0, lastCol = 0;
  bool isArray = false;  // ARRAY record: absolute tokens, the same text in every cell
  std::vector<std::uint8_t> tokens, extra;

  bool covers(std::uint16_t row, std::uint16_t col) const {
    return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
  }
};

// Record bodies (after the record header, CONTINUE already joined).
bool readSharedFormulaRecord(std::span<const std::uint8_t> body, SharedFormula& out, std::string& error);
bool readArrayFormulaRecord(std::span<const std::uint8_t> body, SharedFormula& out, std::string& error);

// The text of the formula of cell (row, col), which points at `formula`.
bool expandFormula(const SharedFormula& formula, std::uint16_t row, std::uint16_t col,
                   const FormulaContext& context, std::u32string& text, std::string& error);

// Number text as formulas show it: up to 15 significant digits when that
// reads back exactly, else as many as needed; "1E+20".
void appendNumber(std::u32string& out, double v);

// A sheet name as a reference prefix shows it, quoted when it must be.
void appendSheetName(std::u32string& out, std::u32string_view first, std::u32string_view last);

}  // namespace xl::xls::ptg
