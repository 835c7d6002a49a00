// Text crossing the C interface: NUL-terminated UTF-32 in, checked and
// bounded before anything is stored; UTF-8 for the file system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/limits.h"
#include "model/shared_strings.h"

namespace xl::api {

// Longest path accepted, in UTF-8 bytes (the usual PATH_MAX).
inline constexpr std::size_t kMaxPathBytes = 4095;

enum class TextError { None, TooLong, BadCodePoint };

// Measures a NUL-terminated UTF-32 text without reading more than `limit`
// units past its start, and checks every unit is a Unicode scalar value.
// A null pointer reads as the empty text.
TextError checkText(const char32_t* text, std::size_t limit, std::u32string_view& out);
// The same check, hashing the text for the shared strings as it goes: cell
// texts are read once.
TextError checkText(const char32_t* text, std::size_t limit, HashedText& out);

// Short ASCII message for a failed check, naming what was refused.
const char* textErrorMessage(TextError error);

// UTF-32 -> UTF-8 for file names. False (with a message) when the text is
// null, empty, not valid UTF-32 or longer than kMaxPathBytes.
bool pathToUtf8(const char32_t* path, std::string& out, const char*& message);

}  // namespace xl::api
