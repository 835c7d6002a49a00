// A host running the test build of the plug-in, with the probe class whose
// shared methods run the frame's conversions as handlers do.
#ifndef TESTS_FRAME_PROBE_HOST_H
#define TESTS_FRAME_PROBE_HOST_H

#include <gtest/gtest.h>
#include <xlhost/runtime.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace frame_test {

using xlhost::ObjectRef;
using xlhost::Options;
using xlhost::StringRef;
using xlhost::Value;
using xlhost::kEncodingASCII;
using xlhost::kEncodingISOLatin1;
using xlhost::kEncodingMacRoman;
using xlhost::kEncodingNone;
using xlhost::kEncodingUTF16;
using xlhost::kEncodingUTF32;
using xlhost::kEncodingUTF8;
using xlhost::kEncodingWindowsLatin1;

inline Options AtVersion(std::optional<double> version) {
  Options options;
  options.hostVersion = version;
  return options;
}

inline const double kNaN = std::nan("");

class ProbeHost {
 public:
  explicit ProbeHost(Options options = {}) : runtime_(std::move(options)) { runtime_.load(XL_PROBE_PLUGIN_PATH); }

  xlhost::Runtime& runtime() { return runtime_; }
  const xlhost::Counters& counters() const { return runtime_.counters(); }
  int calls(const std::string& service) const { return runtime_.counters().callsOf(service); }

  Value call(const std::string& method, const std::vector<Value>& args) {
    return runtime_.callShared("FrameProbe", method, args);
  }

  // The bytes of a memory-block result, or nullopt for nil.
  std::optional<std::string> blockBytes(const Value& result) {
    if (result.isNil()) return std::nullopt;
    return runtime_.memoryBlockBytes(result.object());
  }

  // The 32-bit text a handler hands the library, and whether it came with
  // its terminator.
  std::u32string utf32(const Value& argument) {
    std::optional<std::string> bytes = blockBytes(call("UTF32", {argument}));
    if (!bytes) {
      ADD_FAILURE() << "the same form read twice gave two texts";
      return U"<nil>";
    }
    EXPECT_EQ(bytes->size() % 4, 0u);
    std::u32string units(bytes->size() / 4, 0);
    std::memcpy(units.data(), bytes->data(), units.size() * 4);
    EXPECT_FALSE(units.empty());
    if (units.empty()) return U"";
    EXPECT_EQ(units.back(), 0u) << "the text is not zero-terminated";
    units.pop_back();
    return units;
  }

  std::string utf8(const Value& argument) {
    std::optional<std::string> bytes = blockBytes(call("UTF8", {argument}));
    if (!bytes || bytes->empty()) {
      ADD_FAILURE() << "no UTF-8 text";
      return "<nil>";
    }
    EXPECT_EQ(bytes->back(), '\0') << "the text is not zero-terminated";
    bytes->pop_back();
    return *bytes;
  }

  StringRef string(const std::string& bytes, uint32_t encoding, bool zeroAfter = true) {
    return runtime_.string(bytes, encoding, zeroAfter);
  }

  // Nothing of the plug-in's own is left once the host program has dropped
  // what it holds: baseline is what the test itself holds.
  void expectEverythingGivenBack(int stringsHeld = 0, int objectsHeld = 0) {
    const xlhost::Counters& c = runtime_.counters();
    EXPECT_EQ(c.liveStrings, stringsHeld);
    EXPECT_EQ(c.liveObjects, objectsHeld);
    EXPECT_EQ(c.overReleases, 0);
    EXPECT_EQ(c.lentStringData, 0);
    EXPECT_EQ(c.badStringDataReturns, 0);
  }

 private:
  xlhost::Runtime runtime_;
};

inline std::string UTF32Bytes(const std::u32string& units) {
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 4);
}

inline std::string UTF16Bytes(const std::u16string& units) {
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

}  // namespace frame_test

#endif
