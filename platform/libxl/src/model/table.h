// Tables come from loaded files; the model keeps what the interface reads
// and the codec's own data for writing them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/range.h"

namespace xl {

struct Table {
  std::u32string name;
  std::u32string displayName;
  Range range;
  int headerRowCount = 1;
  int totalsRowCount = 0;
  int id = 0;
  std::vector<std::uint8_t> opaque;  // codec-private (e.g. the table part)
};

}  // namespace xl
