#include "model/shared_strings.h"

namespace xl {

std::size_t TextHash::operator()(std::u32string_view s) const noexcept {
  // FNV-1a over the code points, with a final mix; fast for short cell texts.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char32_t c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

std::uint32_t SharedStrings::add(std::u32string_view text) {
  auto it = index_.find(text);
  if (it != index_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(strings_.size());
  // Copy first: `text` may point into a string of the table (never moved by
  // deque growth, but copying keeps that reasoning local).
  strings_.emplace_back(text);
  index_.emplace(std::u32string_view(strings_.back()), id);
  return id;
}

std::int64_t SharedStrings::find(std::u32string_view text) const {
  auto it = index_.find(text);
  return it == index_.end() ? -1 : static_cast<std::int64_t>(it->second);
}

void SharedStrings::clear() {
  index_.clear();
  strings_.clear();
}

}  // namespace xl
