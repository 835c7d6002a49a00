// The ZIP container of an OPC package: reading through libzip from memory,
// writing with our own small writer so that the deflater can be chosen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xl::xlsx {

// Limits against hostile packages. A part may be large (a big worksheet), but
// a tiny compressed entry that claims or yields gigabytes is a ZIP bomb.
struct ZipLimits {
  std::uint64_t maxEntries = 100000;
  std::uint64_t maxEntrySize = std::uint64_t(2) << 30;    // uncompressed bytes of one part
  std::uint64_t maxTotalSize = std::uint64_t(8) << 30;    // uncompressed bytes of all parts read
  std::uint64_t maxRatio = 200;                           // uncompressed / compressed
  std::uint64_t ratioGrace = std::uint64_t(1) << 20;      // small parts may compress better
};

class ZipReader {
 public:
  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // The bytes must outlive the reader.
  bool open(std::span<const std::uint8_t> bytes, std::string& error, const ZipLimits& limits = {});

  bool contains(std::string_view name) const;
  // Entry names as stored (without a leading slash).
  const std::vector<std::string>& names() const { return names_; }

  // Streams the entry's uncompressed bytes into sink in chunks; sink returns
  // false to stop (its own error is then the caller's). Enforces the limits
  // on the bytes actually produced, not only on what the header claims.
  bool read(std::string_view name, const std::function<bool(const char*, std::size_t)>& sink,
            std::string& error);
  bool readAll(std::string_view name, std::string& out, std::string& error);

 private:
  long long find(std::string_view name) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> names_;
  ZipLimits limits_;
  std::uint64_t totalRead_ = 0;
};

class ZipWriter {
 public:
  // level: 0 stores, 1..12 deflates (libdeflate's scale; zlib caps at 9).
  explicit ZipWriter(int level = 1);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // False when the archive would pass what a ZIP without ZIP64 holds (4 GiB, 65,534 entries).
  bool add(std::string_view name, std::string_view data);
  // The finished archive; the writer is empty afterwards. A first entry,
  // when given, is placed before all others (where file-type sniffers look
  // for an OPC package's [Content_Types].xml) although it is added last.
  std::vector<std::uint8_t> finish(std::string_view firstName = {}, std::string_view firstData = {});

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc, compressedSize, size, offset;
    std::uint16_t method;
  };
  void deflate(std::string_view data, std::uint16_t& method);
  void writeEntry(std::vector<std::uint8_t>& out, Entry& e, std::string_view data);
  int level_;
  std::vector<std::uint8_t> out_;
  std::vector<Entry> entries_;
  std::vector<std::uint8_t> scratch_;
  void* compressor_ = nullptr;
};

}  // namespace xl::xlsx
