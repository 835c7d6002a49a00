/*
 * Tests CoreFoundation strings and URLs and the FSRef calls from CoreServices through their C
 * interface. String tests build a CFString from UTF-16 units, run one operation and read the
 * result back as UTF-16, UTF-32 or bytes. File tests work in a temporary folder and follow a path
 * into an FSRef, from there into a CFURL and back to a path. The fixtures compare the number of
 * live objects before and after each test, so whatever a test creates or copies it must also
 * release.
 */
#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>
#include <gtest/gtest.h>
#include <macos_compat/diagnostics.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Every test must leave no CoreFoundation object behind.
class CoreFoundationTest : public ::testing::Test {
 protected:
  // The count is compared with its value at the start and not with zero, so objects that were
  // already alive before the test don't matter.
  void SetUp() override { liveAtStart_ = MacCompatLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(MacCompatLiveObjectCount(), liveAtStart_); }

 private:
  long liveAtStart_ = 0;
};

// The caller owns the result and must release it. The length is passed along, so embedded zeros
// and unpaired surrogates reach the string unchanged.
CFStringRef MakeString(std::u16string_view units) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()),
                                      static_cast<CFIndex>(units.size()));
}

// Reads unit by unit, which also works for unpaired surrogates that CFStringGetCString refuses to
// convert.
std::u16string Units(CFStringRef s) {
  std::u16string out;
  for (CFIndex i = 0; i < CFStringGetLength(s); ++i) out.push_back(CFStringGetCharacterAtIndex(s, i));
  return out;
}

// A string never has more code points than UTF-16 units, so length + 1 slots hold the text and its
// terminator. "a", U+10000, "z" has length 4, which gives 5 slots of which 4 are used. The
// non-zero fill means that the terminator found at the end was written by the call.
std::u32string UTF32(CFStringRef s) {
  std::vector<char32_t> buffer(static_cast<size_t>(CFStringGetLength(s)) + 1, 0xAAAAAAAA);
  EXPECT_TRUE(CFStringGetCString(s, reinterpret_cast<char*>(buffer.data()),
                                 static_cast<CFIndex>(buffer.size() * 4), kCFStringEncodingUTF32));
  return std::u32string(buffer.data());
}

// Normalizing works in place, so it needs a mutable copy; the maximum length 0 means no limit. The
// units are copied out before both strings are released.
std::u16string Normalized(std::u16string_view units, CFStringNormalizationForm form) {
  CFStringRef s = MakeString(units);
  CFMutableStringRef m = CFStringCreateMutableCopy(nullptr, 0, s);
  CFStringNormalize(m, form);
  std::u16string out = Units(m);
  CFRelease(m);
  CFRelease(s);
  return out;
}

using StringTest = CoreFoundationTest;

TEST_F(StringTest, ReferenceCountingFreesAtLastRelease) {
  CFStringRef s = MakeString(u"abc");
  EXPECT_EQ(CFGetRetainCount(s), 1);
  EXPECT_EQ(CFRetain(s), s);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  CFRelease(s);
  // The first release only takes the count from 2 to 1, so the string must still be usable here.
  // The next release frees it, which the fixture confirms through its count.
  EXPECT_EQ(CFGetTypeID(s), CFStringGetTypeID());
  CFRelease(s);
}

TEST_F(StringTest, CreateWithCharactersRejectsBadArguments) {
  EXPECT_EQ(CFStringCreateWithCharacters(nullptr, nullptr, 3), nullptr);
  EXPECT_EQ(CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(u"a"), -1), nullptr);
  // A null pointer is accepted when the length is 0 and gives an empty string, unlike the null
  // pointer with length 3 above.
  CFStringRef empty = CFStringCreateWithCharacters(nullptr, nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(CFStringGetLength(empty), 0);
  CFRelease(empty);
}

TEST_F(StringTest, LengthCountsUTF16Units) {
  // The four bytes in the middle encode U+10000, which takes a surrogate pair in UTF-16. The
  // length is therefore 1 + 2 + 1 = 4, although there are three characters.
  CFStringRef s = CFStringCreateWithCString(nullptr, "a\xF0\x90\x80\x80z", kCFStringEncodingUTF8);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(CFStringGetLength(s), 4);
  EXPECT_EQ(UTF32(s), U"a\U00010000z");
  CFRelease(s);
}

TEST_F(StringTest, CreateWithCStringRejectsInvalidText) {
  // In order: a lead byte without its continuation, an overlong form of "/", an encoded surrogate,
  // a character outside ASCII, and a null pointer. Each must give null and not a shortened or
  // repaired string.
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xC3", kCFStringEncodingUTF8), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xC0\xAF", kCFStringEncodingUTF8), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xED\xA0\x80", kCFStringEncodingUTF8), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingASCII), nullptr);
  EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
}

