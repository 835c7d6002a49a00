// Colours, addresses, number formats, picture types, names: the model's value rules.
#include <gtest/gtest.h>

#include <vector>

#include "model/address.h"
#include "model/color.h"
#include "model/names.h"
#include "model/number_format.h"
#include "model/picture.h"
#include "model/protection.h"
#include "model/text.h"

namespace {

TEST(Color, DefaultPaletteFollowsTheColourNames) {
  xl::Palette p;
  EXPECT_EQ(p.entry(8), (xl::Rgb{0, 0, 0}));         // black
  EXPECT_EQ(p.entry(9), (xl::Rgb{255, 255, 255}));   // white
  EXPECT_EQ(p.entry(10), (xl::Rgb{255, 0, 0}));      // red
  EXPECT_EQ(p.entry(22), (xl::Rgb{192, 192, 192}));  // gray 25%
  EXPECT_EQ(p.entry(63), (xl::Rgb{0x33, 0x33, 0x33}));  // gray 80%
  EXPECT_TRUE(p.isDefault());
}

TEST(Color, PaletteModePacksToTheNearestEntry) {
  xl::Palette p;
  EXPECT_EQ(xl::packColor(p, false, 255, 0, 0), 10);
  // Not a palette colour; red in entry 10 is the closest one.
  EXPECT_EQ(xl::packColor(p, false, 250, 5, 3), 10);
  EXPECT_EQ(xl::packColor(p, false, 0, 0, 0), 8);
  EXPECT_EQ(xl::packColor(p, false, 0x33, 0x33, 0x33), 63);
  // A changed palette changes the answer.
  p.setEntry(40, {1, 2, 3});
  // Differs from the new entry 40 by one step of blue, so it lies nearer to it than to black in
  // entry 8.
  EXPECT_EQ(p.nearest({1, 2, 4}), 40);
}

TEST(Color, RgbModePacksAndEveryValueResolves) {
  xl::Palette p;
  const int c = xl::packColor(p, true, 16, 32, 48);
  // Packed RGB values and palette indices share one int, so a value must be recognisable as RGB
  // before it is taken apart.
  EXPECT_TRUE(xl::isRgbColor(c));
  xl::Rgb rgb;
  ASSERT_TRUE(p.resolve(c, rgb));
  EXPECT_EQ(rgb, (xl::Rgb{16, 32, 48}));
  struct Case {
    int color;
    bool ok;
    xl::Rgb rgb;
  } cases[] = {
      {12, true, {0, 0, 255}},           {xl::kColorAuto, true, {0, 0, 0}},
      {xl::kColorNone, true, {255, 255, 255}}, {xl::kColorDefaultBackground, true, {255, 255, 255}},
      {xl::kColorTooltip, true, {255, 255, 225}}, {-1, false, {0, 0, 0}},
      {1000, false, {0, 0, 0}},          {0x7fffffff, false, {0, 0, 0}},
  };
  for (const auto& k : cases) {
    // The filler 9, 9, 9 shows that resolve writes its output even when it refuses a value: the
    // failing cases expect black, not the filler.
    xl::Rgb out{9, 9, 9};
    EXPECT_EQ(p.resolve(k.color, out), k.ok) << k.color;
    EXPECT_EQ(out, k.rgb) << k.color;
  }
  // Components outside 0..255 wrap instead of spilling into other channels.
  EXPECT_EQ(xl::packColor(p, true, 256 + 1, -1, 0), xl::packRgb(1, 255, 0));
}

TEST(Address, ParsesAndFormatsWithDollarFlags) {
  // Rows and columns count from 0 here, so "$AA100" is row 99, column 26. A "$" makes its part
  // absolute, which clears the matching relative flag.
  struct Case {
    const char32_t* text;
    int row, col;
    bool rowRel, colRel;
  } cases[] = {
      {U"A1", 0, 0, true, true},          {U"$A$1", 0, 0, false, false},
      {U"b$7", 6, 1, false, true},        {U"$AA100", 99, 26, true, false},
      {U"XFD1048576", 1048575, 16383, true, true}, {U"IV65536", 65535, 255, true, true},
  };
  for (const auto& k : cases) {
    xl::CellAddress a;
    ASSERT_TRUE(xl::parseAddress(k.text, a)) << xl::toUtf8(k.text);
    EXPECT_EQ(a.row, k.row);
    EXPECT_EQ(a.col, k.col);
    EXPECT_EQ(a.rowRelative, k.rowRel);
    EXPECT_EQ(a.colRelative, k.colRel);
    // Parsing accepts lower case but formatting writes capitals, so the expected text is raised
    // first: "b$7" comes back as "B$7".
    std::u32string upper = k.text;
    for (auto& c : upper)
      if (c >= U'a' && c <= U'z') c -= 32;
    EXPECT_EQ(xl::formatAddress(a), upper);
  }
  // Among these are a row of 0, a leading zero, XFE (one past the last column XFD), row 1048577
  // (one past the last), and a row number too long for a 32-bit int, which must not wrap into a
  // valid one.
  for (const char32_t* bad : {U"", U"$", U"A", U"1", U"A0", U"A01", U"XFE1", U"A1048577", U"A1B", U"$$A1", U"A 1",
                              U"AAAA1", U"A-1", U"A99999999999"}) {
    // Starts from 5 to show that a failed parse leaves the row as it was.
    xl::CellAddress a{5, 5, false, false};
    EXPECT_FALSE(xl::parseAddress(bad, a)) << xl::toUtf8(bad);
    EXPECT_EQ(a.row, 5);
  }
  // Coordinates outside the sheet format to an empty text, so callers can tell them from a real
  // address.
  EXPECT_EQ(xl::formatAddress({-1, 0, true, true}), U"");
  EXPECT_EQ(xl::formatAddress({0, 16384, true, true}), U"");
  EXPECT_EQ(xl::columnName(25), U"Z");
  EXPECT_EQ(xl::columnName(26), U"AA");
  // There are 26 + 26 * 26 = 702 names of one or two letters, numbered 0 to 701, so 702 is the
  // first with three.
  EXPECT_EQ(xl::columnName(701), U"ZZ");
  EXPECT_EQ(xl::columnName(702), U"AAA");
}

TEST(NumberFormat, BuiltinCodesAndCustomIds) {
  EXPECT_EQ(std::u32string(xl::builtinNumFormatCode(0)), U"General");
  EXPECT_EQ(std::u32string(xl::builtinNumFormatCode(14)), U"mm-dd-yy");
  EXPECT_EQ(std::u32string(xl::builtinNumFormatCode(49)), U"@");
  // The built-in ids have gaps, and an id without a code yields null; test for it before building
  // a string from the result, as the lines above do with known ids.
  EXPECT_EQ(xl::builtinNumFormatCode(23), nullptr);
  EXPECT_EQ(xl::builtinNumFormatCode(50), nullptr);
  xl::NumberFormats f;
  const int a = f.add(U"0.000");
  // Custom ids start at 164 and count up, well clear of the built-in ones tested here.
  EXPECT_EQ(a, 164);
  EXPECT_EQ(f.add(U"yyyy-mm-dd"), 165);
  EXPECT_EQ(f.add(U"0.000"), a);   // the same code, the same id
  EXPECT_EQ(f.add(U"0.00"), 2);    // a built-in code keeps its id
  EXPECT_EQ(*f.custom(a), U"0.000");
  EXPECT_EQ(std::u32string(f.code(21)), U"h:mm:ss");
  EXPECT_EQ(f.code(999), nullptr);
  EXPECT_TRUE(f.isDate(165));
  EXPECT_FALSE(f.isDate(a));
}

TEST(NumberFormat, DateTestLooksOnlyAtRealTokens) {
  // A date letter counts only where it is a real token. It does not count inside quotes, after a
  // backslash, after "*", which takes the next character as fill, or inside a colour or currency
  // bracket: "[Red]0" is no date despite its d. Brackets around elapsed time, as in "[h]" and
  // "[mm]", do count.
  struct Case {
    const char32_t* code;
    bool date;
  } cases[] = {
      {U"yyyy-mm-dd", true},
      {U"d/m/yy h:mm", true},
      {U"[h]:mm:ss", true},
      {U"[mm]:ss", true},
      {U"hh:mm AM/PM", true},
      {U"[$-409]mmmm d, yyyy", true},
      {U"[Red][<100]dd", true},
      {U"General", false},
      {U"@", false},
      {U"0.00", false},
      {U"#,##0.00_);[Red](#,##0.00)", false},
      {U"0.00E+00", false},
      {U"\"day\" 0", false},
      {U"0 \\d", false},
      {U"[Red]0", false},
      {U"[$USD] #,##0", false},
      {U"_-* #,##0_-;-* #,##0_-;_-* \"-\"_-;_-@_-", false},
      {U"0;yyyy", false},  // only the first section shows positive numbers
      {U"*d0", false},
  };
  for (const auto& k : cases) EXPECT_EQ(xl::isDateFormatCode(k.code), k.date) << xl::toUtf8(k.code);
  // Goes through all ids from 0 to 49, so the ids next to the three date ranges are checked as
  // well as those inside.
  for (int id = 0; id <= 49; ++id)
    EXPECT_EQ(xl::isBuiltinDateFormat(id), (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47));
}

TEST(Picture, TypeComesFromTheBytes) {
  using B = std::vector<std::uint8_t>;
  B png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 0, 200, 8, 2};
  B jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 17, 8, 0, 50, 0, 80, 3, 0, 0, 0, 0};
  B gif = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 20, 0, 0, 0};
  B bmp(54, 0);
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 33, bmp[22] = 0xF0, bmp[23] = 0xFF, bmp[24] = 0xFF, bmp[25] = 0xFF;
  B dib(40, 0);
  dib[0] = 40, dib[4] = 2, dib[8] = 3, dib[12] = 1;
  B wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0xD0, 0x07, 0xE8, 0x03, 0, 0};
  B emf(64, 0);
  emf[0] = 1, emf[40] = 0x20, emf[41] = 0x45, emf[42] = 0x4D, emf[43] = 0x46;
  emf[32] = 0xEC, emf[33] = 0x09;  // frame right 2540 (1 inch)
  B pict(530, 0);
  pict[522] = 0x00, pict[523] = 0x11, pict[524] = 0x02, pict[525] = 0xFF, pict[518] = 0, pict[519] = 30,
  pict[520] = 0, pict[521] = 40;
  B tiff = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 2, 0, 0, 1, 3, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 1, 3, 0, 1, 0, 0, 0, 9, 0, 0, 0};
  // Holds the expected type number, width and height. The bmp and dib buffers share type 4, and a
  // height of 0 marks the buffer for which no size may be reported.
  struct Case {
    const B* bytes;
    int type, w, h;
  } cases[] = {{&png, 0, 256, 200}, {&jpeg, 1, 80, 50}, {&gif, 2, 10, 20}, {&wmf, 3, 96, 192},
               {&bmp, 4, 33, 16}, {&dib, 4, 2, 3},     {&emf, 5, 96, 0},   {&pict, 6, 40, 30},
               {&tiff, 7, 7, 9}};
  for (const auto& k : cases) {
    EXPECT_EQ(xl::detectPictureType(*k.bytes), k.type);
    // -1 is no possible size, so a function that claims success without setting both values is
    // caught.
    int w = -1, h = -1;
    const bool sized = xl::pictureDimensions(*k.bytes, w, h);
    if (k.h > 0) {
      EXPECT_TRUE(sized) << k.type;
      EXPECT_EQ(w, k.w) << k.type;
      EXPECT_EQ(h, k.h) << k.type;
    } else {
      EXPECT_FALSE(sized) << k.type;  // a zero-height frame gives no size
    }
  }
  // The block of 600 zeros is longer than the pict buffer, so length alone must not be enough to
  // be taken for a picture. The empty buffer checks that nothing is read before the size is known.
  for (const B& bad : {B{}, B{0x89, 'P'}, B{'G', 'I', 'F'}, B{'h', 'e', 'l', 'l', 'o'}, B(600, 0)})
    EXPECT_EQ(xl::detectPictureType(bad), 255);
}

