// Splits framed BIFF records written by the object serialisers back into
// (type, body) with CONTINUE records joined, as the workbook reader hands
// them over.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct TestRecord {
  std::uint16_t type;
  std::vector<std::uint8_t> body;
  std::vector<std::uint32_t> breaks;  // offsets in body where a CONTINUE began
};

inline std::vector<TestRecord> splitRecords(const std::vector<std::uint8_t>& bytes, bool joinContinue = true) {
  std::vector<TestRecord> out;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const std::uint16_t type = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    const std::size_t len = bytes[at + 2] | (bytes[at + 3] << 8);
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at + 4);
    const auto last = first + static_cast<std::ptrdiff_t>(std::min(len, bytes.size() - at - 4));
    if (type == 0x003C && joinContinue && !out.empty()) {
      out.back().breaks.push_back(static_cast<std::uint32_t>(out.back().body.size()));
      out.back().body.insert(out.back().body.end(), first, last);
    } else {
      out.push_back({type, std::vector<std::uint8_t>(first, last), {}});
    }
    at += 4 + len;
  }
  return out;
}
