// Small helpers shared by the tests of the C interface.
#pragma once

#include <libxl.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace test {

// A workbook released at the end of the scope.
class Book {
 public:
  // True picks xlCreateXMLBookCW, false xlCreateBookCW. The handle is stored without a check, so a
  // failed creation leaves a null one.
  explicit Book(bool xlsx = true) : handle_(xlsx ? xlCreateXMLBookCW() : xlCreateBookCW()) {}
  // A copy would release the same handle a second time.
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;
  ~Book() {
    if (handle_) xlBookReleaseW(handle_);
  }
  BookHandle get() const { return handle_; }
  // Lets a Book stand where a function wants a BookHandle; ownership stays here.
  operator BookHandle() const { return handle_; }
  // A std::string must not be built from null, so null becomes "(null)".
  std::string message() const {
    const char* text = xlBookErrorMessageW(handle_);
    return text ? text : "(null)";
  }

 private:
  BookHandle handle_;
};

// Accepts 1 to 200 bytes from 0x20 to 0x7e: "ok" passes, while "", a line break or a UTF-8
// multibyte letter fails.
inline bool isShortAscii(const char* text) {
  const std::size_t n = std::strlen(text);
  if (n == 0 || n > 200) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20 || static_cast<unsigned char>(text[i]) > 0x7e) return false;
  return true;
}

using FormatGetter = int (*)(FormatHandle);
using FormatSetter = void (*)(FormatHandle, int);

// Every colour of a format, as getter and setter.
inline const std::vector<std::pair<FormatGetter, FormatSetter>>& formatColours() {
  static const std::vector<std::pair<FormatGetter, FormatSetter>> list = {
      {xlFormatBorderLeftColorW, xlFormatSetBorderLeftColorW},
      {xlFormatBorderRightColorW, xlFormatSetBorderRightColorW},
      {xlFormatBorderTopColorW, xlFormatSetBorderTopColorW},
      {xlFormatBorderBottomColorW, xlFormatSetBorderBottomColorW},
      {xlFormatBorderDiagonalColorW, xlFormatSetBorderDiagonalColorW},
      {xlFormatPatternForegroundColorW, xlFormatSetPatternForegroundColorW},
      {xlFormatPatternBackgroundColorW, xlFormatSetPatternBackgroundColorW}};
  return list;
}

// Null reads as "(null)", giving a failed comparison instead of a crash.
inline std::u32string u32(const char32_t* text) { return text ? std::u32string(text) : std::u32string(U"(null)"); }

}  // namespace test
