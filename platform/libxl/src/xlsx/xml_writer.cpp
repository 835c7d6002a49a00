/*
 * Turns text and numbers into the bytes XmlWriter appends to its buffer, and turns escaped text
 * back. The writer's text and attribute calls end in escape, which copies clean stretches whole
 * and replaces only what needs it. decodeEscapes is the reading side of the text form and shares
 * looksEscaped with it, so both agree on what counts as an escape.
 */
#include "xlsx/xml_writer.h"

#include <cmath>

namespace xl::xlsx {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "_x0041_" written literally would be read back as "A"; its underscore is escaped.
bool looksEscaped(std::string_view s, std::size_t i) {
  // The bound makes sure all seven characters exist before any is read; only a lower-case x
  // counts.
  return i + 6 < s.size() && s[i] == '_' && s[i + 1] == 'x' && isHex(s[i + 2]) && isHex(s[i + 3]) &&
         isHex(s[i + 4]) && isHex(s[i + 5]) && s[i + 6] == '_';
}

constexpr char kHex[] = "0123456789ABCDEF";

// Writes the low 16 bits as four hex digits: 0x0B gives _x000B_.
void appendEscape(std::string& out, unsigned code) {
  out += "_x";
  out += kHex[(code >> 12) & 15];
  out += kHex[(code >> 8) & 15];
  out += kHex[(code >> 4) & 15];
  out += kHex[code & 15];
  out += '_';
}

// One table lookup per byte keeps the common case (nothing to escape) fast.
struct EscapeTable {
  // A marked byte only gets a closer look in escape, which may still leave it as it is.
  bool special[256];
  constexpr EscapeTable() : special() {
    for (int c = 0; c < 32; ++c) special[c] = true;
    special[int('&')] = special[int('<')] = special[int('>')] = special[int('"')] = true;
    special[int('_')] = true;
    special[0xEF] = true;  // lead byte of U+FFFE / U+FFFF
  }
};
constexpr EscapeTable kEscape;

}  // namespace

void XmlWriter::number(double v) {
  if (!std::isfinite(v)) v = 0;  // no XML number for NaN or infinity; cells never hold them
  // Whole numbers below 1e15 fit a long long exactly and print without an exponent: 100000 stays
  // 100000, where the shortest double form is 1e+05. Negative zero becomes 0.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    number((long long)v);
    return;
  }
  char tmp[32];
  buf_.append(tmp, writeDouble(tmp, v));
}

char* writeDouble(char* out, double v) {
  char* end = std::to_chars(out, out + 32, v).ptr;
  int digits = 0;
  bool leading = true;
  // Counts significant digits before the exponent, skipping sign, point and leading zeros. One
  // third is first 0.3333333333333333, 16 digits, so it is written again as 0.33333333333333331.
  for (char* p = out; p < end && *p != 'e'; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (*p == '0' && leading) continue;
    leading = false;
    ++digits;
  }
  if (digits <= 15) return end;
  end = std::to_chars(out, out + 32, v, std::chars_format::general, 17).ptr;
  return end;
}

void XmlWriter::escape(std::string_view s, bool attribute) {
  // First byte not yet copied; every replacement first flushes the run before it, then moves this
  // past the replaced bytes.
  std::size_t runStart = 0;
  const auto* u = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = u[i];
    if (!kEscape.special[c]) continue;
    const char* repl = nullptr;
    switch (c) {
      case '&': repl = "&amp;"; break;
      case '<': repl = "&lt;"; break;
      case '>': repl = "&gt;"; break;
      case '"': if (attribute) repl = "&quot;"; break;
      case '\t': if (attribute) repl = "&#9;"; break;
      case '\n': if (attribute) repl = "&#10;"; break;
      // Escaped in text too, because an XML parser turns a bare carriage return into a line feed.
      case '\r': repl = "&#13;"; break;
      case '_':
        if (!attribute && looksEscaped(s, i)) repl = "_x005F_";
        break;
      case 0xEF:
        if (i + 2 < s.size() && u[i + 1] == 0xBF && (u[i + 2] == 0xBE || u[i + 2] == 0xBF)) {
          buf_.append(s.data() + runStart, i - runStart);
          // The last byte gives the low six bits: 0xBE yields 0xFFFE. In an attribute the
          // character is dropped.
          if (!attribute) appendEscape(buf_, 0xFFC0u | (u[i + 2] & 0x3Fu));
          i += 2;
          runStart = i + 1;
        }
        continue;
      default:
        if (c < 32 && c != '\t' && c != '\n') {
          buf_.append(s.data() + runStart, i - runStart);
          if (!attribute) appendEscape(buf_, c);
          runStart = i + 1;
        }
        continue;
    }
    if (!repl) continue;
    buf_.append(s.data() + runStart, i - runStart);
    buf_ += repl;
    runStart = i + 1;
  }
  buf_.append(s.data() + runStart, s.size() - runStart);
}

std::string decodeEscapes(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (looksEscaped(s, i)) {
      // looksEscaped has checked the four hex digits, so stoul cannot throw here.
      unsigned code = unsigned(std::stoul(std::string(s.substr(i + 2, 4)), nullptr, 16));
      i += 6;
      if (code < 0x80) {
        out += char(code);
      } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 63));
      } else {
        // Three-byte UTF-8: _x20AC_ becomes E2 82 AC.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 63));
        out += char(0x80 | (code & 63));
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace xl::xlsx
