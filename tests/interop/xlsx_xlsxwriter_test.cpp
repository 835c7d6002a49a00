// Files written by libxlsxwriter (the C port of XlsxWriter) are read with nothing lost.
#include <gtest/gtest.h>

#ifdef XL_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include "model/text.h"
#include "xlsx_feature_book.h"
#include "interop_support.h"

using namespace xl;
using namespace interop;

// Builds a workbook through the C API of libxlsxwriter, closes it so that it reaches the disk,
// then loads it with our codec and compares each feature with what was asked for. When the library
// is not compiled in, the body shrinks to the report of a missing tool.
TEST(XlsxXlsxWriter, WeReadItsFileWithNothingLost) {
#ifndef XL_HAVE_XLSXWRITER
  REQUIRE_TOOL(false, "libxlsxwriter");
#else
  TempDir dir;
  // The library takes images by file name, so the pixel goes to disk first; its bytes are compared
  // with kPng at the end.
  ASSERT_TRUE(writeFile(dir.file("pixel.png"), kPng));
  std::string path = dir.file("lxw.xlsx");
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
  lxw_worksheet* other = workbook_add_worksheet(wb, "Other");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  format_set_font_name(bold, "Arial");
  format_set_font_size(bold, 14);
  format_set_font_color(bold, 0xFF0000);
  lxw_format* money = workbook_add_format(wb);
  format_set_num_format(money, "#,##0.00 [$EUR]");
  lxw_format* fill = workbook_add_format(wb);
  format_set_pattern(fill, LXW_PATTERN_SOLID);
  // For a solid pattern with just a background colour, the library writes that colour as the
  // foreground, which is why the check below reads patternForegroundColor.
  format_set_bg_color(fill, 0x00FF00);
  worksheet_write_string(ws, 0, 0, "text \xC3\xA9", NULL);
  worksheet_write_number(ws, 0, 1, 3.5, NULL);
  worksheet_write_boolean(ws, 0, 2, 1, NULL);
  // The last argument is the stored result. The equals sign belongs to the API; the expression is
  // expected back without it.
  worksheet_write_formula_num(ws, 0, 3, "=B1*2", NULL, 7);
  worksheet_write_string(ws, 1, 0, "bold", bold);
  worksheet_write_number(ws, 1, 1, 1234.5, money);
  worksheet_write_blank(ws, 1, 2, fill);
  // The order here is first row, first column, last row, last column, unlike Range: 3, 0, 4, 2
  // corresponds to Range{3, 4, 0, 2}.
  worksheet_merge_range(ws, 3, 0, 4, 2, "merged", NULL);
  worksheet_write_comment(ws, 5, 0, "a note");
  worksheet_write_url(ws, 6, 0, "https://example.com/", NULL);
  // The prefix is the library's notation for a place in the workbook; our model shows it as
  // #Other!A1.
  worksheet_write_url(ws, 7, 0, "internal:Other!A1", NULL);
  worksheet_set_column(ws, 1, 1, 20, NULL);
  worksheet_set_row(ws, 2, 30, NULL);
  worksheet_freeze_panes(ws, 1, 1);
  // The library finds the end of the list by the null pointer, so it has to stay last. The entries
  // come back joined as one quoted text.
  const char* list[] = {"Yes", "No", NULL};
  lxw_data_validation dv = {};
  dv.validate = LXW_VALIDATION_TYPE_LIST;
  dv.value_list = const_cast<char**>(list);
  worksheet_data_validation_range(ws, 0, 6, 9, 6, &dv);
  worksheet_autofilter(ws, 0, 0, 7, 3);
  worksheet_set_landscape(ws);
  worksheet_set_paper(ws, 9);
  worksheet_print_area(ws, 0, 0, 7, 3);
  worksheet_repeat_rows(ws, 0, 0);
  worksheet_insert_image(ws, 10, 2, dir.file("pixel.png").c_str());
  worksheet_protect(other, "secret", NULL);
  worksheet_write_number(other, 0, 0, -1.5, NULL);
  workbook_define_name(wb, "Total", "=Data!$B$1:$C$1");
  // Closing writes the file and frees the workbook, so it must precede the load, and none of the
  // sheet or format pointers may be used after it.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  Book book(BookKind::Xlsx);
  std::string error;
  ASSERT_TRUE(xlsxCodec()->load(book, readFile(path), {}, error)) << error;
  ASSERT_EQ(book.sheetCount(), 2);
  const Sheet& s = *book.sheet(0);
  EXPECT_EQ(*s.cellText(*s.cell(0, 0)), U"text \u00e9");
  EXPECT_EQ(s.cell(0, 1)->number, 3.5);
  EXPECT_EQ(s.cell(0, 2)->type(), CellKind::Boolean);
  ASSERT_EQ(s.cell(0, 3)->type(), CellKind::Formula);
  EXPECT_EQ(s.cells.formula(*s.cell(0, 3)).expr, U"B1*2");
  EXPECT_EQ(s.cells.formula(*s.cell(0, 3)).number, 7);
  const Format* f = s.cellFormat(*s.cell(1, 0));
  ASSERT_TRUE(f->font);
  EXPECT_TRUE(f->font->bold());
  EXPECT_EQ(f->font->name, U"Arial");
  EXPECT_EQ(f->font->size, 14);
  EXPECT_EQ(f->font->color, packRgb(255, 0, 0));
  const char32_t* code = book.numberFormats.code(s.cellFormat(*s.cell(1, 1))->numFormat);
  ASSERT_TRUE(code);
  EXPECT_EQ(toUtf8(code), "#,##0.00 [$EUR]");
  EXPECT_EQ(s.cellFormat(*s.cell(1, 2))->fillPattern, 1);
  EXPECT_EQ(s.cellFormat(*s.cell(1, 2))->patternForegroundColor, packRgb(0, 255, 0));
  ASSERT_EQ(s.merges.size(), 1u);
  EXPECT_EQ(s.merges[0], (Range{3, 4, 0, 2}));
  ASSERT_TRUE(s.comment(5, 0));
  EXPECT_EQ(s.comment(5, 0)->text, U"a note");
  ASSERT_EQ(s.hyperlinks.size(), 2u);
  EXPECT_EQ(s.hyperlinks[0].target, U"https://example.com/");
  EXPECT_EQ(s.hyperlinks[1].target, U"#Other!A1");
  // 20 characters of 7 pixels plus 5 of padding are 145 pixels; 145 / 7 cut down to a multiple of
  // 1/256 is 5302 / 256 = 20.7109375.
  EXPECT_NEAR(s.colWidth(1), 20.7109375, 1e-9);  // the file's width includes the cell padding
  EXPECT_EQ(s.rowHeight(2), 30);
  EXPECT_EQ(s.view.splitRow, 1);
  EXPECT_EQ(s.view.splitCol, 1);
  EXPECT_TRUE(s.view.frozen);
  ASSERT_EQ(s.validations.size(), 1u);
  EXPECT_EQ(s.validations[0].value1, U"\"Yes,No\"");
  ASSERT_TRUE(s.existingAutoFilter());
  EXPECT_EQ(s.existingAutoFilter()->ref, (Range{0, 7, 0, 3}));
  EXPECT_TRUE(s.page.landscape);
  EXPECT_EQ(s.page.paper, 9);
  EXPECT_EQ(s.page.printArea, (Range{0, 7, 0, 3}));
  EXPECT_EQ(s.page.repeatRows, (Span{0, 0}));
  ASSERT_EQ(s.pictures.size(), 1u);
  EXPECT_EQ(s.pictures[0].row, 10);
  EXPECT_EQ(s.pictures[0].col, 2);
  EXPECT_EQ(book.picture(s.pictures[0].pictureId)->bytes, kPng);
  const Sheet& o = *book.sheet(1);
  EXPECT_TRUE(o.protection.on);
  // Both sides hash the same password, so equal values show that the library's hash was read
  // unchanged.
  EXPECT_EQ(o.protection.passwordHash, legacyPasswordHash(U"secret"));
  bool found = false;
  // One entry has to match in name, sheet and range together; the flag stays set once it does.
  for (auto& n : book.names) found |= n.name == U"Total" && n.target == &s && n.range == Range{0, 0, 1, 2};
  EXPECT_TRUE(found);
#endif
}
