// A small XML scanner for the parts where reading speed matters (worksheets,
// shared strings): UTF-8 only, no namespace resolution, no document type
// declarations, entities limited to the five predefined ones and character
// references. It gives the handler exactly the events the expat reader gives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xl::xlsx {

class XmlHandler;

class XmlScanner {
 public:
  XmlScanner(XmlHandler& handler, std::string_view part);
  // Feeds the next bytes; false (with error set) on malformed XML or a
  // handler failure.
  bool feed(const char* data, std::size_t size, bool final, std::string& error);

  // True when the document can only be read by a full parser (UTF-16, or an
  // encoding other than UTF-8 declared).
  static bool needsFullParser(std::string_view start);

 private:
  bool step(bool final, bool& progressed);
  bool text(std::size_t begin, std::size_t end);
  int startTag(std::size_t begin, std::size_t& end);
  bool endTag(std::size_t begin, std::size_t end);
  bool decode(std::string_view in, std::string& out, bool attribute);
  bool fail(std::string what);
  std::size_t line() const;

  XmlHandler& handler_;
  std::string part_;
  char rawTag_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::size_t lines_ = 1;  // in the bytes already dropped from buf_
  std::string error_;
  // Open elements: their names one after another, each NUL-terminated.
  std::string stackNames_;
  std::vector<std::size_t> stack_;
  bool rootSeen_ = false;
  bool started_ = false;
  std::string scratch_;
  std::string attrBuf_;
  std::vector<std::size_t> attrOffsets_;
  std::vector<const char*> attrPtrs_;
};

}  // namespace xl::xlsx
