// What formula tokens need to know of the workbook around them: sheets
// through EXTERNSHEET, defined names through NAME indexes, add-in functions
// through EXTERNNAME. Shared by the compiler and the decompiler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xl::xls::ptg {

// Where a formula lives decides which tokens it may hold and how its
// references are stored.
enum class FormulaUse {
  Cell,        // FORMULA, ARRAY: references on the formula's own sheet are PtgRef/PtgArea
  Shared,      // SHRFMLA: PtgRefN/PtgAreaN, offsets from the cell that uses it
  Name,        // NAME: only 3D references, relative parts as offsets
  Validation,  // DV: no 3D cell references, no unions or array constants
};

struct FormulaPlace {
  FormulaUse use = FormulaUse::Cell;
  // The cell the formula is evaluated in (offsets of relative references).
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  // Index of the sheet that unprefixed references of a Name formula mean;
  // -1 when there is none.
  int sheet = -1;
};

class FormulaContext {
 public:
  virtual ~FormulaContext() = default;

  // Compiling. Each returns false when the thing does not exist; the
  // compiler turns that into an error naming the position.
  // The EXTERNSHEET index for a sheet or sheet range (an empty `last`
  // means one sheet; an empty `first` a sheet that was deleted); may add an
  // entry.
  virtual bool externSheet(std::u32string_view first, std::u32string_view last,
                           std::uint16_t& ixti) = 0;
  // The EXTERNSHEET index for a sheet given by position (Name formulas).
  virtual bool externSheetAt(int sheet, std::uint16_t& ixti) = 0;
  // The 1-based NAME index of a defined name; `sheet` is the prefix the
  // text gave ("Sheet1!Name"), empty for none.
  virtual bool definedName(std::u32string_view name, std::u32string_view sheet,
                           std::uint32_t& index) = 0;
  // An add-in function (EXTERNNAME of the add-in SUPBOOK); may add one.
  virtual bool addInFunction(std::u32string_view name, std::uint16_t& ixti,
                             std::uint32_t& index) = 0;

  // Decompiling. Each returns false for an index the workbook does not hold.
  // `first`/`last` get the sheet names; `last` stays empty for one sheet; a
  // sheet that no longer exists comes back as an empty `first`.
  virtual bool sheetsOf(std::uint16_t ixti, std::u32string& first,
                        std::u32string& last) const = 0;
  virtual bool nameText(std::uint32_t index, std::u32string& text) const = 0;
  virtual bool externNameText(std::uint16_t ixti, std::uint32_t index,
                              std::u32string& text) const = 0;
};

// The links of one workbook held as plain lists: what the globals writer
// turns into SUPBOOK / EXTERNNAME / EXTERNSHEET records and the reader fills
// from them.
class WorkbookLinks : public FormulaContext {
 public:
  // Which SUPBOOK an EXTERNSHEET entry points into.
  enum class Book : std::uint8_t { Internal, AddIn, External };
  struct Sheet3d {
    Book book;
    int first;  // sheet positions; negative for a deleted sheet
    int last;
  };
  struct Name {
    std::u32string name;
    int scope = -1;  // sheet position, -1 for the workbook
  };

  std::vector<std::u32string> sheets;       // in BOUNDSHEET order
  std::vector<Sheet3d> externSheets;        // EXTERNSHEET entries, by ixti
  std::vector<Name> names;                  // NAME records, index - 1
  std::vector<std::u32string> addInNames;   // EXTERNNAMEs of the add-in SUPBOOK
  // The sheet whose formulas are being read or written: its own names need
  // no sheet prefix, the names of other sheets do.
  int currentSheet = -1;
  // Set once a compiled formula used a link: the globals must then carry them.
  bool used = false;

  int sheetIndex(std::u32string_view name) const;  // case-insensitive, -1 if none

  bool externSheet(std::u32string_view first, std::u32string_view last, std::uint16_t& ixti) override;
  bool externSheetAt(int sheet, std::uint16_t& ixti) override;
  bool definedName(std::u32string_view name, std::u32string_view sheet, std::uint32_t& index) override;
  bool addInFunction(std::u32string_view name, std::uint16_t& ixti, std::uint32_t& index) override;
  bool sheetsOf(std::uint16_t ixti, std::u32string& first, std::u32string& last) const override;
  bool nameText(std::uint32_t index, std::u32string& text) const override;
  bool externNameText(std::uint16_t ixti, std::uint32_t index, std::u32string& text) const override;

 private:
  std::uint16_t entryFor(Book book, int first, int last);
};

}  // namespace xl::xls::ptg
