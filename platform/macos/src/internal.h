// Shared inside the CoreFoundation stand-in: the object header every
// CoreFoundation object starts with, and the Unicode conversions.
#ifndef MACOS_COMPAT_INTERNAL_H
#define MACOS_COMPAT_INTERNAL_H

#include <CoreFoundation/CoreFoundation.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace macos_compat {

enum class Kind : uint32_t { String = 1, URL = 2 };

// Every object carries a tag so that a pointer that is no object of ours (or
// one already freed and reused) is caught before it is used.
constexpr uint32_t kObjectTag = 0x43466f62;  // "CFob"

struct Object {
  explicit Object(Kind k);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t tag = kObjectTag;
  Kind kind;
  std::atomic<long> references{1};
};

// The object behind a CoreFoundation reference, or a process abort when the
// pointer is null or no live object: misuse is a programming error that the
// real platform punishes with a crash too.
Object* CheckedObject(CFTypeRef ref, const char* function);
[[noreturn]] void Fail(const char* function, const char* what);

// Unicode helpers. Decoding is strict: an unpaired surrogate or an invalid
// UTF-8 sequence makes the result empty (std::nullopt).
std::optional<std::u32string> DecodeUTF8(std::string_view bytes);
std::optional<std::u32string> DecodeUTF16(std::u16string_view units);
std::u16string EncodeUTF16(std::u32string_view codePoints);
std::string EncodeUTF8(std::u32string_view codePoints);

}  // namespace macos_compat

struct __CFString : macos_compat::Object {
  __CFString(std::u16string u, bool m)
      : Object(macos_compat::Kind::String), units(std::move(u)), isMutable(m) {}
  std::u16string units;
  bool isMutable;
};

struct __CFURL : macos_compat::Object {
  __CFURL(std::u16string p, bool d) : Object(macos_compat::Kind::URL), path(std::move(p)), directory(d) {}
  std::u16string path;  // absolute, no trailing slash except for "/"
  bool directory;
};

namespace macos_compat {

const __CFString* CheckedString(CFStringRef ref, const char* function);
const __CFURL* CheckedURL(CFURLRef ref, const char* function);
CFURLRef MakeURL(std::u16string path, bool directory);

}  // namespace macos_compat

#endif
