// Formula tokens from a file: any bytes must decode to text or fail with a
// message; the text that comes out, and the bytes read as text, go through
// the compiler too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "xls/ptg_compiler.h"
#include "xls/ptg_decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xl::xls::ptg;
  // Byte 0: where the formula lives; 1: its row; 2: how many bytes are
  // tokens; the rest: tokens, then their extra data.
  if (size < 3) return 0;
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
  std::span<const std::uint8_t> rest(data + 3, size - 3);
  const std::size_t split = std::min<std::size_t>(data[2], rest.size());
  std::u32string text;
  std::string error;
  if (decompileFormula(rest.subspan(0, split), rest.subspan(split), links, place, text, error)) {
    CompileOptions opt;
    opt.place = place;
    CompiledFormula again;
    compileFormula(text, links, opt, again, error);
  }
  std::u32string raw(rest.begin(), rest.end());
  CompileOptions opt;
  opt.place = place;
  CompiledFormula compiled;
  compileFormula(raw, links, opt, compiled, error);
  return 0;
}
