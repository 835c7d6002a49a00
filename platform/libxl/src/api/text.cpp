#include "api/text.h"

#include "model/text.h"

namespace xl::api {

namespace {

struct NoHash {
  void addPair(char32_t, char32_t) {}
  void add(char32_t) {}
};

// Below the surrogates and not the terminator: one range test.
bool plainUnit(char32_t c) { return c - 1u < 0xD7FFu; }

// One pass that measures, checks and feeds every unit to `hash`.
template <class Hash>
TextError scanText(const char32_t* text, std::size_t limit, std::size_t& length, Hash& hash) {
  length = 0;
  if (!text) return TextError::None;
  // This runs for every string written. Usually every unit is plain: two
  // of them a step, one limit test per step. The second unit is read only
  // when the first is not the terminator.
  std::size_t n = 0;
  for (const std::size_t pairs = limit / 2 * 2; n < pairs; n += 2) {
    const char32_t first = text[n];
    if (!plainUnit(first)) break;
    const char32_t second = text[n + 1];
    if (!plainUnit(second)) break;
    hash.addPair(first, second);
  }
  // The rest one by one: the last unit, the terminator, units from the
  // surrogates up.
  for (;; ++n) {
    const char32_t c = text[n];
    if (!plainUnit(c)) [[unlikely]] {
      if (c == 0) break;
      if (c <= 0xDFFF || c > 0x10FFFF) return TextError::BadCodePoint;
    }
    if (n == limit) return TextError::TooLong;
    hash.add(c);
  }
  length = n;
  return TextError::None;
}

}  // namespace

TextError checkText(const char32_t* text, std::size_t limit, std::u32string_view& out) {
  NoHash none;
  std::size_t n = 0;
  const TextError error = scanText(text, limit, n, none);
  out = error == TextError::None && text ? std::u32string_view(text, n) : std::u32string_view();
  return error;
}

TextError checkText(const char32_t* text, std::size_t limit, HashedText& out) {
  TextHash hash;
  std::size_t n = 0;
  const TextError error = scanText(text, limit, n, hash);
  out = {error == TextError::None && text ? std::u32string_view(text, n) : std::u32string_view(), hash.value(n)};
  return error;
}

const char* textErrorMessage(TextError error) {
  switch (error) {
    case TextError::TooLong: return "text is longer than 32767 characters";
    case TextError::BadCodePoint: return "text holds a value that is not a Unicode character";
    case TextError::None: break;
  }
  return "ok";
}

bool pathToUtf8(const char32_t* path, std::string& out, const char*& message) {
  out.clear();
  std::u32string_view text;
  // Every code point takes at least one byte, so this bound is safe.
  if (checkText(path, kMaxPathBytes + 1, text) != TextError::None) {
    message = "file name is not valid text or too long";
    return false;
  }
  if (text.empty()) {
    message = "no file name given";
    return false;
  }
  out = toUtf8(text);
  if (out.size() > kMaxPathBytes) {
    message = "file name is too long";
    return false;
  }
  return true;
}

}  // namespace xl::api
