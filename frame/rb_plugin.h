// The host's plug-in interface as the plug-in sees it: the opaque host
// values, the few host records the plug-in reads in place, and the class
// definition with its record tables in both layouts the host accepts.
//
// Every word of these records is a pointer-sized slot (RBWord). Integers kept
// in a slot are written as full slot values and read back as 32-bit values;
// the getter/setter marker is the all-ones slot value.
#ifndef FRAME_RB_PLUGIN_H
#define FRAME_RB_PLUGIN_H

#include <cstddef>
#include <cstdint>

typedef uintptr_t RBWord;
typedef signed char RBBoolean;

struct REALobjectStruct;
struct REALfolderItemStruct;
struct REALarrayStruct;

typedef REALobjectStruct* REALobject;
typedef REALfolderItemStruct* REALfolderItem;
typedef REALobject REALdate;
typedef void* REALarray;

// A host string. The plug-in reads only words 1, 3 and 4.
struct REALstringStruct {
  RBWord word0;
  // The host's buffer; the text starts at its second byte (buffer + 1). The
  // byte after the text is not necessarily zero.
  unsigned char* buffer;
  RBWord word2;
  RBWord byteLength;  // signed 32-bit length in bytes, in a slot
  RBWord encoding;    // host encoding code, in a slot
};
typedef REALstringStruct* REALstring;

// A memory block object. Older hosts are read through words 6 and 7; from
// 2017.0 on the plug-in asks the host services instead.
struct REALmemoryBlockStruct {
  RBWord hostWords[6];
  RBWord size;  // signed 32-bit size in bytes; negative counts as 0
  void* data;   // writable; null means no data, whatever the size
};
typedef REALmemoryBlockStruct* REALmemoryBlock;

// Filled by "PluginGetStringData"; handed back unchanged to
// "PluginDisposeStringData". Words 2 to 4 belong to the host.
struct REALstringData {
  const void* data;
  RBWord length;  // in bytes
  RBWord hostWords[3];
};

typedef void (*REALArrayInsertProc)(REALarray array, int32_t index, REALobject value);

// Host encoding codes.
constexpr uint32_t kREALTextEncodingMacRoman = 0x0000;
constexpr uint32_t kREALTextEncodingISOLatin1 = 0x0201;
constexpr uint32_t kREALTextEncodingWindowsLatin1 = 0x0500;
constexpr uint32_t kREALTextEncodingASCII = 0x0600;
constexpr uint32_t kREALTextEncodingUTF16 = 0x0100;
constexpr uint32_t kREALTextEncodingUTF8 = 0x08000100;
constexpr uint32_t kREALTextEncodingUTF32 = 0x0C000100;
constexpr uint32_t kREALTextEncodingUnknown = 0xFFFF;

// Getter or setter slot value meaning "the host reads or writes the
// instance-data field at the record's param offset itself".
#define REALPropertyAccessField (reinterpret_cast<void*>(~static_cast<uintptr_t>(0)))

// ---- current layout (class-table versions 10 to 13) ----

struct REALproperty {
  RBWord group = 0;
  const char* name = nullptr;
  const char* type = nullptr;
  RBWord flags = 0;
  void* getter = nullptr;  // function, REALPropertyAccessField, or null
  void* setter = nullptr;  // function, REALPropertyAccessField, or null (read-only)
  RBWord param = 0;  // byte offset of the field within the instance data
  RBWord reserved[5] = {};
};

struct REALmethodRecord {
  void* function = nullptr;  // the getter of a property-like method
  void* setter = nullptr;    // non-null only for a property-like method
  const char* declaration = nullptr;
  RBWord flags = 0;
  RBWord reserved[2] = {};
};

struct REALeventRecord {
  RBWord words[4] = {};
};

struct REALconstantRecord {
  const char* declaration = nullptr;
  RBWord reserved[4] = {};
};

struct REALclassDefinition {
  RBWord version = 0;  // class-table version; tells the host which layout this is
  const char* name = nullptr;
  RBWord word2 = 0;
  RBWord dataSize = 0;    // instance-data size in bytes
  RBWord dataOffset = 0;  // written by the host: instance data = object + this
  RBWord word5 = 0;
  void (*destructor)(REALobject self) = nullptr;
  REALproperty* properties = nullptr;
  RBWord propertyCount = 0;
  REALmethodRecord* methods = nullptr;
  RBWord methodCount = 0;
  REALeventRecord* events = nullptr;
  RBWord eventCount = 0;
  RBWord word13 = 0;
  RBWord word14 = 0;
  RBWord word15 = 0;
  RBWord word16 = 0;
  RBWord word17 = 0;
  REALconstantRecord* constants = nullptr;
  RBWord constantCount = 0;
  RBWord flags = 0;
  REALproperty* properties2 = nullptr;
  RBWord property2Count = 0;
  REALmethodRecord* sharedMethods = nullptr;
  RBWord sharedMethodCount = 0;
  RBWord word25 = 0;
  RBWord word26 = 0;
  RBWord word27 = 0;
  RBWord word28 = 0;
};

// ---- version-9 layout: the first words of each record only ----

struct REALproperty9 {
  RBWord words[10];
};

struct REALmethodRecord9 {
  RBWord words[4];
};

struct REALeventRecord9 {
  RBWord words[2];
};

struct REALconstantRecord9 {
  RBWord words[3];
};

// The first 25 words of a definition in the version-9 layout. The plug-in
// rewrites its static definitions in place into this form.
struct REALclassDefinition9 {
  RBWord words[25];
};

constexpr size_t kREALClassDefinitionWords = 29;
constexpr size_t kREALClassDefinition9Words = 25;

static_assert(sizeof(REALstringStruct) == 5 * sizeof(RBWord));
static_assert(offsetof(REALmemoryBlockStruct, size) == 6 * sizeof(RBWord));
static_assert(offsetof(REALmemoryBlockStruct, data) == 7 * sizeof(RBWord));
static_assert(sizeof(REALstringData) == 5 * sizeof(RBWord));
static_assert(sizeof(REALproperty) == 12 * sizeof(RBWord));
static_assert(sizeof(REALmethodRecord) == 6 * sizeof(RBWord));
static_assert(sizeof(REALeventRecord) == 4 * sizeof(RBWord));
static_assert(sizeof(REALconstantRecord) == 5 * sizeof(RBWord));
static_assert(sizeof(REALclassDefinition) == kREALClassDefinitionWords * sizeof(RBWord));
static_assert(offsetof(REALclassDefinition, constants) == 18 * sizeof(RBWord));
static_assert(offsetof(REALclassDefinition, sharedMethods) == 23 * sizeof(RBWord));
static_assert(sizeof(REALclassDefinition9) == kREALClassDefinition9Words * sizeof(RBWord));

#endif
