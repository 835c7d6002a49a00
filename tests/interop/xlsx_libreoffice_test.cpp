// LibreOffice reads what we write (converted to CSV and to its own XLSX), and
// we read what LibreOffice writes.
#include <gtest/gtest.h>

#include "model/text.h"
#include "xlsx_feature_book.h"
#include "interop_support.h"

using namespace xl;
using namespace interop;

namespace {

// Encodes the book with the XLSX codec and puts it in the test's temporary directory, where
// sofficeConvert picks it up by the returned path. The checks are EXPECTs because gtest's ASSERT
// macros cannot be used in a function that returns a value; a failed save is recorded and the path
// is still returned.
std::string saveTo(const TempDir& dir, const Book& book, const std::string& name) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(xlsxCodec()->save(book, bytes, error)) << error;
  std::string path = dir.file(name);
  EXPECT_TRUE(writeFile(path, bytes));
  return path;
}

}  // namespace

TEST(XlsxLibreOffice, ConvertsOurFileToTheSameCsv) {
  REQUIRE_TOOL(haveSoffice(), "LibreOffice (soffice)");
  TempDir dir;
  auto book = featureBook();
  std::string path = saveTo(dir, *book, "ours.xlsx");
  std::string out;
  // The three numbers are character codes and a charset: comma as separator, double quote as text
  // delimiter, UTF-8 as encoding. Another charset would break the comparison of the accented text
  // and the emoji in the first row.
  ASSERT_TRUE(sofficeConvert(dir, path, "csv:Text - txt - csv (StarCalc):44,34,76", out)) << out;
  auto bytes = readFile(dir.file("converted/ours.csv"));
  std::string csv(bytes.begin(), bytes.end());
  auto rows = lines(csv);
  // The fixture's last text is in row index 7, hence eight lines. The check has to be fatal, since
  // the rows are indexed right below.
  ASSERT_GE(rows.size(), 8u) << csv;
  EXPECT_EQ(rows[0], "text & <markup>,3.5,42,TRUE,7,caf\u00e9 \u20ac \U0001F600") << csv;
  // The thousands separator makes LibreOffice quote 1,234.500, and D2, which has a fill but no
  // value, comes out as an empty field.
  EXPECT_EQ(rows[1], "bold red,25.00%,\"1,234.500\",,wrapped,bordered") << csv;
  EXPECT_EQ(rows[2], "3/15/2023,,,,,") << csv;
  EXPECT_EQ(rows[3], "merged,,,,,") << csv;
  EXPECT_EQ(rows[5], "commented,,,,,") << csv;
}

TEST(XlsxLibreOffice, ItsXlsxOfOurFileReadsBackTheSame) {
  REQUIRE_TOOL(haveSoffice(), "LibreOffice (soffice)");
  TempDir dir;
  auto book = featureBook();
  std::string path = saveTo(dir, *book, "ours.xlsx");
  std::string out;
  ASSERT_TRUE(sofficeConvert(dir, path, "xlsx:Calc MS Excel 2007 XML", out)) << out;
  Book back(BookKind::Xlsx);
  std::string error;
  ASSERT_TRUE(xlsxCodec()->load(back, readFile(dir.file("converted/ours.xlsx")), {}, error)) << error;
  ASSERT_EQ(back.sheetCount(), 2);
  const Sheet& a = *book->sheet(0);
  const Sheet& s = *back.sheet(0);
  EXPECT_EQ(s.name(), U"Data");
  EXPECT_EQ(back.sheet(1)->name(), U"Other sheet");
  EXPECT_EQ(back.sheet(1)->state, 1);
  // Every value of the first sheet, with its number format's code.
  a.cells.forEach([&](const Cell& c) {
    // Looks up the cell at the same position in the file that came back. Blank cells leave before
    // the check that it exists; the fill of D2 is checked further down.
    const Cell* d = s.cell(int(c.row), int(c.col));
    std::string where = "cell " + std::to_string(c.row) + "," + std::to_string(c.col);
    if (c.type() == CellKind::Blank) return;
    // A fatal failure inside the lambda leaves just this call, so the remaining cells are still
    // compared.
    ASSERT_TRUE(d) << where;
    EXPECT_EQ(s.cellNumber(*d), a.cellNumber(c)) << where;
    if (const auto* t = a.cellText(c)) {
      ASSERT_TRUE(s.cellText(*d)) << where;
      EXPECT_EQ(toUtf8(*s.cellText(*d)), toUtf8(*t)) << where;
    }
    // LibreOffice spells the short date its own way; it stays a date.
    if (a.isDate(int(c.row), int(c.col))) {
      EXPECT_TRUE(s.isDate(int(c.row), int(c.col))) << where;
    } else {
      // Format ids belong to their own book and may be renumbered on the way through LibreOffice,
      // so the codes behind them are compared. An id without a code counts as an empty one on both
      // sides.
      const char32_t* codeA = book->numberFormats.code(a.cellFormat(c)->numFormat);
      const char32_t* codeB = back.numberFormats.code(s.cellFormat(*d)->numFormat);
      EXPECT_EQ(toUtf8(codeA ? codeA : U""), toUtf8(codeB ? codeB : U"")) << where;
    }
  });
  EXPECT_EQ(s.cells.formula(*s.cell(0, 4)).expr, U"B1*2");
  EXPECT_EQ(s.merges, a.merges);
  ASSERT_TRUE(s.comment(5, 0));
  EXPECT_EQ(toUtf8(s.comment(5, 0)->text), "a note\nsecond line");
  // The external link comes first because the fixture adds it first; the target of the internal
  // one is not compared here.
  ASSERT_GE(s.hyperlinks.size(), 1u);
  EXPECT_EQ(s.hyperlinks[0].target, U"https://example.com/");
  EXPECT_EQ(s.validations.size(), 2u);
  ASSERT_TRUE(s.existingAutoFilter());
  EXPECT_EQ(s.existingAutoFilter()->ref, a.existingAutoFilter()->ref);
  EXPECT_TRUE(s.page.landscape);
  EXPECT_EQ(s.page.paper, 9);
  EXPECT_EQ(s.page.printArea, a.page.printArea);
  EXPECT_EQ(s.page.repeatRows, a.page.repeatRows);
  // Panes and zoom are view settings, which a headless conversion has no view to keep.
  EXPECT_EQ(s.pictures.size(), 1u);
  const Format* bold = s.cellFormat(*s.cell(1, 0));
  ASSERT_TRUE(bold->font);
  EXPECT_EQ(bold->font->name, U"Arial");
  EXPECT_TRUE(bold->font->bold());
  EXPECT_EQ(bold->font->color, packRgb(255, 0, 0));
  EXPECT_EQ(s.cellFormat(*s.cell(1, 3))->patternForegroundColor, packRgb(0, 255, 0));
  EXPECT_TRUE(back.sheet(1)->protection.on);
  EXPECT_TRUE(back.sheet(1)->view.rightToLeft);
}
