// openpyxl reads what we write exactly, and we read what openpyxl writes.
#include <gtest/gtest.h>

#include "model/text.h"
#include "xlsx_feature_book.h"
#include "interop_support.h"

using namespace xl;
using namespace interop;


// Saves the feature book, has a Python script load it with openpyxl and print what it finds as
// lines of fields separated by bars, and compares those with the list below. A change to
// featureBook or to the script's output format has to be matched in that list.
TEST(XlsxOpenpyxl, ReadsOurFileExactly) {
  REQUIRE_TOOL(haveOpenpyxl(), "python3-openpyxl");
  TempDir dir;
  auto book = featureBook();
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(xlsxCodec()->save(*book, bytes, error)) << error;
  ASSERT_TRUE(writeFile(dir.file("ours.xlsx"), bytes));
  std::string out;
  // The exit code is checked before the output, so a script that fails shows its own message and
  // not a long list of missing lines.
  ASSERT_EQ(run({kPython, script("xlsx_openpyxl_dump.py"), dir.file("ours.xlsx")}, out), 0) << out;
  // Positions are in A1 notation here but count from 0 in the fixture: writeString(5, 0) shows up
  // as A6, and the picture at row 10, column 2 as 2|10, column first. Colours carry an opaque
  // alpha in front, so packRgb(255, 0, 0) reads FFFF0000. Whole numbers print as Python floats, 42
  // as 42.0, and the line break in the comment is escaped to keep one fact on one line.
  expectLines(out, {
      "epoch|1900",
      "active|0",
      "sheet|Data|visible",
      "sheet|Other sheet|hidden",
      "cell|Data|A1|str:text & <markup>|General",
      "cell|Data|B1|num:3.5|General",
      "cell|Data|C1|num:42.0|General",
      "cell|Data|D1|bool:1|General",
      "cell|Data|E1|str:=B1*2|General",
      "cell|Data|F1|str:caf\u00e9 \u20ac \U0001F600|General",
      "cell|Data|A2|str:bold red|General",
      "font|Data|A2|Arial|14|1|1|-|rgb:FFFF0000",
      "cell|Data|B2|num:0.25|0.00%",
      "cell|Data|C2|num:1234.5|#,##0.000",
      "fill|Data|D2|solid|rgb:FF00FF00",
      "align|Data|E2|center|1|45",
      "border|Data|F2|thick",
      "cell|Data|A3|str:2023-03-15 00:00:00|mm-dd-yy",
      "merge|Data|A4:C5",
      "comment|Data|A6|Ann|a note\\nsecond line",
      "link|Data|A7|https://example.com/|",
      "link|Data|A8||'Other sheet'!A1",
      "validation|Data|G1:G10|list|-|\"Yes,No\"|",
      "validation|Data|H1|whole|-|1|10",
      "filter|Data|A1:F8",
      "filtercolumn|Data|0|text & <markup>",
      "freeze|Data|B2",
      "image|Data|2|10",
      "page|Data|landscape|9|80",
      "margins|Data|0.5|0.7|0.75|0.75",
      "printarea|Data|$A$1:$F$8",
      "titlerows|Data|$1:$1",
      "header|Data|Title",
      "col|Data|B|20|0",
      "row|Data|3|30|0",
      "row|Data|9|0|1",
      "tab|Data|rgb:FF0000FF",
      "zoom|Data|125",
      "name|Total|book|Data!$B$1:$C$1|visible",
      "name|Local|Other sheet|'Other sheet'!$A$1|visible",
      "cell|Other sheet|A1|num:-1.5|General",
      "protected|Other sheet|DAA7",
      "rtl|Other sheet",
      "nogrid|Other sheet",
  });
}

