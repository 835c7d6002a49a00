#include "model/protection.h"

namespace xl {

std::uint16_t legacyPasswordHash(std::u32string_view password) {
  if (password.empty()) return 0;
  // Only the low byte of each character takes part, at most 15 of them.
  const std::size_t n = password.size() > 15 ? 15 : password.size();
  std::uint16_t hash = 0;
  for (std::size_t i = n; i-- > 0;) {
    hash = static_cast<std::uint16_t>(((hash >> 14) & 1) | ((hash << 1) & 0x7fff));
    hash ^= static_cast<std::uint16_t>(password[i] & 0xff);
  }
  hash = static_cast<std::uint16_t>(((hash >> 14) & 1) | ((hash << 1) & 0x7fff));
  hash ^= static_cast<std::uint16_t>(n);
  hash ^= 0xCE4B;
  return hash;
}

}  // namespace xl
