// The workbook the XLSX interoperability tests give to the other programs.
#pragma once

#include <memory>
#include <vector>

#include "model/book.h"
#include "model/protection.h"

namespace interop {

using namespace xl;

// A 1x1 RGBA PNG.
inline const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D,
    0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The workbook both interoperability directions check.
inline std::unique_ptr<Book> featureBook() {
  auto b = std::make_unique<Book>(BookKind::Xlsx);
  Status st = kOk;
  Sheet* s = b->addSheet(-1, U"Data", nullptr, st);
  Sheet* t = b->addSheet(-1, U"Other sheet", nullptr, st);
  s->writeString(0, 0, U"text & <markup>", nullptr);
  s->writeNumber(0, 1, 3.5, nullptr);
  s->writeNumber(0, 2, 42, nullptr);
  s->writeBoolean(0, 3, true, nullptr);
  // The cached result agrees with B1 (3.5 * 2 = 7), so a reader that recalculates and one that
  // trusts the stored value both show 7.
  Formula f;
  f.expr = U"B1*2";
  f.cached = CachedKind::Number;
  f.number = 7;
  s->writeFormula(0, 4, f, nullptr);
  s->writeString(0, 5, U"caf\u00e9 \u20ac \U0001F600", nullptr);
  Font* font = b->addFont(nullptr);
  font->name = U"Arial";
  font->size = 14;
  font->setBold(true);
  font->italic = true;
  font->color = packRgb(255, 0, 0);
  Format* bold = b->addFormat(nullptr);
  bold->font = font;
  s->writeString(1, 0, U"bold red", bold);
  Format* percent = b->addFormat(nullptr);
  // A built-in number format id; openpyxl reports it as 0.00%.
  percent->numFormat = 10;
  s->writeNumber(1, 1, 0.25, percent);
  Format* custom = b->addFormat(nullptr);
  // A code of the book's own has to be registered first; the format then refers to it by the id
  // that add returns.
  custom->numFormat = b->numberFormats.add(U"#,##0.000");
  s->writeNumber(1, 2, 1234.5, custom);
  Format* fill = b->addFormat(nullptr);
  fill->fillPattern = 1;
  fill->patternForegroundColor = packRgb(0, 255, 0);
  s->writeBlank(1, 3, fill);
  Format* align = b->addFormat(nullptr);
  align->alignH = 2;
  align->wrap = true;
  align->rotation = 45;
  s->writeString(1, 4, U"wrapped", align);
  Format* border = b->addFormat(nullptr);
  border->borderLeft = 5;
  s->writeString(1, 5, U"bordered", border);
  Format* date = b->addFormat(nullptr);
  date->numFormat = 14;
  // Serial day 45000 is 15 March 2023 in the 1900 date system, and the format alone makes the
  // number a date.
  s->writeNumber(2, 0, 45000, date);
  // A Range lists first row, last row, first column, last column, counted from 0, so this one is
  // A4:C5.
  s->addMerge(Range{3, 4, 0, 2});
  s->writeString(3, 0, U"merged", nullptr);
  s->writeString(5, 0, U"commented", nullptr);
  s->writeComment(5, 0, U"a note\nsecond line", U"Ann", 0, 0);
  s->writeString(6, 0, U"link", nullptr);
  s->addHyperlink(U"https://example.com/", Range{6, 6, 0, 0});
  s->writeString(7, 0, U"inside", nullptr);
  // The leading # marks a place inside the workbook. openpyxl sees it as a location with no URL.
  s->addHyperlink(U"#'Other sheet'!A1", Range{7, 7, 0, 0});
  s->setCol(1, 1, 20, nullptr, false);
  s->setRow(2, 30, nullptr, false);
  // Row 9 is hidden without a height of its own; the openpyxl test expects it as height 0, hidden
  // 1.
  s->setRow(8, -1, nullptr, true);
  // One row and one column stay fixed, which openpyxl reports as a freeze at B2.
  s->split(1, 1);
  DataValidation dv;
  dv.type = 3;
  // The quotes belong to the value: they make it a literal list of choices and not a reference.
  dv.value1 = U"\"Yes,No\"";
  dv.ranges = {Range{0, 9, 6, 6}};
  s->addValidation(dv);
  DataValidation whole;
  whole.type = 1;
  whole.op = 0;
  whole.value1 = U"1";
  whole.value2 = U"10";
  whole.ranges = {Range{0, 0, 7, 7}};
  s->addValidation(whole);
  AutoFilter* af = s->autoFilter();
  af->active = af->hasRef = true;
  af->ref = Range{0, 7, 0, 5};
  af->column(0)->addValue(U"text & <markup>");
  s->page.landscape = true;
  s->page.paper = 9;
  s->page.printZoom = 80;
  s->page.marginLeft = 0.5;
  s->page.printArea = Range{0, 7, 0, 5};
  s->page.repeatRows = Span{0, 0};
  s->page.header = U"&CTitle";
  s->tabColor = packRgb(0, 0, 255);
  s->view.zoom = 125;
  // The book holds the image and the sheet places it by id, so the picture has to be added first.
  int id = b->addPicture(kPng, st);
  s->placePictureSized(10, 2, id, 32, 32, 0, 0, 1);
  // The second argument is the scope and the third the sheet referred to: null makes Total a name
  // of the whole book, while Local belongs to the second sheet.
  b->setName(U"Total", nullptr, *s, Range{0, 0, 1, 2});
  b->setName(U"Local", t, *t, Range{0, 0, 0, 0});
  t->writeNumber(0, 0, -1.5, nullptr);
  t->state = 1;
  t->protection.on = true;
  // The sheet stores a hash and not the password; openpyxl is expected to report it as DAA7.
  t->protection.passwordHash = legacyPasswordHash(U"secret");
  t->view.rightToLeft = true;
  t->view.gridlines = false;
  return b;
}

}  // namespace interop
