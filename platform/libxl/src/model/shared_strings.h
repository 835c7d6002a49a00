// The workbook's shared string table: every distinct text once, with a
// stable index and a stable address (returned texts point into it).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace xl {

std::uint64_t hashText(std::u32string_view s) noexcept;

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
  struct Slot {
    std::uint32_t hash;   // low bits of the text's hash
    std::uint32_t entry;  // index + 1; 0 for an empty slot
  };
  std::uint32_t* lookup(std::u32string_view text, std::uint32_t hash) const;
  void grow();

  std::deque<std::u32string> strings_;
  std::vector<std::u32string_view> views_;  // into strings_, for the lookup
  // Open addressing, power-of-two size, at most half full.
  std::vector<Slot> slots_;
};

}  // namespace xl
