// A streaming XML writer into a growing buffer. start() leaves the tag open so
// that attributes can follow; the next child, text or end() closes it, and an
// element without content is written as <tag/>.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace xl::xlsx {

class XmlWriter {
 public:
  explicit XmlWriter(std::size_t reserve = 4096) { buf_.reserve(reserve); }

  void declaration() { buf_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"; }

  void start(std::string_view tag) {
    closePending();
    buf_ += '<';
    buf_ += tag;
    pending_ = true;
  }
  void attr(std::string_view name, std::string_view value) {
    attrName(name);
    escape(value, true);
    buf_ += '"';
  }
  void attr(std::string_view name, const char* value) { attr(name, std::string_view(value)); }
  void attr(std::string_view name, const std::string& value) { attr(name, std::string_view(value)); }
  void attr(std::string_view name, long long value) {
    attrName(name);
    number(value);
    buf_ += '"';
  }
  void attr(std::string_view name, int value) { attr(name, (long long)value); }
  void attr(std::string_view name, unsigned value) { attr(name, (long long)value); }
  void attr(std::string_view name, double value) {
    attrName(name);
    number(value);
    buf_ += '"';
  }
  void attr(std::string_view name, bool) = delete;  // say "1" or "0" explicitly
  void end(std::string_view tag) {
    if (pending_) {
      buf_ += "/>";
      pending_ = false;
    } else {
      buf_ += "</";
      buf_ += tag;
      buf_ += '>';
    }
  }
  // Text content; XML-illegal characters become _xHHHH_ as Excel writes them.
  void text(std::string_view s) {
    closePending();
    escape(s, false);
  }
  void textNumber(double v) {
    closePending();
    number(v);
  }
  void textNumber(long long v) {
    closePending();
    number(v);
  }
  // <tag>text</tag>
  void element(std::string_view tag, std::string_view content) {
    start(tag);
    text(content);
    end(tag);
  }
  void raw(std::string_view s) {
    closePending();
    buf_ += s;
  }

  void number(long long v) {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    buf_.append(tmp, r.ptr);
  }
  void number(double v);

  std::string& buffer() { return buf_; }
  std::string take() { return std::move(buf_); }

 private:
  void closePending() {
    if (pending_) {
      buf_ += '>';
      pending_ = false;
    }
  }
  void attrName(std::string_view name) {
    buf_ += ' ';
    buf_ += name;
    buf_ += "=\"";
  }
  void escape(std::string_view s, bool attribute);

  std::string buf_;
  bool pending_ = false;
};

// A double as Excel writes it: the shortest text that reads back the same,
// or all 17 significant digits where that needs more than 15. out needs 32 bytes.
char* writeDouble(char* out, double v);

// Reverses the _xHHHH_ escapes of text read from a file.
std::string decodeEscapes(std::string_view s);

}  // namespace xl::xlsx
