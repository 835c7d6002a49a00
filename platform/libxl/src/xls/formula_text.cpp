// Tokens -> formula text, by replaying the reverse Polish tokens on a stack
// of texts. Parentheses are tokens of their own, so no precedence is needed.
#include <cmath>
#include <cstring>

#include "model/address.h"
#include "model/text.h"
#include "xls/formula.h"
#include "xls/formula_functions.h"
#include "xls/formula_tokens.h"

namespace xl::xls {
namespace {

// Limit in characters for one text on the stack. A step pushes at most one text, so run() only has
// to look at the top after each token.
constexpr std::size_t kMaxText = 16384;

// Widens a NUL-terminated string byte by byte. The cast to unsigned char keeps bytes from 0x80 up
// from being sign-extended into huge code points.
std::u32string ascii(const char* s) {
  std::u32string out;
  while (*s) out.push_back(static_cast<unsigned char>(*s++));
  return out;
}

std::u32string errorText(int code) {
  switch (code) {
    case 0x00: return U"#NULL!";
    case 0x07: return U"#DIV/0!";
    case 0x0F: return U"#VALUE!";
    case 0x17: return U"#REF!";
    case 0x1D: return U"#NAME?";
    case 0x24: return U"#NUM!";
    case 0x2A: return U"#N/A";
    // An unknown code reads as #N/A and does not fail the formula.
    default: return U"#N/A";
  }
}

// The flags mean relative, the opposite of a '$' in the text.
std::u32string cellText(int row, int col, bool rowRel, bool colRel) {
  CellAddress a;
  a.row = row;
  a.col = col;
  a.rowRelative = rowRel;
  a.colRelative = colRel;
  return formatAddress(a);
}

// Serves one formula: run() starts from an empty stack and moves the result out. For the tokens
// A1, 1, add, paren, 2, multiply the stack goes "A1"; "A1", "1"; "A1+1"; "(A1+1)"; "(A1+1)", "2";
// "(A1+1)*2". The token bytes and the error string belong to the caller and must outlive the
// object.
class Decompiler {
 public:
  Decompiler(std::span<const std::uint8_t> t, int row, int col, std::string& error, const FormulaLinks* links)
      : t_(t), row_(row), col_(col), error_(error), links_(links) {}

  bool run(std::u32string& text) {
    while (pos_ < t_.size()) {
      // Kept for the message, since step() moves pos_ past the operand bytes before it may fail.
      const std::size_t at = pos_;
      const std::uint8_t token = t_[pos_++];
      if (!step(token)) {
        // Only fills in a general message when step() left none, so the specific ones from
        // unsupported() and call() survive.
        if (error_.empty()) error_ = "formula token 0x" + hex(token) + " at byte " + std::to_string(at) + " is malformed";
        return false;
      }
      if (!stack_.empty() && stack_.back().size() > kMaxText) {
        error_ = "formula text too long";
        return false;
      }
    }
    // A complete expression reduces to exactly one text. Empty input ends here too, reported as 0
    // operands.
    if (stack_.size() != 1) {
      error_ = "formula tokens leave " + std::to_string(stack_.size()) + " operands instead of one";
      return false;
    }
    text = std::move(stack_.back());
    return true;
  }