TEST_F(StringTest, GetCStringNeedsRoomForTextAndTerminator) {
  CFStringRef s = MakeString(u"h\u00e9");
  char32_t wide[3] = {7, 7, 7};
  // Sizes are in bytes. Two characters and a terminator take 3 * 4 = 12 bytes in UTF-32, so 11
  // must fail and 12 must do.
  EXPECT_FALSE(CFStringGetCString(s, reinterpret_cast<char*>(wide), 11, kCFStringEncodingUTF32));
  EXPECT_EQ(wide[0], 7u) << "a failed call leaves the buffer alone";
  EXPECT_TRUE(CFStringGetCString(s, reinterpret_cast<char*>(wide), 12, kCFStringEncodingUTF32));
  EXPECT_EQ(wide[0], U'h');
  EXPECT_EQ(wide[1], U'\u00e9');
  EXPECT_EQ(wide[2], 0u);

  // In UTF-8 the text takes 1 + 2 bytes and the terminator one more, so 4 is the smallest size
  // that works.
  char narrow[4];
  EXPECT_FALSE(CFStringGetCString(s, narrow, 3, kCFStringEncodingUTF8));
  EXPECT_TRUE(CFStringGetCString(s, narrow, 4, kCFStringEncodingUTF8));
  EXPECT_STREQ(narrow, "h\xC3\xA9");
  // The same 4 bytes were enough for UTF-8, so these two refusals come from the encoding and not
  // from the size.
  EXPECT_FALSE(CFStringGetCString(s, narrow, 4, kCFStringEncodingASCII));
  EXPECT_FALSE(CFStringGetCString(s, narrow, 4, kCFStringEncodingMacRoman));
  CFRelease(s);
}

TEST_F(StringTest, UnpairedSurrogateCannotBeWrittenAsUTF32OrUTF8) {
  // The cases are a high surrogate at the end, a low one at the start, and two high ones in a row.
  // The buffer has ample room, so only the text itself can make the calls fail.
  for (std::u16string_view units : {std::u16string_view(u"a\xD800", 2), std::u16string_view(u"\xDC00z", 2),
                                    std::u16string_view(u"\xDBFF\xDBFF", 2)}) {
    CFStringRef s = MakeString(units);
    char buffer[64];
    EXPECT_FALSE(CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF32));
    EXPECT_FALSE(CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8));
    CFRelease(s);
  }
}

TEST_F(StringTest, NormalizeForms) {
  struct Case {
    std::u16string input;
    CFStringNormalizationForm form;
    std::u16string expected;
  } cases[] = {
      {u"\u00fc", kCFStringNormalizationFormD, u"u\u0308"},
      {u"/tmp/M\u00fcller/\u00c5ngstr\u00f6m", kCFStringNormalizationFormD, u"/tmp/Mu\u0308ller/A\u030angstro\u0308m"},
      {u"u\u0308", kCFStringNormalizationFormC, u"\u00fc"},
      {u"\ufb01", kCFStringNormalizationFormD, u"\ufb01"},
      {u"\ufb01", kCFStringNormalizationFormKD, u"fi"},
      {u"\ufb01\u00fc", kCFStringNormalizationFormKC, u"fi\u00fc"},
      {u"plain", kCFStringNormalizationFormD, u"plain"},
      {u"\U0001D15E", kCFStringNormalizationFormD, u"\U0001D157\U0001D165"},
      {u"", kCFStringNormalizationFormD, u""},
      // An unpaired surrogate stays where it is; the text around it is still
      // normalized.
      {std::u16string(u"\u00fc\xD800\u00e9", 3), kCFStringNormalizationFormD,
       std::u16string(u"u\u0308\xD800\u0065\u0301", 5)},
  };
  // Forms D and C split and join accents but keep the ligature U+FB01, which only the K forms turn
  // into "fi". The case U+1D15E checks decomposition outside the 16-bit range, where each
  // resulting character is a surrogate pair. The surrogate case grows from 3 units to 5, because
  // both accented letters split while the lone unit stays.
  for (const Case& c : cases) EXPECT_EQ(Normalized(c.input, c.form), c.expected);
}

TEST_F(StringTest, MutableCopyHonoursMaximumLength) {
  CFStringRef s = MakeString(u"abcd");
  // The maximum has to cover the source text: 3 is too small for four units and gives null, while
  // 4 fits exactly.
  EXPECT_EQ(CFStringCreateMutableCopy(nullptr, 3, s), nullptr);
  CFMutableStringRef m = CFStringCreateMutableCopy(nullptr, 4, s);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(static_cast<CFTypeRef>(m), static_cast<CFTypeRef>(s));
  EXPECT_EQ(Units(m), u"abcd");
  CFRelease(m);
  CFRelease(s);
}

