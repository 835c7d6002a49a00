// Framing and field reading shared by the serialisers of names, hyperlinks,
// validations, filters, drawings and features. Writers append whole records
// (header and body) to a byte vector the globals or sheet writer copies into
// its stream; readers get one record's body with its CONTINUE records
// joined and the offsets where each CONTINUE began.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xl::xls::obj {

using Bytes = std::vector<std::uint8_t>;
using Breaks = std::vector<std::uint32_t>;

// Record types.
inline constexpr std::uint16_t kRecNote = 0x001C;
inline constexpr std::uint16_t kRecExternSheet = 0x0017;
inline constexpr std::uint16_t kRecName = 0x0018;
inline constexpr std::uint16_t kRecExternName = 0x0023;
inline constexpr std::uint16_t kRecContinue = 0x003C;
inline constexpr std::uint16_t kRecObj = 0x005D;
inline constexpr std::uint16_t kRecFilterMode = 0x009B;
inline constexpr std::uint16_t kRecAutoFilterInfo = 0x009D;
inline constexpr std::uint16_t kRecAutoFilter = 0x009E;
inline constexpr std::uint16_t kRecSupBook = 0x01AE;
inline constexpr std::uint16_t kRecTxo = 0x01B6;
inline constexpr std::uint16_t kRecHlink = 0x01B8;
inline constexpr std::uint16_t kRecDval = 0x01B2;
inline constexpr std::uint16_t kRecDv = 0x01BE;
inline constexpr std::uint16_t kRecMsoDrawingGroup = 0x00EB;
inline constexpr std::uint16_t kRecMsoDrawing = 0x00EC;
inline constexpr std::uint16_t kRecHlinkTooltip = 0x0800;
inline constexpr std::uint16_t kRecFeatHdr = 0x0867;
inline constexpr std::uint16_t kRecFeat = 0x0868;


inline constexpr std::size_t kMaxRecordBody = 8224;

// A record whose body may be longer than one record holds: the rest goes
// into CONTINUE records, cut anywhere.
void appendRecord(Bytes& out, std::uint16_t type, std::span<const std::uint8_t> body);

// Little-endian fields with bounds checks: a read past the end sets failed()
// and returns zeros; check once after a group of reads.
class Fields {
 public:
  explicit Fields(std::span<const std::uint8_t> data) : data_(data) {}
  bool failed() const { return failed_; }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return failed_ ? 0 : data_.size() - pos_; }
  void seek(std::size_t pos) {
    if (pos > data_.size()) failed_ = true;
    else pos_ = pos;
  }

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64();
  void skip(std::size_t n);
  std::span<const std::uint8_t> bytes(std::size_t n);
  // `count` characters after a flag byte (XLUnicodeStringNoCch).
  std::u32string charsAfterFlag(std::size_t count);
  std::u32string string16() { return charsAfterFlag(u16()); }  // XLUnicodeString
  std::u32string string8() { return charsAfterFlag(u8()); }    // ShortXLUnicodeString
  // `count` UTF-16 units without a flag byte.
  std::u32string utf16(std::size_t count);

 private:
  bool need(std::size_t n);
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// Writers of the same string forms.
void putString16(Bytes& out, std::u32string_view text);  // XLUnicodeString
void putString8(Bytes& out, std::u32string_view text);   // ShortXLUnicodeString (<= 255 units)

}  // namespace xl::xls::obj
