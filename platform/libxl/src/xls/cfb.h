// Compound file (OLE2 structured storage) reader and writer, as far as a
// workbook needs it: the streams directly under the root storage.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xl::xls::cfb {

// Sector markers of the allocation table.
inline constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFAu;
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFCu;     // DIFSECT: sector holds DIFAT entries
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFDu;     // FATSECT: sector holds FAT entries
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;  // ENDOFCHAIN
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFFu;    // FREESECT
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;    // NOSTREAM in directory links

inline constexpr std::uint32_t kMiniStreamCutoff = 4096;

// A stream to write: the bytes are borrowed for the call. A stream given
// in parts (non-empty `parts`) is their concatenation, so that a writer
// need not join them first.
struct StreamView {
  std::string_view name;  // ASCII, at most 31 characters; unique ignoring case
  std::span<const std::uint8_t> bytes;
  std::span<const std::span<const std::uint8_t>> parts = {};

  std::size_t size() const;
};

// Reads a compound file held in memory. Every sector index, chain and length
// is checked against the file; open() fails with a message on anything
// inconsistent, and no stream is read before that.
class Reader {
 public:
  bool open(std::span<const std::uint8_t> file, std::string& error);

  // Names of the streams under the root storage, in directory order.
  std::vector<std::string> streamNames() const;
  bool hasStream(std::string_view name) const;
  bool readStream(std::string_view name, std::vector<std::uint8_t>& out, std::string& error) const;
  // The stream's bytes: a view into the file when its sectors follow each
  // other there (no copy), else copied into `storage`.
  bool streamData(std::string_view name, std::vector<std::uint8_t>& storage, std::span<const std::uint8_t>& data,
                  std::string& error) const;

 private:
  struct Entry {
    std::string name;
    std::uint8_t type = 0;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
  };

  // What a sector holds besides stream data: a chain that runs into one of
  // these is refused, as is a table chain that runs into another.
  enum Owner : std::uint8_t { kData = 0, kFat, kDifat, kDirectory, kMiniFat, kMiniStream };

  // `claim` (during open) marks the chain's sectors as owned by it.
  bool readChain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::uint64_t sizeLimit,
                 bool mini, std::vector<std::uint8_t>& out, const char* what, std::string& error,
                 Owner claim = kData, std::vector<std::uint8_t>* owners = nullptr) const;
  const std::uint8_t* sector(std::uint32_t index) const;
  int findEntry(std::string_view name) const;

  std::span<const std::uint8_t> file_;
  std::uint32_t sectorSize_ = 512;
  std::uint32_t sectorCount_ = 0;
  std::uint32_t miniSectorSize_ = 64;
  std::uint32_t miniCutoff_ = kMiniStreamCutoff;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<std::uint8_t> miniStream_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> rootStreams_;  // entry indexes of the root's streams
  std::vector<std::uint8_t> owner_;         // Owner per sector
};

// True when the bytes start with the compound file signature.
bool hasSignature(std::span<const std::uint8_t> file);

// Writes a version 3 compound file (512-byte sectors) holding the given
// streams under the root storage; streams smaller than the cutoff go to the
// mini stream.
std::vector<std::uint8_t> write(std::span<const StreamView> streams);

}  // namespace xl::xls::cfb
