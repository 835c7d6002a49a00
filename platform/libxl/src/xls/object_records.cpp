#include "xls/object_records.h"

#include <algorithm>
#include <cstring>

#include "xls/ptg_tokens.h"

namespace xl::xls::obj {

void appendRecord(Bytes& out, std::uint16_t type, std::span<const std::uint8_t> body) {
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(body.size() - at, kMaxRecordBody);
    ptg::putU16(out, at == 0 ? type : kRecContinue);
    ptg::putU16(out, static_cast<std::uint16_t>(n));
    out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(at),
               body.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < body.size());
}

bool Fields::need(std::size_t n) {
  if (!failed_ && data_.size() - pos_ >= n) return true;
  failed_ = true;
  pos_ = data_.size();
  return false;
}

std::uint8_t Fields::u8() { return need(1) ? data_[pos_++] : 0; }

std::uint16_t Fields::u16() {
  if (!need(2)) return 0;
  const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

std::uint32_t Fields::u32() {
  const std::uint32_t lo = u16();
  const std::uint32_t hi = u16();
  return lo | (hi << 16);
}

double Fields::f64() {
  if (!need(8)) return 0;
  double v;
  std::memcpy(&v, data_.data() + pos_, 8);
  pos_ += 8;
  return v;
}

void Fields::skip(std::size_t n) {
  if (need(n)) pos_ += n;
}

std::span<const std::uint8_t> Fields::bytes(std::size_t n) {
  if (!need(n)) return {};
  auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}

std::u32string Fields::charsAfterFlag(std::size_t count) {
  const bool wide = u8() & 1;
  std::u32string text;
  if (failed_ || !ptg::getChars(data_, pos_, count, wide, text)) {
    failed_ = true;
    return {};
  }
  return text;
}

std::u32string Fields::utf16(std::size_t count) {
  std::u32string text;
  if (failed_ || !ptg::getChars(data_, pos_, count, true, text)) {
    failed_ = true;
    return {};
  }
  return text;
}

void putString16(Bytes& out, std::u32string_view text) {
  ptg::putU16(out, static_cast<std::uint16_t>(ptg::utf16Length(text)));
  ptg::putChars(out, text);
}

void putString8(Bytes& out, std::u32string_view text) {
  ptg::putU8(out, static_cast<std::uint8_t>(ptg::utf16Length(text)));
  ptg::putChars(out, text);
}

}  // namespace xl::xls::obj
