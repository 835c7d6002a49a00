// Folder items as the library's paths: absolute, POSIX, form D.
#include "probe_host.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace frame_test {
namespace {

class HostPath : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/frame-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::filesystem::canonical(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The path handed to the library for a folder item, or nullopt for none.
  static std::optional<std::u32string> PathOf(ProbeHost& host, const Value& item) {
    Value result = host.call("Path", {item});
    std::optional<std::string> bytes = host.blockBytes(result);
    if (!bytes) return std::nullopt;
    std::u32string units(bytes->size() / 4, 0);
    std::memcpy(units.data(), bytes->data(), units.size() * 4);
    EXPECT_FALSE(units.empty());
    EXPECT_EQ(units.back(), 0u);
    units.pop_back();
    return units;
  }

  std::u32string Dir() const {
    std::u32string out;
    for (unsigned char c : dir_.string()) out.push_back(c);  // mkdtemp names are ASCII
    return out;
  }

  std::filesystem::path dir_;
};

TEST_F(HostPath, Paths) {
  std::ofstream(dir_ / "plain.xls") << "x";
  std::ofstream(dir_ / "M\xC3\xBCller.xls") << "x";  // precomposed U+00FC
  std::filesystem::create_directory(dir_ / "\xC3\x85rsbok");
  struct Case {
    std::string name;  // UTF-8, under the test folder
    std::optional<std::u32string> expected;  // after the folder and a slash
  } cases[] = {
      {"plain.xls", U"plain.xls"},
      {"M\xC3\xBCller.xls", U"Mu\u0308ller.xls"},
      {"\xC3\x85rsbok", U"A\u030Arsbok"},
      // Not there yet: the folder's path and the name.
      {"new.xlsx", U"new.xlsx"},
      {"n\xC3\xBC.xlsx", U"nu\u0308.xlsx"},
      {"\xC3\x85rsbok/b\xC3\xB6k.xls", U"A\u030Arsbok/bo\u0308k.xls"},
      {"\xF0\x9F\x98\x80.xls", U"\U0001F600.xls"},
      // Neither the item nor its folder exists.
      {"missing/new.xlsx", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeHost host;
    {
      ObjectRef item = host.runtime().folderItem((dir_ / c.name).string());
      std::optional<std::u32string> path = PathOf(host, item);
      if (c.expected) {
        EXPECT_EQ(path, Dir() + U"/" + *c.expected);
      } else {
        EXPECT_EQ(path, std::nullopt);
      }
      EXPECT_EQ(item.references(), 1) << "the plug-in's reference was given back";
    }
    host.expectEverythingGivenBack();
  }
}

TEST_F(HostPath, NilItemGivesNoPathWithoutAskingTheHost) {
  ProbeHost host;
  EXPECT_EQ(PathOf(host, nullptr), std::nullopt);
  EXPECT_EQ(host.calls("REALFSRefFromFolderItem"), 0);
  EXPECT_EQ(host.calls("REALLockObject"), 0);
}

TEST_F(HostPath, HostWithoutReferenceServiceGivesNoPath) {
  std::ofstream(dir_ / "a.xls") << "x";
  Options options;
  options.withheld = {"REALFSRefFromFolderItem"};
  ProbeHost host(options);
  {
    ObjectRef item = host.runtime().folderItem((dir_ / "a.xls").string());
    EXPECT_EQ(PathOf(host, item), std::nullopt);
  }
  host.expectEverythingGivenBack();
}

}  // namespace
}  // namespace frame_test
