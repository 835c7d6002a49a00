/*
 * Reads XML that arrives in pieces of any size and reports it to an XmlHandler without using
 * expat. feed() appends a piece to buf_ and calls step() until it makes no progress; step() takes
 * the token at pos_ and passes it to text(), startTag() or endTag(), or handles it itself. A tag,
 * comment or CDATA section that is cut off stays in the buffer and is read again from its start
 * after the next feed. Open element names lie one after another in stackNames_, with their offsets
 * in stack_, so that end tags can be matched. The first error is kept in error_ and ends the parse
 * for good.
 */
#include "xlsx/xml_scanner.h"

#include <algorithm>
#include <cstring>

#include "xlsx/xml_reader.h"

namespace xl::xlsx {

namespace {

// feed() compares this with the bytes left over after stepping, so it bounds what is carried from
// one feed to the next.
constexpr std::size_t kMaxToken = std::size_t(4) << 20;  // one tag, comment or CDATA section
constexpr std::size_t kMaxDepth = 256;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass undecoded. The parameter must
// be unsigned, since a plain char may be negative there.
bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80; }
bool isNameChar(unsigned char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Callers pass a number that validXmlChar() accepted. U+20AC takes the three-byte branch and gives
// E2 82 AC.
void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 63));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 63));
    out += char(0x80 | (cp & 63));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 63));
    out += char(0x80 | ((cp >> 6) & 63));
    out += char(0x80 | (cp & 63));
  }
}

// memchr runs at vector speed and sheet XML has few line ends.
std::size_t countLines(const char* p, std::size_t n) {
  std::size_t count = 0;
  const char* end = p + n;
  while (p < end) {
    const void* nl = std::memchr(p, '\n', std::size_t(end - p));
    if (!nl) break;
    ++count;
    p = static_cast<const char*>(nl) + 1;
  }
  return count;
}

