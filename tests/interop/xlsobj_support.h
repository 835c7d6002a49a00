// Helpers of the XLS object interoperability tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace xlsobj {

// A real image (RGB, one colour), so that LibreOffice has something to decode.
inline std::vector<std::uint8_t> png(int w, int h) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Stores the value high byte first, the order PNG uses for its integers: 300 becomes 00 00 01
  // 2C.
  auto be32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  };
  // The length counts the data alone, while the checksum covers the type and the data. IEND
  // therefore has length 0 but still a CRC over its four letters.
  auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  std::vector<std::uint8_t> ihdr;
  be32(ihdr, static_cast<std::uint32_t>(w));
  be32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    // Each row starts with a filter byte, 0 for unfiltered, so a 2x2 image gives 2 * (1 + 6) = 14
    // raw bytes.
    raw.push_back(0);
    for (int x = 0; x < w; ++x) raw.insert(raw.end(), {0x20, 0x80, 0xE0});
  }
  // Worst-case size for the buffer; compress2 replaces it with the real one, and the resize must
  // come before the chunk length is taken.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> z(size);
  compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  z.resize(size);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

}  // namespace xlsobj