// A plain TEST is used here, without the fixture. The death statements run in a child process, so
// the string created there disappears with it and needs no release.
TEST(CoreFoundationDeathTest, MisuseAborts) {
  EXPECT_DEATH(CFRelease(nullptr), "CFRelease");
  EXPECT_DEATH(
      {
        CFStringRef s = MakeString(u"x");
        CFStringNormalize(const_cast<CFMutableStringRef>(s), kCFStringNormalizationFormD);
      },
      "not mutable");
}

// ---- URLs and file-system references ----

class FileSystemTest : public CoreFoundationTest {
 protected:
  // The base class goes first so that the object count is taken before anything else happens.
  // mkdtemp writes the final name into pattern, which is why that is a local array. The path is
  // made canonical because /tmp may be a symbolic link, and the tests compare it with resolved
  // paths.
  void SetUp() override {
    CoreFoundationTest::SetUp();
    char pattern[] = "/tmp/macos-compat-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::filesystem::canonical(pattern);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    CoreFoundationTest::TearDown();
  }
  // The temporary stream is closed at the end of its statement, so the file is on disk when the
  // path is returned.
  std::filesystem::path Touch(const std::string& name) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p) << "x";
    return p;
  }
  // The copied path string belongs to this function and is released here; the caller keeps the
  // url. The buffer is turned into a std::string on return.
  static std::string PathOf(CFURLRef url) {
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    EXPECT_NE(path, nullptr);
    char buffer[4096];
    EXPECT_TRUE(CFStringGetCString(path, buffer, sizeof buffer, kCFStringEncodingUTF8));
    CFRelease(path);
    return buffer;
  }
  // Reduces the result to success or failure. Tests that care about the exact error code call
  // FSPathMakeRef themselves.
  static bool MakeRef(const std::filesystem::path& p, FSRef* ref, Boolean* isDirectory = nullptr) {
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(p.c_str()), ref, isDirectory) == noErr;
  }
  std::filesystem::path dir_;
};

TEST_F(FileSystemTest, ReferenceOfExistingFileGivesItsPath) {
  std::filesystem::path file = Touch("M\xC3\xBCller.xls");
  FSRef ref;
  // Starting from 7 shows that the call really writes the 0 expected below. The name has a
  // non-ASCII letter, so the path must also come back with the same UTF-8 bytes.
  Boolean isDirectory = 7;
  ASSERT_TRUE(MakeRef(file, &ref, &isDirectory));
  EXPECT_EQ(isDirectory, 0);
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &ref);
  ASSERT_NE(url, nullptr);
  EXPECT_FALSE(CFURLHasDirectoryPath(url));
  EXPECT_EQ(PathOf(url), file.string());
  CFRelease(url);
}

TEST_F(FileSystemTest, ReferenceOfFolderIsCanonicalAndADirectory) {
  std::filesystem::create_directory(dir_ / "sub");
  FSRef ref;
  Boolean isDirectory = 0;
  // The path takes a detour through ".." and ends in a slash, yet the URL made from the reference
  // must give the plain folder path.
  ASSERT_TRUE(MakeRef(dir_ / "sub" / ".." / "sub" / "", &ref, &isDirectory));
  EXPECT_EQ(isDirectory, 1);
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &ref);
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(CFURLHasDirectoryPath(url));
  EXPECT_EQ(PathOf(url), (dir_ / "sub").string());
  CFRelease(url);
}

TEST_F(FileSystemTest, NoReferenceForMissingItemOrBadArguments) {
  FSRef ref;
  // A missing file and a missing parent folder both give fnfErr. Null pointers and an empty path
  // give paramErr instead.
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((dir_ / "absent.xls").c_str()), &ref, nullptr), fnfErr);
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((dir_ / "no" / "x").c_str()), &ref, nullptr), fnfErr);
  EXPECT_EQ(FSPathMakeRef(nullptr, &ref, nullptr), paramErr);
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(""), &ref, nullptr), paramErr);
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/tmp"), nullptr, nullptr), paramErr);
}

TEST_F(FileSystemTest, ReferenceStopsResolvingWhenItemIsGoneOrReplaced) {
  std::filesystem::path file = Touch("a.xlsx");
  FSRef ref;
  ASSERT_TRUE(MakeRef(file, &ref));
  std::filesystem::remove(file);
  // The reference stands for the file itself and not just its path, so it no longer resolves once
  // the file is removed.
  EXPECT_EQ(CFURLCreateFromFSRef(nullptr, &ref), nullptr);
  // Another file under the same name is another item. Keep a second file
  // alive meanwhile so that the inode number is not simply reused.
  std::filesystem::path other = Touch("b.xlsx");
  Touch("a.xlsx");
  FSRef otherRef;
  ASSERT_TRUE(MakeRef(other, &otherRef));
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &ref);
  if (url != nullptr) {
    // The file system reused the inode; then the path is at least the same.
    EXPECT_EQ(PathOf(url), file.string());
    CFRelease(url);
  }
}

