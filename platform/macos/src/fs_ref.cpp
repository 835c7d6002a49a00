// A reference names the item by its canonical path and remembers the
// item's device and inode, so that it stops resolving once the item is gone
// or replaced. The canonical path is kept in a record that lives for the
// rest of the process, and the reference carries the record's address: the
// plug-in and the host each link their own copy of this library into one
// process, so the reference has to stand on its own rather than index a
// table of one copy.
#include <CoreServices/CoreServices.h>

#include "internal.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

using namespace macos_compat;

namespace {

constexpr uint64_t kRecordTag = 0x4653526566526563ull;  // "FSRefRec"
constexpr uint32_t kReferenceTag = 0x46535266;          // "FSRf"
constexpr uint32_t kReferenceLayout = 1;

struct PathRecord {
  uint64_t tag;
  uint64_t length;
  const char* path;
};

struct Reference {
  uint32_t tag;
  uint32_t layout;
  uint64_t device;
  uint64_t inode;
  const PathRecord* record;
  uint64_t check;
};
static_assert(sizeof(Reference) <= sizeof(FSRef));

uint64_t Check(const Reference& r) {
  // Guards against records that were never made by FSPathMakeRef.
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint64_t v : {uint64_t{r.tag}, uint64_t{r.layout}, r.device, r.inode,
                     static_cast<uint64_t>(reinterpret_cast<uintptr_t>(r.record))}) {
    h ^= v;
    h *= 0x100000001b3ull;
  }
  return h;
}

// One record per distinct canonical path, never freed (references made from
// it may be kept anywhere for as long as the process runs).
const PathRecord* InternPath(const std::string& path) {
  static std::mutex* mutex = new std::mutex;
  static auto* records = new std::unordered_map<std::string, const PathRecord*>;
  std::lock_guard<std::mutex> lock(*mutex);
  auto found = records->find(path);
  if (found != records->end()) return found->second;
  char* copy = new (std::nothrow) char[path.size() + 1];
  auto* record = new (std::nothrow) PathRecord{kRecordTag, path.size(), copy};
  if (copy == nullptr || record == nullptr) {
    delete[] copy;
    delete record;
    return nullptr;
  }
  std::memcpy(copy, path.c_str(), path.size() + 1);
  records->emplace(path, record);
  return record;
}

}  // namespace

extern "C" {

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (path == nullptr || path[0] == 0 || ref == nullptr) return paramErr;
  char* canonical = realpath(reinterpret_cast<const char*>(path), nullptr);
  if (canonical == nullptr) return fnfErr;
  std::string canonicalPath(canonical);
  std::free(canonical);
  struct stat info;
  if (stat(canonicalPath.c_str(), &info) != 0) return fnfErr;
  const PathRecord* record = InternPath(canonicalPath);
  if (record == nullptr) return memFullErr;
  Reference r{kReferenceTag, kReferenceLayout, static_cast<uint64_t>(info.st_dev),
              static_cast<uint64_t>(info.st_ino), record, 0};
  r.check = Check(r);
  std::memset(ref, 0, sizeof(FSRef));
  std::memcpy(ref->hidden, &r, sizeof r);
  if (isDirectory != nullptr) *isDirectory = S_ISDIR(info.st_mode) ? 1 : 0;
  return noErr;
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const struct FSRef* ref) {
  if (ref == nullptr) return nullptr;
  Reference r;
  std::memcpy(&r, ref->hidden, sizeof r);
  if (r.tag != kReferenceTag || r.layout != kReferenceLayout || r.record == nullptr || r.check != Check(r))
    return nullptr;
  if (r.record->tag != kRecordTag) return nullptr;
  struct stat info;
  if (stat(r.record->path, &info) != 0 || static_cast<uint64_t>(info.st_dev) != r.device ||
      static_cast<uint64_t>(info.st_ino) != r.inode)
    return nullptr;
  std::optional<std::u32string> codePoints =
      DecodeUTF8(std::string_view(r.record->path, static_cast<size_t>(r.record->length)));
  if (!codePoints) return nullptr;
  return MakeURL(EncodeUTF16(*codePoints), S_ISDIR(info.st_mode));
}

}  // extern "C"
