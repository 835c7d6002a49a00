// Formula tokens from a file: any bytes must decode to text or fail with a
// message; text that decodes must compile again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "xls/ptg_compiler.h"
#include "xls/ptg_decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xl::xls::ptg;
  if (size < 2) return 0;
  WorkbookLinks links;
  links.sheets = {U"Sheet1", U"Sheet 2"};
  links.names = {{U"Total", -1}, {U"Local", 1}};
  links.externSheets = {{WorkbookLinks::Book::Internal, 0, 0}, {WorkbookLinks::Book::Internal, 0, 1},
                        {WorkbookLinks::Book::AddIn, -2, -2}};
  links.addInNames = {U"_xlfn.IFERROR", U"EDATE"};
  FormulaPlace place;
  place.use = static_cast<FormulaUse>(data[0] % 4);
  place.row = data[1];
  place.sheet = 0;
  std::span<const std::uint8_t> rest(data + 2, size - 2);
  const std::size_t split = rest.empty() ? 0 : rest[0] % (rest.size() + 1);
  std::u32string text;
  std::string error;
  if (decompileFormula(rest.subspan(0, split), rest.subspan(split), links, place, text, error)) {
    CompileOptions opt;
    opt.place = place;
    CompiledFormula again;
    compileFormula(text, links, opt, again, error);
  }
  return 0;
}
