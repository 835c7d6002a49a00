#include "xls/sst.h"

#include <algorithm>

namespace xl::xls {

void writeSst(Bytes& out, std::span<const std::u16string> strings, std::uint32_t references,
              std::size_t streamOffset) {
  // EXTSST samples every bucket-th string; it holds at most 128 samples.
  const std::size_t bucket = std::max<std::size_t>(8, (strings.size() + 127) / 128);
  struct Sample {
    std::uint32_t position;
    std::uint16_t inRecord;
  };
  std::vector<Sample> samples;

  ContinuedRecord sst(out, kSst);
  sst.u32(references);
  sst.u32(static_cast<std::uint32_t>(strings.size()));
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const std::u16string& s = strings[i];
    // Count, flag byte and the first character stay in one record.
    sst.fit(3 + (fitsCompressed(s) ? 1 : 2));
    if (i % bucket == 0)
      samples.push_back({static_cast<std::uint32_t>(streamOffset + sst.position()),
                         static_cast<std::uint16_t>(sst.position() - sst.pieceStart())});
    sst.u16(static_cast<std::uint32_t>(s.size()));
    sst.chars(s);
  }
  sst.finish();

  const std::size_t ext = out.begin(kExtSst);
  out.u16(static_cast<std::uint32_t>(bucket));
  for (const Sample& s : samples) {
    out.u32(s.position);
    out.u16(s.inRecord);
    out.u16(0);
  }
  out.end(ext);
}

bool readSst(const RecordReader& record, std::vector<std::u16string>& strings, std::string& error) {
  Cursor c(record);
  c.u32();  // references: not needed
  const std::uint32_t unique = c.u32();
  if (!c.ok()) {
    error = c.error();
    return false;
  }
  strings.clear();
  // Each string needs at least three bytes: the count is trusted no further.
  strings.reserve(std::min<std::size_t>(unique, c.remaining() / 3));
  while (strings.size() < unique && c.remaining() > 0) {
    strings.push_back(c.richString());
    if (!c.ok()) {
      error = c.error() + " (shared string " + std::to_string(strings.size() - 1) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace xl::xls
