// What every handler of the six classes shares: the checks in their fixed
// order, the byte view of raw-data arguments, byref variables, the
// conversions of library results and the factory of dependent objects.
//
// A typical handler:
//
//   int32_t BookAddCustomNumFormatW(REALobject self, REALstring format) {
//     BookHandle book = CheckedBook<&XLBindingTable::_xlBookAddCustomNumFormatW>(self);
//     if (!book) return 0;
//     rbText text(format);
//     return gBinding._xlBookAddCustomNumFormatW(book, text.GetUTF32());
//   }
//
// Entries are tested first, in the order given (only the first missing one
// raises), then the object's own handle, then the required arguments. A raise
// returns to the handler, which returns its empty result at once.
#ifndef CLASSES_HANDLER_H
#define CLASSES_HANDLER_H

#include <cstdint>

#include "binding.h"
#include "classes.h"

// "NilObjectException" with the given text.
void RaiseNil(const char* message);

// The handle in word 0 of self's instance data once the entries are bound
// (entriesBound already raised when they are not); null, with "Object not
// initialized." raised, when the object has none.
template <typename Data>
decltype(Data::handle) SelfHandle(REALobject self, const REALclassDefinition& cls, bool entriesBound) {
  if (!entriesBound) return nullptr;
  decltype(Data::handle) handle = InstanceData<Data>(self, cls)->handle;
  if (!handle) RaiseNil("Object not initialized.");
  return handle;
}

// The name of a binding-table entry, leading underscore included.
template <auto Entry>
const char* EntryName() {
  const auto offset = reinterpret_cast<const char*>(&(gBinding.*Entry)) - reinterpret_cast<const char*>(&gBinding);
  return kBindingEntryNames[static_cast<size_t>(offset) / sizeof(void*)];
}

// True when every entry is bound; otherwise "FunctionNotFoundException"
// "<entry> missing" for the first that is not.
template <auto... Entries>
bool Bound() {
  return (EntryBound(reinterpret_cast<const void*>(gBinding.*Entries), EntryName<Entries>()) && ...);
}

// Both checks of a workbook member: the entries, then the handle.
template <auto... Entries>
BookHandle CheckedBook(REALobject self) {
  return SelfHandle<XLSBookData>(self, XLSBookClass, Bound<Entries...>());
}

// A required folder item, memory block or date: false, with the argument's
// text raised, when it is nil.
inline bool Required(const void* argument, const char* nilMessage) {
  if (argument) return true;
  RaiseNil(nilMessage);
  return false;
}

// A required object argument of one of the six classes: its handle, or null
// with the argument's text raised when it is nil or has no handle.
template <typename Data>
decltype(Data::handle) RequiredHandle(REALobject argument, const REALclassDefinition& cls, const char* nilMessage) {
  decltype(Data::handle) handle = argument ? InstanceData<Data>(argument, cls)->handle : nullptr;
  if (!handle) RaiseNil(nilMessage);
  return handle;
}

// An optional ("= nil") object argument: its handle, or null.
template <typename Data>
decltype(Data::handle) OptionalHandle(REALobject argument, const REALclassDefinition& cls) {
  return argument ? InstanceData<Data>(argument, cls)->handle : nullptr;
}

// Library values as host values.
inline RBBoolean HostBoolean(int libraryBoolean) { return static_cast<RBBoolean>(libraryBoolean); }
inline int LibraryBoolean(RBBoolean hostBoolean) { return hostBoolean; }

// Byref variables: drop what the variable holds and leave it nil.
void ClearStringVariable(REALstring* variable);
void ClearObjectVariable(REALobject* variable);

// The raw bytes of a String or MemoryBlock argument (workbook or picture
// data), neither converted nor copied. One holder per argument on the
// handler's stack; it holds a reference on the value until it is destroyed,
// on every exit of the handler. A nil argument gives no data and size 0.
// The host value must not change while the library reads it.
class rbBytes {
 public:
  explicit rbBytes(REALstring string);
  explicit rbBytes(REALmemoryBlock block);
  ~rbBytes();
  rbBytes(const rbBytes&) = delete;
  rbBytes& operator=(const rbBytes&) = delete;

  const char* data() const { return static_cast<const char*>(data_); }
  int32_t size() const { return size_; }  // never negative

 private:
  REALstring string_ = nullptr;
  REALmemoryBlock block_ = nullptr;
  const void* data_ = nullptr;
  int32_t size_ = 0;
};

// Wraps a library handle in a new object of a dependent class, tied to the
// owner by one reference. Nil for a null handle or when the host makes no
// object; nothing is raised either way. The caller passes the object on.
REALobject NewOwnedObject(const REALclassDefinition& cls, void* handle, REALobject owner);

#endif
