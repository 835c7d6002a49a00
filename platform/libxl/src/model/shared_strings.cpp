#include "model/shared_strings.h"

#include <cstring>

namespace xl {

std::uint64_t hashText(std::u32string_view s) noexcept {
  // Four code points per step in two independent lanes, then one mix; cell
  // texts are short and this runs once per written string.
  constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t a = s.size() * k1, b = ~a;
  const char32_t* p = s.data();
  std::size_t n = s.size();
  for (; n >= 4; n -= 4, p += 4) {
    std::uint64_t w[2];
    std::memcpy(w, p, sizeof w);
    a = (a ^ w[0]) * k1;
    b = (b ^ w[1]) * k2;
    a ^= a >> 31;
    b ^= b >> 29;
  }
  if (n >= 2) {
    std::uint64_t tail;
    std::memcpy(&tail, p, sizeof tail);
    a = (a ^ tail) * k1;
    p += 2;
    n -= 2;
  }
  if (n == 1) b = (b ^ *p) * k2;
  std::uint64_t h = (a ^ (b >> 17) ^ (b << 47)) * k2;
  return h ^ (h >> 32);
}

std::uint32_t* SharedStrings::lookup(std::u32string_view text, std::uint32_t hash) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.entry == 0) return nullptr;
    if (s.hash == hash) {
      const std::u32string_view candidate = views_[s.entry - 1];
      if (candidate.size() == text.size() &&
          std::memcmp(candidate.data(), text.data(), text.size() * sizeof(char32_t)) == 0)
        return const_cast<std::uint32_t*>(&s.entry);
    }
  }
}

void SharedStrings::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{0, 0});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.entry == 0) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].entry != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

std::uint32_t SharedStrings::add(std::u32string_view text) {
  const auto hash = static_cast<std::uint32_t>(hashText(text));
  if (const std::uint32_t* e = lookup(text, hash)) return *e - 1;
  if ((strings_.size() + 1) * 2 > slots_.size()) grow();
  const auto id = static_cast<std::uint32_t>(strings_.size());
  strings_.emplace_back(text);
  views_.push_back(strings_.back());
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].entry != 0) i = (i + 1) & mask;
  slots_[i] = {hash, id + 1};
  return id;
}

std::int64_t SharedStrings::find(std::u32string_view text) const {
  const std::uint32_t* e = lookup(text, static_cast<std::uint32_t>(hashText(text)));
  return e == nullptr ? -1 : static_cast<std::int64_t>(*e) - 1;
}

void SharedStrings::clear() {
  slots_.clear();
  views_.clear();
  strings_.clear();
}

}  // namespace xl
