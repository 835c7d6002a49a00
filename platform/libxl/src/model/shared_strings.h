// The workbook's shared string table: every distinct text once, with a
// stable index and a stable address (returned texts point into it).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xl {

struct TextHash {
  std::size_t operator()(std::u32string_view s) const noexcept;
};

class SharedStrings {
 public:
  // The index of the text, adding it when new. Safe when `text` points into
  // the table itself.
  std::uint32_t add(std::u32string_view text);
  // -1 when absent.
  std::int64_t find(std::u32string_view text) const;
  const std::u32string& get(std::uint32_t index) const { return strings_[index]; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(strings_.size()); }
  void clear();

 private:
  std::deque<std::u32string> strings_;
  std::unordered_map<std::u32string_view, std::uint32_t, TextHash> index_;
};

}  // namespace xl
