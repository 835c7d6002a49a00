// The workbook the codec benchmarks write and read: one sheet of rows x cols
// cells, numbers in the even columns and texts from a pool of 1,000 in the
// odd ones (half numbers, half strings).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/book.h"
#include "model/text.h"

namespace bench {

inline std::unique_ptr<xl::Book> buildMixedBook(xl::BookKind kind, int rows, int cols) {
  static const std::vector<std::u32string> pool = [] {
    std::vector<std::u32string> texts;
    for (int i = 0; i < 1000; ++i) texts.push_back(xl::fromAscii("pool text " + std::to_string(i)));
    return texts;
  }();
  auto book = std::make_unique<xl::Book>(kind);
  xl::Status st = xl::kOk;
  xl::Sheet* s = book->addSheet(-1, U"Sheet1", nullptr, st);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c % 2 == 0) s->writeNumber(r, c, r * 10.0 + c + 0.25, nullptr);
      else s->writeString(r, c, pool[std::size_t(r * cols + c) % pool.size()], nullptr);
    }
  }
  return book;
}

}  // namespace bench