// The opposite direction: a script builds the workbook with openpyxl and our codec loads it. The
// expected values are written out here and not taken from featureBook, so they must follow the
// script; the filter, for instance, ends one row earlier than the fixture's.
TEST(XlsxOpenpyxl, WeReadOpenpyxlFileWithNothingLost) {
  REQUIRE_TOOL(haveOpenpyxl(), "python3-openpyxl");
  TempDir dir;
  std::string out;
  ASSERT_EQ(run({kPython, script("xlsx_openpyxl_make.py"), dir.file("opx.xlsx")}, out), 0) << out;
  Book book(BookKind::Xlsx);
  std::string error;
  ASSERT_TRUE(xlsxCodec()->load(book, readFile(dir.file("opx.xlsx")), {}, error)) << error;
  // Fatal, like the size checks further down, because the elements are accessed directly
  // afterwards.
  ASSERT_EQ(book.sheetCount(), 2);
  const Sheet& s = *book.sheet(0);
  EXPECT_EQ(s.name(), U"Data");
  EXPECT_EQ(book.sheet(1)->state, 1);
  EXPECT_EQ(*s.cellText(*s.cell(0, 0)), U"text");
  EXPECT_EQ(s.cell(0, 1)->number, 3.5);
  EXPECT_EQ(s.cell(0, 2)->number, 42);
  EXPECT_EQ(s.cell(0, 3)->type(), CellKind::Boolean);
  // The kind must be known to be a formula before its expression is fetched from the cell store.
  ASSERT_EQ(s.cell(0, 4)->type(), CellKind::Formula);
  EXPECT_EQ(s.cells.formula(*s.cell(0, 4)).expr, U"B1*2");
  EXPECT_EQ(*s.cellText(*s.cell(0, 5)), U"caf\u00e9 \u20ac");
  const Format* f = s.cellFormat(*s.cell(1, 0));
  ASSERT_TRUE(f->font);
  EXPECT_EQ(f->font->name, U"Arial");
  EXPECT_EQ(f->font->size, 14);
  EXPECT_TRUE(f->font->bold());
  EXPECT_TRUE(f->font->italic);
  EXPECT_EQ(f->font->color, packRgb(255, 0, 0));
  EXPECT_EQ(s.cellFormat(*s.cell(1, 1))->numFormat, 10);
  // The format id is resolved through the book's own table. The inner test looks at the first
  // character of the code, so an empty code compares as an empty string.
  EXPECT_EQ(toUtf8(*book.numberFormats.code(s.cellFormat(*s.cell(1, 2))->numFormat) ? std::u32string(book.numberFormats.code(s.cellFormat(*s.cell(1, 2))->numFormat)) : U""), "#,##0.000");
  EXPECT_EQ(s.cellFormat(*s.cell(1, 3))->fillPattern, 1);
  // In a solid fill the visible colour is the pattern's foreground colour.
  EXPECT_EQ(s.cellFormat(*s.cell(1, 3))->patternForegroundColor, packRgb(0, 255, 0));
  EXPECT_EQ(s.cellFormat(*s.cell(1, 4))->alignH, 2);
  EXPECT_TRUE(s.cellFormat(*s.cell(1, 4))->wrap);
  EXPECT_EQ(s.cellFormat(*s.cell(1, 4))->rotation, 45);
  EXPECT_EQ(s.cellFormat(*s.cell(1, 5))->borderLeft, 5);
  ASSERT_EQ(s.merges.size(), 1u);
  // A4:C5. The parentheses keep the preprocessor from taking the commas inside the braces as
  // further macro arguments.
  EXPECT_EQ(s.merges[0], (Range{3, 4, 0, 2}));
  ASSERT_TRUE(s.comment(5, 0));
  EXPECT_EQ(s.comment(5, 0)->author, U"Ann");
  EXPECT_EQ(s.comment(5, 0)->text, U"a note");
  ASSERT_EQ(s.hyperlinks.size(), 1u);
  EXPECT_EQ(s.hyperlinks[0].target, U"https://example.com/");
  EXPECT_EQ(s.colWidth(1), 20);
  EXPECT_EQ(s.rowHeight(2), 30);
  // Freezing at B2 leaves one row above and one column to the left of the scrolling part.
  EXPECT_EQ(s.view.splitRow, 1);
  EXPECT_EQ(s.view.splitCol, 1);
  EXPECT_TRUE(s.view.frozen);
  ASSERT_EQ(s.validations.size(), 1u);
  EXPECT_EQ(s.validations[0].type, 3);
  EXPECT_EQ(s.validations[0].value1, U"\"Yes,No\"");
  ASSERT_TRUE(s.existingAutoFilter());
  EXPECT_EQ(s.existingAutoFilter()->ref, (Range{0, 6, 0, 5}));
  EXPECT_TRUE(s.page.landscape);
  EXPECT_EQ(s.page.paper, 9);
  // The print area is optional, so its presence is established before it is dereferenced.
  ASSERT_TRUE(s.page.printArea);
  EXPECT_EQ(*s.page.printArea, (Range{0, 6, 0, 5}));
  // Searched by name, so the order of the defined names does not matter; the flag turns a missing
  // name into a failure, which the loop alone would pass over.
  bool found = false;
  for (auto& n : book.names) {
    if (n.name == U"Total") {
      found = true;
      // Compares addresses: the name has to point at the very sheet object the book holds.
      EXPECT_EQ(n.target, &s);
      EXPECT_EQ(n.range, (Range{0, 0, 1, 2}));
    }
  }
  EXPECT_TRUE(found);
}
