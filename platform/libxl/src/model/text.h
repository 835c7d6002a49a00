// Text held by the model is UTF-32 (what the interface returns); these
// conversions serve the interface, the codecs and file paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xl {

// Length of a NUL-terminated UTF-32 text; 0 for null.
std::size_t textLength(const char32_t* text);
// A view of a NUL-terminated text; empty for null.
std::u32string_view textView(const char32_t* text);

// Invalid code points (surrogates, values above U+10FFFF) become U+FFFD.
std::string toUtf8(std::u32string_view text);
// Malformed sequences become U+FFFD; never reads past the input.
std::u32string fromUtf8(std::string_view text);
std::u16string toUtf16(std::u32string_view text);
// Unpaired surrogates become U+FFFD.
std::u32string fromUtf16(std::u16string_view text);
// Code points 0..255 (BIFF8 "compressed" strings).
std::u32string fromLatin1(std::string_view text);

// ASCII-only conversions for codes and messages.
std::u32string fromAscii(std::string_view text);

// Case-insensitive comparison as sheet and defined names need it (simple
// case folding of Latin, Greek and Cyrillic letters).
bool equalsIgnoreCase(std::u32string_view a, std::u32string_view b);
char32_t foldCase(char32_t c);

// Shortest text that reads back as the same double ("0.1", "1E+20").
std::u32string numberToText(double value);

}  // namespace xl