TEST(Names, DefinedNameRules) {
  // "XFE1" looks like an address but lies past the last column XFD, so it is free as a name; "A1B"
  // and "RC1A" end in a letter and so are no references either.
  for (const char32_t* good : {U"Total", U"_x", U"\\back", U"a.b", U"Tax_2024", U"A1B", U"XFE1", U"RC1A", U"Größe"})
    EXPECT_TRUE(xl::isValidDefinedName(good)) << xl::toUtf8(good);
  // Whatever could be read as a cell reference in A1 or R1C1 style is refused, in either case,
  // including a bare "R" or "C".
  for (const char32_t* bad : {U"", U"1abc", U"A1", U"$A$1", U"R", U"C", U"R1C1", U"r2c", U"a b", U"a-b", U".x"})
    EXPECT_FALSE(xl::isValidDefinedName(bad)) << xl::toUtf8(bad);
  // One character over the limit of 255.
  EXPECT_FALSE(xl::isValidDefinedName(std::u32string(256, U'a')));
}

TEST(Text, ConversionsReplaceWhatIsNotText) {
  EXPECT_EQ(xl::toUtf8(U"a\u00e9\u20ac\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(xl::fromUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00e9\u20ac\U0001F600");
  EXPECT_EQ(xl::fromUtf8("\xC3"), U"\uFFFD");          // truncated
  // Each byte that cannot be used gets its own replacement character, so two bytes give two and
  // the encoded surrogate below gives three.
  EXPECT_EQ(xl::fromUtf8("\xC0\x80"), U"\uFFFD\uFFFD"); // overlong
  EXPECT_EQ(xl::fromUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  // A lone surrogate has no UTF-8 form; the expected bytes are those of U+FFFD.
  EXPECT_EQ(xl::toUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
  EXPECT_EQ(xl::fromUtf16(xl::toUtf16(U"x\U0001F600y")), U"x\U0001F600y");
  EXPECT_EQ(xl::fromUtf16(std::u16string(1, u'\xDC00')), U"\uFFFD");
  EXPECT_TRUE(xl::equalsIgnoreCase(U"Sheet1", U"SHEET1"));
  // Case is ignored beyond ASCII too: the accented letters must match.
  EXPECT_TRUE(xl::equalsIgnoreCase(U"\u00e9t\u00e9", U"\u00c9T\u00c9"));
  EXPECT_FALSE(xl::equalsIgnoreCase(U"Sheet1", U"Sheet2"));
  EXPECT_EQ(xl::numberToText(0.1), U"0.1");
  EXPECT_EQ(xl::numberToText(1e20), U"1E+20");
  // The exponent carries a sign and has at least two digits, hence E-07 and not E-7.
  EXPECT_EQ(xl::numberToText(-2.5e-7), U"-2.5E-07");
  // A null pointer counts as a text of length 0.
  EXPECT_EQ(xl::textLength(nullptr), 0u);
}

TEST(Protection, LegacyHashMatchesKnownValues) {
  EXPECT_EQ(xl::legacyPasswordHash(U""), 0);
  // Values Excel writes for these passwords.
  EXPECT_EQ(xl::legacyPasswordHash(U"password"), 0x83AF);
}

}  // namespace
