// A cell format: what a BIFF8 XF record or an XLSX cellXfs entry holds.
#pragma once

#include "model/color.h"
#include "model/object.h"

namespace xl {

class Book;
class Font;

struct FormatData {
  int numFormat = 0;
  int alignH = 0;  // XLAlignH
  int alignV = 2;  // XLAlignV, bottom as in both file formats
  bool wrap = false;
  int rotation = 0;  // 0..90 counter-clockwise, 91..180 clockwise 1..90, 255 stacked
  int indent = 0;
  bool shrinkToFit = false;
  int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;  // XLBorderStyle
  int borderLeftColor = kColorAuto, borderRightColor = kColorAuto;
  int borderTopColor = kColorAuto, borderBottomColor = kColorAuto;
  int borderDiagonal = 0;  // XLBorderDiagonal
  int borderDiagonalStyle = 0;
  int borderDiagonalColor = kColorAuto;
  int fillPattern = 0;  // XLFillPattern
  int patternForegroundColor = kColorDefaultForeground;
  int patternBackgroundColor = kColorDefaultBackground;
  bool locked = true;
  bool hidden = false;
  Font* font = nullptr;  // a font of the same book, or null
  // Kept for files: the style this format is based on (XF parent), and
  // whether the format is itself a cell style (style XF).
  int parentStyle = 0;
  bool isStyle = false;

  bool operator==(const FormatData&) const = default;
};

// Rotation values a format accepts.
inline constexpr bool validRotation(int r) { return (r >= 0 && r <= 180) || r == 255; }

class Format : public Object, public FormatData {
 public:
  static constexpr Tag kTag = Tag::Format;
  Format(Book& book, int index) : Object(kTag), book_(&book), index_(index) {}

  Book& book() const { return *book_; }
  int index() const { return index_; }  // position in the book's format list
  FormatData& data() { return *this; }
  const FormatData& data() const { return *this; }

  // Sets the four borders at once.
  void setBorder(int style) { borderLeft = borderRight = borderTop = borderBottom = style; }
  void setBorderColor(int color) {
    borderLeftColor = borderRightColor = borderTopColor = borderBottomColor = color;
  }

 private:
  friend class Book;
  Book* book_;
  int index_;
};

}  // namespace xl
