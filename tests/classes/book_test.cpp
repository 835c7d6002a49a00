// The workbook object's life: construction, its message, release.
#include <gtest/gtest.h>

#include "xlhost/runtime.h"

using xlhost::ObjectRef;
using xlhost::Runtime;
using xlhost::StringRef;

namespace {

// The parameter goes straight to the constructor as its only argument, so both kinds get the same
// checks.
class Book : public testing::TestWithParam<bool> {};

TEST_P(Book, ConstructorMakesALibraryWorkbookOfTheAskedKind) {
  Runtime rt;
  rt.load(XL_PLUGIN_PATH);
  ObjectRef book = rt.create("XLBookQKT", {GetParam()});
  EXPECT_FALSE(rt.takeException());
  EXPECT_NE(rt.get(book, "Handle").integer(), 0);
  StringRef message = rt.get(book, "ErrorMessage").string();
  EXPECT_EQ(message.utf8(), "ok");
  EXPECT_EQ(message.encoding(), xlhost::kEncodingASCII);
  // The message string and the book are let go by hand, because the counters below must reach zero
  // while the runtime still exists.
  message.reset();
  book.reset();
  EXPECT_EQ(rt.counters().liveObjects, 0);
  EXPECT_EQ(rt.counters().liveStrings, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Book, testing::Bool());

TEST(Book, ConstructorArgumentMayBeLeftOut) {
  Runtime rt;
  rt.load(XL_PLUGIN_PATH);
  ObjectRef book = rt.create("XLBookQKT");
  EXPECT_NE(rt.get(book, "Handle").integer(), 0);
}

TEST(Book, WithoutLibraryWorkbookTheMessageSaysSo) {
  Runtime rt;
  rt.load(XL_PLUGIN_PATH);
  // Unlike create, instance leaves the object without a library workbook.
  ObjectRef book = rt.instance("XLBookQKT");
  EXPECT_EQ(rt.get(book, "ErrorMessage").text(), "No book.");
  ObjectRef made = rt.create("XLBookQKT");
  // A host program may take the workbook away; the object then has none.
  int64_t handle = rt.get(made, "Handle").integer();
  rt.set(made, "Handle", 0);
  EXPECT_EQ(rt.get(made, "ErrorMessage").text(), "No book.");
  // The saved handle is put back so that the object is released with its own workbook. Reading the
  // message without a workbook must give a text and raise nothing.
  rt.set(made, "Handle", handle);
  EXPECT_FALSE(rt.takeException());
}

}  // namespace