 private:
  static std::string hex(std::uint8_t v) {
    const char* d = "0123456789ABCDEF";
    return {d[v >> 4], d[v & 15]};
  }
  // Has to pass before u16() or any direct read of t_, as those do not check. Comparing with the
  // bytes left, and not adding n to pos_, cannot overflow while pos_ stays within the span.
  bool need(std::size_t n) const { return n <= t_.size() - pos_; }
  // Little-endian: the bytes 34 12 give 0x1234.
  std::uint16_t u16() {
    const std::uint16_t v = static_cast<std::uint16_t>(t_[pos_] | (t_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  // Always returns false so that a case can set the message and fail in one statement.
  bool unsupported(const char* what) {
    error_ = std::string(what) + " in formulas are not supported yet";
    return false;
  }
  // False means the tokens ask for more operands than were pushed.
  bool pop(std::u32string& out) {
    if (stack_.empty()) return false;
    out = std::move(stack_.back());
    stack_.pop_back();
    return true;
  }
  bool binary(const char32_t* op) {
    std::u32string a, b;
    // The right operand was pushed last and so comes off first. For 5, 3, subtract, b is "3" and a
    // is "5", giving "5-3"; the other order would swap them.
    if (!pop(b) || !pop(a)) return false;
    stack_.push_back(a + op + b);
    return true;
  }
  // Row/column of a reference field; relative-offset tokens add the cell.
  void refPart(std::uint16_t rw, std::uint16_t colField, bool offsets, int& row, int& col, bool& rowRel,
               bool& colRel) const {
    // The top two bits of the column field are the relative flags: 0xC002 is column 2 with both
    // row and column relative.
    rowRel = colField & 0x8000;
    colRel = colField & 0x4000;
    row = rw;
    col = colField & 0x3FFF;
    if (offsets) {
      // The offset is signed and wraps within 65536 rows: from row 5, 0xFFFE is -2 and gives 3,
      // while -1 from row 0 gives 65535.
      if (rowRel) row = (row_ + static_cast<std::int16_t>(rw)) & 0xFFFF;
      // Only the low byte is the column offset, also signed, and it wraps within 256 columns: 0xFF
      // from column 0 gives 255.
      if (colRel) col = (col_ + static_cast<std::int8_t>(colField & 0xFF)) & 0xFF;
    }
    if (col > 255) col &= 0xFF;
  }
  bool ref(bool offsets) {
    if (!need(4)) return false;
    const std::uint16_t rw = u16(), cf = u16();
    int row, col;
    bool rr, cr;
    refPart(rw, cf, offsets, row, col, rr, cr);
    stack_.push_back(cellText(row, col, rr, cr));
    return true;
  }
  bool area(bool offsets) {
    if (!need(8)) return false;
    // Both rows come before both columns, unlike two single references in a row, so the reading
    // order matters.
    const std::uint16_t r1 = u16(), r2 = u16(), c1 = u16(), c2 = u16();
    int row1, col1, row2, col2;
    bool rr1, cr1, rr2, cr2;
    refPart(r1, c1, offsets, row1, col1, rr1, cr1);
    refPart(r2, c2, offsets, row2, col2, rr2, cr2);
    stack_.push_back(cellText(row1, col1, rr1, cr1) + U":" + cellText(row2, col2, rr2, cr2));
    return true;
  }
  // Replaces the top argc texts with one call text. "A1" and "2" with ROUND become "ROUND(A1,2)";
  // an argc of 0 gives "PI()". The index serves only the message for an unknown function.
  bool call(const FunctionInfo* f, std::size_t argc, std::uint16_t index) {
    if (!f) {
      error_ = "function number " + std::to_string(index) + " in a formula is not supported yet";
      return false;
    }
    // Without this check the subtraction below would wrap around.
    if (argc > stack_.size()) return false;
    std::u32string text = ascii(f->name) + U"(";
    for (std::size_t i = stack_.size() - argc; i < stack_.size(); ++i) {
      if (i != stack_.size() - argc) text += U",";
      text += stack_[i];
    }
    stack_.resize(stack_.size() - argc);
    stack_.push_back(text + U")");
    return true;
  }

  // Consumes the operand bytes of one token and updates the stack. Tokens without a class are
  // matched on the full byte, the classed ones by their low five bits further down. False with an
  // empty error_ means malformed.
  bool step(std::uint8_t token) {
    using namespace ptg;
    switch (token) {
      case kAdd: return binary(U"+");
      case kSub: return binary(U"-");
      case kMul: return binary(U"*");
      case kDiv: return binary(U"/");
      case kPower: return binary(U"^");
      case kConcat: return binary(U"&");
      case kLt: return binary(U"<");
      case kLe: return binary(U"<=");
      case kEq: return binary(U"=");
      case kGe: return binary(U">=");
      case kGt: return binary(U">");
      case kNe: return binary(U"<>");
      case kIsect: return binary(U" ");
      case kUnion: return binary(U",");
      case kRange: return binary(U":");
      case kUplus:
      case kUminus:
      case kPercent:
      case kParen: {
        std::u32string a;
        if (!pop(a)) return false;
        if (token == kUplus) stack_.push_back(U"+" + a);
        else if (token == kUminus) stack_.push_back(U"-" + a);
        else if (token == kPercent) stack_.push_back(a + U"%");
        else stack_.push_back(U"(" + a + U")");
        return true;
      }
      // An omitted argument is an empty text, which keeps the argument count right: IF with A1,
      // nothing and 2 prints "IF(A1,,2)".
      case kMissArg: stack_.emplace_back(); return true;
      case kStr: {
        if (!need(2)) return false;
        // Counts UTF-16 units, not bytes, so the size check below doubles it for wide strings.
        const std::size_t count = t_[pos_];
        const bool wide = t_[pos_ + 1] & 1;
        pos_ += 2;
        if (!need(count * (wide ? 2 : 1))) return false;
        std::u16string s;
        for (std::size_t i = 0; i < count; ++i) {
          s.push_back(wide ? static_cast<char16_t>(t_[pos_] | (t_[pos_ + 1] << 8)) : t_[pos_]);
          pos_ += wide ? 2 : 1;
        }
        std::u32string quoted = U"\"";
        for (char32_t c : fromUtf16(s)) {
          // A quote inside a string literal is doubled: a"b becomes "a""b".
          if (c == '"') quoted += U"\"\"";
          else quoted.push_back(c);
        }
        stack_.push_back(quoted + U"\"");
        return true;
      }
      case kAttr: {
        if (!need(3)) return false;
        const std::uint8_t flags = t_[pos_];
        pos_ += 1;
        const std::uint16_t data = u16();
        if (flags & 0x04) {  // CHOOSE jump table
          // The table has data + 1 entries of two bytes, so data 3 skips 8 bytes. Leaving them
          // would make run() read the offsets as tokens.
          if (!need((static_cast<std::size_t>(data) + 1) * 2)) return false;
          pos_ += (static_cast<std::size_t>(data) + 1) * 2;
        }
        // This short form of SUM has no function token, so the call is built here. Attributes with
        // other flags add no text.
        if (flags & 0x10) {  // SUM of one argument
          std::u32string a;
          if (!pop(a)) return false;
          stack_.push_back(U"SUM(" + a + U")");
        }
        return true;
      }
      case kErr:
        if (!need(1)) return false;
        stack_.push_back(errorText(t_[pos_++]));
        return true;
      case kBool:
        if (!need(1)) return false;
        stack_.push_back(t_[pos_++] ? U"TRUE" : U"FALSE");
        return true;
      case kInt:
        if (!need(2)) return false;
        stack_.push_back(numberToText(u16()));
        return true;
      case kNum: {
        if (!need(8)) return false;
        double v;
        // The number may sit at any byte offset, so it is copied out and not read through a double
        // pointer.
        std::memcpy(&v, t_.data() + pos_, 8);
        pos_ += 8;
        // Infinity and NaN have no formula literal.
        if (!std::isfinite(v)) return false;
        stack_.push_back(numberToText(v));
        return true;
      }
      case kExp:
      case kTbl: return unsupported("shared formulas and tables referenced from");
      case kExtended: return unsupported("extended tokens");
      default: break;
    }
    if (token < 0x20 || token >= 0x80) return false;
    // Dropping the class bits lets 0x24, 0x44 and 0x64 all match kRef; kArray, 0x20, becomes 0x00.
    switch (token & 0x1F) {
      case 0x00: return unsupported("array constants");
      case kFunc: {
        if (!need(2)) return false;
        const std::uint16_t index = u16();
        const FunctionInfo* f = findFunction(index);
        // This token stores no argument count, so the table supplies it. With no row the 0 is
        // never used, because call() fails first.
        return call(f, f ? f->minArgs : 0, index);
      }
      case kFuncVar: {
        if (!need(3)) return false;
        const std::size_t argc = t_[pos_] & 0x7F;
        pos_ += 1;
        const std::uint16_t index = u16();
        if (index & 0x8000) return unsupported("macro commands");
        // Caught before the lookup to give a clearer message than an unknown function number.
        if (index == 255) return unsupported("add-in functions");
        return call(findFunction(index), argc, index);
      }
      case kName: {
        if (!need(4)) return false;
        const std::uint32_t index = u16();
        pos_ += 2;
        std::u32string text;
        if (!links_ || !links_->nameText(index, text)) return unsupported("defined names");
        stack_.push_back(text);
        return true;
      }
      case kRef: return ref(false);
      case kArea: return area(false);
      case kRefN: return ref(true);
      case kAreaN: return area(true);
      case kMemArea:
      case kMemErr:
      case kMemNoMem:
        // The subexpression follows as ordinary tokens.
        if (!need(6)) return false;
        pos_ += 6;
        return true;
      case kMemFunc:
      case 0x0E:
      case 0x0F:
        if (!need(2)) return false;
        pos_ += 2;
        return true;
      case kRefErr:
        if (!need(4)) return false;
        // The stored position is useless, but its bytes must be passed so that the next token is
        // read from the right place.
        pos_ += 4;
        stack_.push_back(U"#REF!");
        return true;
      case kAreaErr:
        if (!need(8)) return false;
        pos_ += 8;
        stack_.push_back(U"#REF!");
        return true;
      case kRef3d:
      case kArea3d:
      case kRefErr3d:
      case kAreaErr3d: {
        const std::size_t size = ((token & 0x1F) == kRef3d || (token & 0x1F) == kRefErr3d) ? 4 : 8;
        if (!need(2 + size)) return false;
        const std::uint16_t ixti = u16();
        std::u32string prefix;
        if (!links_ || !links_->sheetPrefix(ixti, prefix)) return unsupported("references to other sheets");
        // Of the four tokens handled here only the two error forms are at or above kRefErr3d.
        if ((token & 0x1F) >= kRefErr3d) {
          pos_ += size;
          stack_.push_back(prefix + U"!#REF!");
          return true;
        }
        if (!((token & 0x1F) == kRef3d ? ref(false) : area(false))) return false;
        // The prefix goes once before the whole text, as in Sheet2!A1:B2.
        stack_.back() = prefix + U"!" + stack_.back();
        return true;
      }
      case kNameX: return unsupported("external names");
      default: return false;
    }
  }

  std::span<const std::uint8_t> t_;
  // Next unread byte; never past the end of t_, which need() depends on.
  std::size_t pos_ = 0;
  int row_, col_;
  std::string& error_;
  // May be null; names and sheet references then fail as unsupported.
  const FormulaLinks* links_;
  std::vector<std::u32string> stack_;
};

}  // namespace

bool decompileFormula(std::span<const std::uint8_t> tokens, int row, int col, std::u32string& text, std::string& error,
                      const FormulaLinks* links) {
  // run() keeps a message that is already there, so a stale one from the caller has to go first.
  // The text is assigned only on success.
  error.clear();
  Decompiler d(tokens, row, col, error, links);
  return d.run(text);
}

// A single cell must have both its rows and its columns equal; A1:A3 keeps the colon.
std::u32string areaText(int rowFirst, int rowLast, int colFirst, int colLast, bool absolute) {
  std::u32string a = cellText(rowFirst, colFirst, !absolute, !absolute);
  if (rowFirst == rowLast && colFirst == colLast) return a;
  return a + U":" + cellText(rowLast, colLast, !absolute, !absolute);
}

}  // namespace xl::xls
