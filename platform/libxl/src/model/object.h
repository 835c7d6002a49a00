// Common base of every object the C interface hands out as a handle.
#pragma once

#include <cstdint>

namespace xl {

// The first word of every handle-visible object, so that the interface can
// refuse a null handle or a handle of the wrong kind before touching it.
enum class Tag : std::uint32_t {
  Book = 0x4b4f4f42,          // "BOOK"
  Sheet = 0x54454853,         // "SHET"
  Format = 0x544d5246,        // "FRMT"
  Font = 0x544e4f46,          // "FONT"
  AutoFilter = 0x52544c46,    // "FLTR"
  FilterColumn = 0x4c4f4346,  // "FCOL"
};

struct Object {
  explicit Object(Tag t) : tag(t) {}
  // Cleared on destruction (through a volatile store, which the compiler
  // keeps), so a handle used after its book was released reads no valid tag
  // as long as the memory was not reused.
  ~Object() { *static_cast<volatile Tag*>(&tag) = Tag{}; }
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
  Tag tag;
};

// Returns the object behind a handle when it is of the expected kind.
template <class T, class Handle>
T* fromHandle(Handle* handle) {
  auto* object = reinterpret_cast<Object*>(handle);
  if (object == nullptr || object->tag != T::kTag) return nullptr;
  return static_cast<T*>(object);
}

template <class Handle, class T>
Handle* toHandle(T* object) {
  return reinterpret_cast<Handle*>(static_cast<Object*>(object));
}

// Operations that can be refused return a Status: nullptr on success,
// otherwise a short static ASCII reason that the interface stores as the
// workbook's message. Static text keeps the model free of shared buffers.
using Status = const char*;
inline constexpr Status kOk = nullptr;

}  // namespace xl
