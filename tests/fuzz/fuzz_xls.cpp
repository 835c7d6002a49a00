// Loads arbitrary bytes through the XLS codec; a successful load is saved
// and loaded again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/book.h"
#include "model/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xl::Book book(xl::BookKind::Xls);
  std::string error;
  if (!xl::xlsCodec()->load(book, std::span<const std::uint8_t>(data, size), {}, error)) return 0;
  std::vector<std::uint8_t> out;
  if (!xl::xlsCodec()->save(book, out, error)) return 0;
  xl::Book again(xl::BookKind::Xls);
  if (!xl::xlsCodec()->load(again, out, {}, error)) __builtin_trap();
  return 0;
}
