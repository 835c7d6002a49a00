// The part of CoreFoundation that the plug-in uses, for platforms that do not
// have it: reference-counted strings (UTF-16 units, as on the real platform)
// and file URLs. Written for this project from what the plug-in needs.
//
// Behaviour worth knowing:
// - Every "Create" and "Copy" function returns an object holding one
//   reference that belongs to the caller, or NULL.
// - CFRelease(NULL), and releasing an object more often than it was
//   retained, abort the process, as the real platform crashes there: such a
//   call is always a programming error and must not go unnoticed.
// - Allocators are accepted for signature compatibility; only the default
//   allocator (NULL, kCFAllocatorDefault) exists.
// - The only URLs are file URLs holding an absolute POSIX path.
#ifndef MACOS_COMPAT_COREFOUNDATION_H
#define MACOS_COMPAT_COREFOUNDATION_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char Boolean;
typedef uint8_t UInt8;
typedef uint16_t UInt16;
typedef uint32_t UInt32;
typedef uint64_t UInt64;
typedef int8_t SInt8;
typedef int16_t SInt16;
typedef int32_t SInt32;
typedef int64_t SInt64;
typedef UInt16 UniChar;

typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFHashCode;
typedef const void* CFTypeRef;

typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;
typedef struct __CFString* CFMutableStringRef;
typedef const struct __CFURL* CFURLRef;

#define kCFAllocatorDefault ((CFAllocatorRef)0)

// ---- objects ----

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
CFTypeID CFStringGetTypeID(void);
CFTypeID CFURLGetTypeID(void);

// ---- strings ----

typedef UInt32 CFStringEncoding;

enum {
  kCFStringEncodingMacRoman = 0x0000,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUnicode = 0x0100,
  kCFStringEncodingUTF16 = 0x0100,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingUTF32 = 0x0c000100
};

typedef enum {
  kCFStringNormalizationFormD = 0,
  kCFStringNormalizationFormKD = 1,
  kCFStringNormalizationFormC = 2,
  kCFStringNormalizationFormKC = 3
} CFStringNormalizationForm;

// A string of the given UTF-16 units (copied). NULL for a negative count, or
// for a NULL buffer with a positive count.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const UniChar* characters,
                                         CFIndex count);

// A string from zero-terminated text in UTF-8 or ASCII; NULL when the text
// is not valid in that encoding, or for any other encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text,
                                      CFStringEncoding encoding);

// A mutable copy of the string. maxLength 0 means no limit; a string longer
// than a positive maxLength gives NULL.
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef allocator, CFIndex maxLength,
                                             CFStringRef string);

// Normalizes a mutable string in place. Unpaired surrogates are kept as they
// are; the text between them is normalized.
void CFStringNormalize(CFMutableStringRef string, CFStringNormalizationForm form);

// Length in UTF-16 units.
CFIndex CFStringGetLength(CFStringRef string);

// The UTF-16 unit at an index; 0 outside the string.
UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index);

// Writes the whole string followed by one zero unit of the encoding (one
// byte for UTF-8 and ASCII, two for UTF-16, four for UTF-32) into
// the buffer. UTF-16 and UTF-32 come in the machine's byte order without a
// byte-order mark. Returns false, leaving the buffer unchanged, when the
// string with its terminator does not fit in bufferSize bytes or cannot be
// represented in the encoding (an unpaired surrogate, a character outside
// ASCII, or any other encoding).
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);

// ---- URLs ----

typedef enum {
  kCFURLPOSIXPathStyle = 0,
  kCFURLHFSPathStyle = 1,
  kCFURLWindowsPathStyle = 2
} CFURLPathStyle;

// A file URL of a POSIX path; a relative path is taken relative to the
// current working directory at the time of the call. Repeated and trailing
// slashes are dropped; the file system is not consulted. Only
// kCFURLPOSIXPathStyle is supported.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef path,
                                       CFURLPathStyle style, Boolean isDirectory);

// The URL of an entry inside the folder named by url. The component must be a
// single, non-empty name: one holding a slash or a NUL, or "." or "..",
// gives NULL, so that a name can never lead out of its folder.
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory);

// The URL's path: with kCFURLPOSIXPathStyle, slash-separated, without a
// trailing slash except for the root folder. Other styles give NULL.
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);

Boolean CFURLHasDirectoryPath(CFURLRef url);

// The file URL of the item a file-system reference (CoreServices) was made
// for, or NULL when the record is no reference made by FSPathMakeRef or the
// item no longer exists. A folder's URL is a directory URL.
struct FSRef;
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const struct FSRef* ref);

#ifdef __cplusplus
}
#endif

#endif