// string_view::find_first_of runs memchr per character: too slow on the hot path.
bool hasAny(std::string_view s, bool attribute) {
  // Tells whether decode() must run. Line feeds and tabs matter just in attributes, where they
  // turn into spaces.
  for (char c : s) {
    if (c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t'))) return true;
  }
  return false;
}

// decode() applies this to the number of a character reference, so "&#0;" and the surrogate
// "&#xD800;" are refused.
bool validXmlChar(unsigned cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

}  // namespace

// rawElement() is asked once here; a handler that changes its answer during the parse has no
// effect.
XmlScanner::XmlScanner(XmlHandler& handler, std::string_view part)
    : handler_(handler), part_(part), rawTag_(handler.rawElement()) {}

bool XmlScanner::needsFullParser(std::string_view s) {
  // The first byte of a UTF-16 byte order mark, in either byte order.
  if (s.size() >= 2 && ((unsigned char)s[0] == 0xFF || (unsigned char)s[0] == 0xFE)) return true;
  // Without a mark, '<' next to a zero byte still shows UTF-16; the two tests cover both byte
  // orders.
  if (s.size() >= 2 && s[0] == 0 && s[1] == '<') return true;
  if (s.size() >= 2 && s[0] == '<' && s[1] == 0) return true;
  if (s.size() >= 3 && (unsigned char)s[0] == 0xEF && (unsigned char)s[1] == 0xBB && (unsigned char)s[2] == 0xBF) s.remove_prefix(3);
  if (s.substr(0, 5) != "<?xml") return false;
  auto end = s.find("?>");
  std::string_view decl = s.substr(0, end);
  auto enc = decl.find("encoding");
  // XML without a declared encoding is UTF-8, which the scanner reads itself.
  if (enc == std::string_view::npos) return false;
  auto q = decl.find_first_of("\"'", enc);
  if (q == std::string_view::npos) return true;
  auto q2 = decl.find(decl[q], q + 1);
  // A missing closing quote leaves name empty, which matches no known encoding, so the full parser
  // gets the document.
  std::string name(decl.substr(q + 1, q2 == std::string_view::npos ? 0 : q2 - q - 1));
  for (char& c : name) c = char(std::tolower((unsigned char)c));
  return !(name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii");
}

// lines_ covers the bytes already erased from buf_; the rest is counted only when a message needs
// it. During a token pos_ is still at its start, so an error inside a long tag names the line
// where the tag begins.
std::size_t XmlScanner::line() const {
  return lines_ + countLines(buf_.data(), std::min(pos_, buf_.size()));
}

// Keeps the first error and returns false, so that callers can write "return fail(...)".
bool XmlScanner::fail(std::string what) {
  if (error_.empty()) error_ = part_ + ": line " + std::to_string(line()) + ": " + what;
  return false;
}

bool XmlScanner::feed(const char* data, std::size_t size, bool final, std::string& error) {
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  if (pos_ > 0) {
    // The line ends must be counted before the erase, or later messages would give too small a
    // line number.
    lines_ += countLines(buf_.data(), pos_);
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  buf_.append(data, size);
  if (!started_ && buf_.size() >= 3) {
    started_ = true;
    // Stepping over the UTF-8 byte order mark keeps text() from refusing it as text before the
    // root element.
    if ((unsigned char)buf_[0] == 0xEF && (unsigned char)buf_[1] == 0xBB && (unsigned char)buf_[2] == 0xBF) pos_ = 3;
  }
  for (;;) {
    bool progressed = false;
    if (!step(final, progressed)) {
      // The scanner's own errors go through fail(), so an empty error_ here normally means that
      // the handler stopped the parse.
      if (error_.empty()) {
        error_ = handler_.failed() ? part_ + ": line " + std::to_string(line()) + ": " + handler_.failure()
                                   : part_ + ": line " + std::to_string(line()) + ": not well-formed";
      }
      error = error_;
      return false;
    }
    // Success without progress means that the buffer is used up or that its last token needs more
    // bytes.
    if (!progressed) break;
  }
  if (buf_.size() - pos_ > kMaxToken) {
    fail("markup too long");
    error = error_;
    return false;
  }
  if (final) {
    // Input of nothing but white space and comments ends here. In the next check stack_.back()
    // names the innermost open element.
    if (!rootSeen_) fail("no element found");
    else if (!stack_.empty()) fail("unclosed element <" + std::string(stackNames_.c_str() + stack_.back()) + ">");
    if (!error_.empty()) {
      error = error_;
      return false;
    }
  }
  return true;
}

// Consumes one token when it is complete in the buffer.
bool XmlScanner::step(bool final, bool& progressed) {
  const std::size_t size = buf_.size();
  // Returning true with progressed still false asks for more bytes. Where final is set, a cut-off
  // token is an error instead.
  if (pos_ >= size) return true;
  const char* b = buf_.data();
  if (b[pos_] != '<') {
    const void* lt = std::memchr(b + pos_, '<', size - pos_);
    std::size_t end = lt ? std::size_t(static_cast<const char*>(lt) - b) : size;
    // Text is passed on before its end is known, so a handler may get the text of one element in
    // several onText() calls.
    if (!lt && !final) {
      // Keep a partial entity or a partial UTF-8 sequence for the next feed.
      std::size_t amp = buf_.rfind('&', end - 1);
      // With "ab &am" in the buffer, "ab " is delivered and "&am" waits for its semicolon. If
      // nothing precedes the entity, end equals pos_ and the step makes no progress.
      if (amp != std::string::npos && amp >= pos_ && buf_.find(';', amp) == std::string::npos) end = amp;
      if (end == pos_) return true;
    }
    if (!text(pos_, end)) return false;
    pos_ = end;
    progressed = true;
    return true;
  }
  auto need = [&](std::string_view terminator, std::size_t from, std::size_t& at) {
    at = buf_.find(terminator, from);
    return at != std::string::npos;
  };
  if (size - pos_ < 2) return final ? fail("unclosed token") : true;
  char c1 = b[pos_ + 1];
  std::size_t at;
  if (c1 == '!') {
    // Both "<![CDATA[" and "<!DOCTYPE" have nine characters; comparing fewer would reject a valid
    // beginning as malformed.
    if (size - pos_ < 9 && !final) return true;
    if (buf_.compare(pos_, 4, "<!--") == 0) {
      // The search starts after the opening four characters, so "<!-->" does not count as a
      // complete comment.
      if (!need("-->", pos_ + 4, at)) return final ? fail("unclosed comment") : true;
      pos_ = at + 3;
    } else if (buf_.compare(pos_, 9, "<![CDATA[") == 0) {
      if (!need("]]>", pos_ + 9, at)) return final ? fail("unclosed CDATA section") : true;
      if (stack_.empty()) return fail("text outside the root element");
      // CDATA content goes out as it stands: '&' has no special meaning in it, so decode() is not
      // used.
      handler_.onText(std::string_view(b + pos_ + 9, at - pos_ - 9));
      if (handler_.failed()) return false;
      pos_ = at + 3;
    } else if (buf_.compare(pos_, 9, "<!DOCTYPE") == 0) {
      return fail("document type declarations are not allowed");
    } else {
      return fail("not well-formed");
    }
    progressed = true;
    return true;
  }
  if (c1 == '?') {
    // The XML declaration is skipped here as well.
    if (!need("?>", pos_ + 2, at)) return final ? fail("unclosed processing instruction") : true;
    pos_ = at + 2;
    progressed = true;
    return true;
  }
  // The character after the letter must end the name: with 'c' as raw tag, "<col" goes the normal
  // way. A tab or line end there also does, which costs only speed.
  if (c1 == rawTag_ && rawTag_ != 0 && size - pos_ > 2 && (b[pos_ + 2] == ' ' || b[pos_ + 2] == '>' || b[pos_ + 2] == '/') &&
      !stack_.empty()) {
    // The view runs to the end of the buffer, so it may hold more than the element or only part of
    // it. A result of 0 falls through to the normal tag code; otherwise the element never enters
    // stack_.
    if (std::size_t used = handler_.onRawElement(std::string_view(b + pos_, size - pos_))) {
      if (handler_.failed()) return false;
      pos_ += used;
      progressed = true;
      return true;
    }
    if (handler_.failed()) return false;
  }
  if (c1 == '/') {
    // End tags have no attributes, so the first '>' closes them. Start tags may hold '>' inside a
    // quoted value and need startTag().
    const void* gt = std::memchr(b + pos_ + 2, '>', size - pos_ - 2);
    if (!gt) return final ? fail("unclosed tag") : true;
    std::size_t end = std::size_t(static_cast<const char*>(gt) - b);
    if (!endTag(pos_ + 2, end)) return false;
    pos_ = end + 1;
    progressed = true;
    return true;
  }
  std::size_t end = 0;
  int r = startTag(pos_ + 1, end);
  if (r < 0) return false;
  if (r == 0) return final ? fail("unclosed tag") : true;
  pos_ = end + 1;
  progressed = true;
  return true;
}

bool XmlScanner::text(std::size_t begin, std::size_t end) {
  std::string_view t(buf_.data() + begin, end - begin);
  if (stack_.empty()) {
    // Outside the root only white space may stand, and it is not reported to the handler.
    for (char c : t) {
      if (!isSpace(c)) return fail(rootSeen_ ? "junk after document element" : "text before the root element");
    }
    return true;
  }
  // Plain text is passed as a view into buf_, without a copy. Both this view and scratch_ are
  // reused later, so a handler must copy what it keeps.
  if (!hasAny(t, false)) {
    handler_.onText(t);
  } else {
    if (!decode(t, scratch_, false)) return false;
    handler_.onText(scratch_);
  }
  return !handler_.failed();
}

bool XmlScanner::decode(std::string_view in, std::string& out, bool attribute) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '\r') {
      // Line ends read as LF: XML normalises them so.
      if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
      out += attribute ? ' ' : '\n';
      continue;
    }
    if (attribute && (c == '\n' || c == '\t')) {
      out += ' ';
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    auto semi = in.find(';', i);
    // The limit allows 11 characters between '&' and ';', enough for "&#x10FFFF;", and stops a
    // stray '&' from pairing with a distant semicolon.
    if (semi == std::string_view::npos || semi - i > 12) return fail("malformed entity reference");
    std::string_view ent = in.substr(i + 1, semi - i - 1);
    if (ent == "lt") out += '<';
    else if (ent == "gt") out += '>';
    else if (ent == "amp") out += '&';
    else if (ent == "quot") out += '"';
    else if (ent == "apos") out += '\'';
    else if (!ent.empty() && ent[0] == '#') {
      unsigned long cp = 0;
      bool hex = ent.size() > 1 && ent[1] == 'x';
      std::string_view digits = ent.substr(hex ? 2 : 1);
      if (digits.empty()) return fail("malformed character reference");
      for (char d : digits) {
        int v = d >= '0' && d <= '9' ? d - '0' : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10 : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
        // Testing cp before the multiplication keeps it from overflowing. For "&#x41;" cp goes
        // from 4 to 4 * 16 + 1 = 65, which is 'A'.
        if (v < 0 || cp > 0x10FFFF) return fail("malformed character reference");
        cp = cp * (hex ? 16 : 10) + unsigned(v);
      }
      if (!validXmlChar(unsigned(cp))) return fail("reference to invalid character number");
      // The character is appended directly, so "&#10;" in an attribute stays a line feed, while a
      // literal one becomes a space.
      appendUtf8(out, unsigned(cp));
    } else {
      // With document type declarations refused, no names beyond the five predefined ones can
      // exist.
      return fail("undefined entity");
    }
    // Moves to the semicolon; the loop's own increment then passes it.
    i = semi;
  }
  return true;
}

// Parses a start tag from begin (after '<'): 1 when complete (end at its
// '>'), 0 when the buffer ends inside it, -1 on an error. Nothing is kept
// of an incomplete tag, so it is parsed again once more bytes arrived.
int XmlScanner::startTag(std::size_t begin, std::size_t& end) {
  const char* b = buf_.data();
  const std::size_t size = buf_.size();
  std::size_t i = begin;
  if (i >= size) return 0;
  if (!isNameStart((unsigned char)b[i])) return fail("not well-formed (invalid token)"), -1;
  std::size_t localStart = i;
  while (i < size && isNameChar((unsigned char)b[i])) {
    // Ends up after the last colon, so the handler gets the local name while the stack keeps the
    // full one.
    if (b[i] == ':') localStart = i + 1;
    ++i;
  }
  // A name that touches the end of the buffer may go on in the next piece.
  if (i >= size) return 0;
  std::size_t nameEnd = i;
  if (stack_.empty() && rootSeen_) return fail("junk after document element"), -1;
  if (stack_.size() >= kMaxDepth) return fail("elements nested too deeply"), -1;
  attrBuf_.clear();
  attrOffsets_.clear();
  bool selfClosing = false;
  for (;;) {
    bool spaced = false;
    while (i < size && isSpace(b[i])) ++i, spaced = true;
    if (i >= size) return 0;
    if (b[i] == '>') break;
    if (b[i] == '/') {
      if (i + 1 >= size) return 0;
      if (b[i + 1] != '>') return fail("not well-formed (invalid token)"), -1;
      selfClosing = true;
      // Puts i on the '>', so that end means the same for both kinds of start tag.
      ++i;
      break;
    }
    // Attributes are separated from the name and from each other by white space.
    if (!spaced || !isNameStart((unsigned char)b[i])) return fail("not well-formed (invalid token)"), -1;
    std::size_t an = i;
    while (i < size && isNameChar((unsigned char)b[i])) ++i;
    std::size_t anEnd = i;
    while (i < size && isSpace(b[i])) ++i;
    if (i >= size) return 0;
    if (b[i] != '=') return fail("not well-formed (invalid token)"), -1;
    ++i;
    while (i < size && isSpace(b[i])) ++i;
    if (i >= size) return 0;
    if (b[i] != '"' && b[i] != '\'') return fail("not well-formed (invalid token)"), -1;
    char q = b[i++];
    // Searching for the same quote character lets a value contain '>', '/' and the other kind of
    // quote.
    const void* close = std::memchr(b + i, q, size - i);
    if (!close) return 0;
    std::size_t vs = i;
    std::size_t ve = std::size_t(static_cast<const char*>(close) - b);
    i = ve + 1;
    std::string_view v(b + vs, ve - vs);
    if (std::memchr(v.data(), '<', v.size())) return fail("'<' in an attribute value"), -1;
    // Offsets are stored because attrBuf_ may move as it grows. For r="A1" it holds "r", NUL,
    // "A1", NUL, with offsets 0 and 2.
    attrOffsets_.push_back(attrBuf_.size());
    attrBuf_.append(b + an, anEnd - an + 1);  // the character after the name becomes its NUL
    attrBuf_.back() = '\0';
    attrOffsets_.push_back(attrBuf_.size());
    if (!hasAny(v, true)) {
      attrBuf_.append(v.data(), v.size() + 1);  // the closing quote becomes the NUL
      attrBuf_.back() = '\0';
    } else {
      std::string decoded;
      if (!decode(v, decoded, true)) return -1;
      attrBuf_.append(decoded.c_str(), decoded.size() + 1);
    }
  }
  end = i;
  attrPtrs_.clear();
  // The buffer no longer grows, so pointers can be taken now. The null added after them ends the
  // walk in XmlAttrs::find().
  for (std::size_t off : attrOffsets_) attrPtrs_.push_back(attrBuf_.data() + off);
  attrPtrs_.push_back(nullptr);
  std::size_t at = stackNames_.size();
  stackNames_.append(b + begin, nameEnd - begin + 1);  // the character after the name becomes its NUL
  stackNames_.back() = '\0';
  rootSeen_ = true;
  XmlAttrs attrs(attrPtrs_.data());
  // The view points into stackNames_, which stays unchanged until the self-closing branch has
  // called onEnd().
  std::string_view local(stackNames_.c_str() + at + (localStart - begin), nameEnd - localStart);
  handler_.onStart(local, attrs);
  if (handler_.failed()) return -1;
  if (selfClosing) {
    handler_.onEnd(local);
    // A self-closing element gives both events at once and leaves no trace on the stack.
    stackNames_.resize(at);
    return handler_.failed() ? -1 : 1;
  }
  stack_.push_back(at);
  return 1;
}

bool XmlScanner::endTag(std::size_t begin, std::size_t end) {
  const char* b = buf_.data();
  std::size_t e = end;
  while (e > begin && isSpace(b[e - 1])) --e;
  std::string_view name(b + begin, e - begin);
  if (stack_.empty()) return fail("mismatched tag");
  std::size_t at = stack_.back();
  // The innermost name is the last in stackNames_; the -1 leaves out its NUL. Full names are
  // compared, so "<x:row>" is not closed by "</row>".
  if (std::string_view(stackNames_.c_str() + at, stackNames_.size() - at - 1) != name) return fail("mismatched tag");
  // The name passed to onEnd() lives in stackNames_, so the entry is removed only after the call.
  handler_.onEnd(XmlAttrs::localName(stackNames_.c_str() + at));
  stack_.pop_back();
  stackNames_.resize(at);
  return !handler_.failed();
}

}  // namespace xl::xlsx
