// libFuzzer entry: bytes loaded through the XLSX codec must load or fail, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/book.h"
#include "model/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xl::Book book(xl::BookKind::Xlsx);
  std::string error;
  if (xl::xlsxCodec()->load(book, std::span<const std::uint8_t>(data, size), {}, error) && book.sheetCount() > 0) {
    // Whatever loads must also save.
    std::vector<std::uint8_t> out;
    xl::xlsxCodec()->save(book, out, error);
  }
  return 0;
}