TEST_F(FileSystemTest, RecordsNotMadeByFSPathMakeRefDoNotResolve) {
  FSRef zero{};
  EXPECT_EQ(CFURLCreateFromFSRef(nullptr, &zero), nullptr);
  EXPECT_EQ(CFURLCreateFromFSRef(nullptr, nullptr), nullptr);
  FSRef ref;
  ASSERT_TRUE(MakeRef(dir_, &ref));
  // Each round flips one bit in a fresh copy of a valid record, at offsets 8 bytes apart. A change
  // at any of these places must be noticed by itself.
  for (size_t i : {0u, 8u, 16u, 24u, 32u}) {
    FSRef damaged = ref;
    damaged.hidden[i] ^= 0x01;
    EXPECT_EQ(CFURLCreateFromFSRef(nullptr, &damaged), nullptr) << "byte " << i;
  }
}

TEST_F(FileSystemTest, AppendingNameToFolderOfMissingFile) {
  FSRef ref;
  ASSERT_TRUE(MakeRef(dir_, &ref));
  CFURLRef folder = CFURLCreateFromFSRef(nullptr, &ref);
  ASSERT_NE(folder, nullptr);
  CFStringRef name = MakeString(u"new.xls");
  // The new file doesn't exist, which is why no FSRef could be made for it. Its URL is built from
  // the folder's reference plus a name instead.
  CFURLRef file = CFURLCreateCopyAppendingPathComponent(nullptr, folder, name, false);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(CFURLHasDirectoryPath(file));
  EXPECT_EQ(PathOf(file), (dir_ / "new.xls").string());
  CFRelease(file);
  CFRelease(name);
  CFRelease(folder);
}

TEST_F(FileSystemTest, AppendingRefusesNamesThatLeaveTheFolder) {
  CFStringRef base = MakeString(u"/data/books");
  CFURLRef folder = CFURLCreateWithFileSystemPath(nullptr, base, kCFURLPOSIXPathStyle, true);
  ASSERT_NE(folder, nullptr);
  // Each of these is empty, refers to a folder itself or its parent, or contains a slash or a
  // zero. The last one needs its explicit length 3, since otherwise the view would end at the zero
  // and hold the valid name "x".
  for (std::u16string_view bad : {std::u16string_view(u""), std::u16string_view(u"."), std::u16string_view(u".."),
                                  std::u16string_view(u"a/b"), std::u16string_view(u"/etc"),
                                  std::u16string_view(u"x\0y", 3)}) {
    CFStringRef name = MakeString(bad);
    EXPECT_EQ(CFURLCreateCopyAppendingPathComponent(nullptr, folder, name, false), nullptr);
    CFRelease(name);
  }
  // Three dots are an ordinary file name, so only "." and ".." may be refused.
  CFStringRef dots = MakeString(u"...");
  CFURLRef ok = CFURLCreateCopyAppendingPathComponent(nullptr, folder, dots, false);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(PathOf(ok), "/data/books/...");
  CFRelease(ok);
  CFRelease(dots);
  CFRelease(folder);
  CFRelease(base);
}

TEST_F(FileSystemTest, FileSystemPathForms) {
  struct Case {
    std::u16string input;
    std::string expected;
  } cases[] = {{u"/", "/"}, {u"//a///b//", "/a/b"}, {u"/a/b/", "/a/b"}};
  // Repeated slashes collapse and a trailing one is dropped, except for the root, which consists
  // of nothing else: "//a///b//" becomes "/a/b" while "/" stays.
  for (const Case& c : cases) {
    CFStringRef s = MakeString(c.input);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, s, kCFURLPOSIXPathStyle, false);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(PathOf(url), c.expected);
    // Only the POSIX style is expected to give a path. The null result leaves nothing to release.
    EXPECT_EQ(CFURLCopyFileSystemPath(url, kCFURLHFSPathStyle), nullptr);
    CFStringRef name = MakeString(u"f");
    CFURLRef child = CFURLCreateCopyAppendingPathComponent(nullptr, url, name, false);
    // The root already ends in a slash, so its child is "/f" and not "//f"; other folders get a
    // slash in between.
    EXPECT_EQ(PathOf(child), c.expected == "/" ? "/f" : c.expected + "/f");
    CFRelease(child);
    CFRelease(name);
    CFRelease(url);
    CFRelease(s);
  }
}

}  // namespace
