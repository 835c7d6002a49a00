// A font of the workbook's font table.
#pragma once

#include <string>

#include "model/color.h"
#include "model/object.h"

namespace xl {

class Book;

struct FontData {
  double size = 11;  // points; fractional sizes from files are kept
  bool italic = false;
  bool strikeOut = false;
  int color = kColorAuto;
  int weight = 400;  // 400 normal, 700 bold (files keep other weights)
  int script = 0;    // 0 normal, 1 superscript, 2 subscript
  int underline = 0; // 0, 1, 2, 0x21, 0x22
  std::u32string name;
  // Kept for files; the interface does not show them.
  int family = 0;
  int charset = 1;     // "default" charset
  bool outline = false;
  bool shadow = false;
  bool condense = false;
  bool extend = false;
  std::string scheme;  // XLSX "minor" / "major" / empty

  bool bold() const { return weight >= 600; }
  void setBold(bool b) { weight = b ? 700 : 400; }
  bool operator==(const FontData&) const = default;
};

class Font : public Object, public FontData {
 public:
  static constexpr Tag kTag = Tag::Font;
  Font(Book& book, int index) : Object(kTag), book_(&book), index_(index) {}

  Book& book() const { return *book_; }
  int index() const { return index_; }  // position in the book's font list
  FontData& data() { return *this; }
  const FontData& data() const { return *this; }

 private:
  friend class Book;
  Book* book_;
  int index_;
};

}  // namespace xl
