/*
 * Turns postfix formula tokens into infix text with a stack of text pieces: operands push a piece,
 * operators and functions replace their operands with one joined piece, and a well-formed formula
 * leaves one. Array values and precomputed areas come from a second byte block, read in step with
 * the tokens through a position of its own. Sheet and name indexes are resolved through the
 * FormulaContext. The free functions below cut record bodies into tokens and extra data, and
 * expandFormula renders a shared or array formula for one cell.
 */
#include "xls/ptg_decompiler.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "xls/ptg_functions.h"
#include "model/text.h"
#include "xls/ptg_tokens.h"

namespace xl::xls::ptg {

namespace {

// Binding strength of what an entry's text ends with, to add the
// parentheses a writer left out.
enum Precedence : int {
  // Later values bind tighter. Unary minus ranks above power, as in Excel: negating 2 and then
  // squaring gives -2^2, while negating the square gives -(2^2).
  kPrecComparison = 1, kPrecConcat, kPrecAdditive, kPrecMultiplicative, kPrecPower, kPrecPercent,
  kPrecUnary, kPrecUnion, kPrecIsect, kPrecRange, kPrecAtom,
};

// One finished operand: its text and the strength of its outermost operator, which decides whether
// the next operator must put parentheses around it.
struct Entry {
  std::u32string text;
  int prec = kPrecAtom;
};

// Spaces and line breaks gathered from space attributes, held until the token they precede is
// written. They are split by where they go: before the token, before an opening parenthesis or
// before a closing one.
struct Pending {
  std::u32string before, beforeOpen, beforeClose;
  void clear() { before.clear(), beforeOpen.clear(), beforeClose.clear(); }
};

class Reader {
 public:
  Reader(std::span<const std::uint8_t> in) : in_(in) {}
  // The position is compared first because the unsigned subtraction would wrap if it were past the
  // end. The read methods check nothing themselves, so callers ask here before reading.
  bool has(std::size_t n) const { return pos_ <= in_.size() && in_.size() - pos_ >= n; }
  std::size_t pos() const { return pos_; }
  std::uint8_t u8() { return in_[pos_++]; }
  std::uint16_t u16() {
    const std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    const std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
  }
  double f64() {
    std::uint64_t bits = 0;
    // The bits are assembled from the lowest byte up, so the result does not depend on the byte
    // order of the host.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  void skip(std::size_t n) { pos_ += n; }
  std::span<const std::uint8_t> data() const { return in_; }
  // Returned by reference so that a caller can start a reader in the middle of its data, as
  // arrayConstant does with xpos_.
  std::size_t& cursor() { return pos_; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

bool needsQuotes(std::u32string_view name) {
  if (name.empty()) return true;
  const char32_t first = name[0];
  if (first >= U'0' && first <= U'9') return true;
  for (char32_t c : name) {
    // Characters from 0x80 up count as plain, except the no-break space and the ideographic space.
    const bool plain = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
                       c == U'_' || c == U'.' || (c >= 0x80 && c != 0xA0 && c != 0x3000);
    if (!plain) return true;
  }
  // A name that reads as a cell ("A1") or an R1C1 reference must be quoted.
  std::size_t i = 0, letters = 0;
  while (i < name.size() && ((name[i] >= U'A' && name[i] <= U'Z') || (name[i] >= U'a' && name[i] <= U'z')))
    ++i, ++letters;
  std::size_t digits = 0;
  while (i < name.size() && name[i] >= U'0' && name[i] <= U'9') ++i, ++digits;
  // One to three letters followed by digits look like a cell whether or not the column exists:
  // ABC12 is quoted, Data2024 with its four letters is not.
  if (i == name.size() && letters > 0 && letters <= 3 && digits > 0) return true;
  auto rc = [](char32_t c) { return c == U'R' || c == U'r' || c == U'C' || c == U'c'; };
  // Names made up of just R, C and digits, such as RC or R1C1, are quoted here; R1C1 passes the
  // cell test above because letters follow its first digit.
  if (rc(name[0])) {
    std::size_t k = 1;
    while (k < name.size() && (rc(name[k]) || (name[k] >= U'0' && name[k] <= U'9'))) ++k;
    if (k == name.size()) return true;
  }
  return false;
}

class Decompiler {
 public:
  Decompiler(std::span<const std::uint8_t> tokens, std::span<const std::uint8_t> extra,
             const FormulaContext& context, const FormulaPlace& place)
      : r_(tokens), x_(extra), ctx_(context), place_(place) {}

  bool run(std::u32string& text, std::string& error) {
    while (r_.has(1)) {
      // Offset and token code are kept before step moves the reader, so that the message points at
      // the start of the failing token.
      const std::size_t at = r_.pos();
      const std::uint8_t t = r_.u8();
      if (!step(t)) {
        if (error_.empty()) error_ = "malformed token";
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", t);
        error = "formula token " + std::string(hex) + " at offset " + std::to_string(at) + ": " + error_;
        return false;
      }
    }
    // Each operand adds one entry and each operator joins its own, so a complete formula ends with
    // one; more means that operands were left without an operator.
    if (stack_.size() != 1) {
      error = stack_.empty() ? "formula has no tokens" : "formula tokens leave " + std::to_string(stack_.size()) + " values";
      return false;
    }
    text = std::move(stack_.back().text);
    return true;
  }

 private:
  bool bad(const char* why) {
    error_ = why;
    return false;
  }

  // Operands enter the stack here, taking the waiting spaces in front of them. Clearing the rest
  // of the pending text keeps it from drifting to a later token.
  void push(std::u32string s, int prec = kPrecAtom) {
    std::u32string out = std::move(pending_.before);
    out += s;
    pending_.clear();
    stack_.push_back({std::move(out), prec});
  }

  static std::u32string wrapped(Entry e, int minPrec) {
    if (e.prec >= minPrec) return std::move(e.text);
    return U"(" + e.text + U")";
  }

  bool binary(std::u32string_view symbol, int prec) {
    if (stack_.size() < 2) return bad("operator without its operands");
    // The right operand was pushed last, so it comes off first.
    Entry right = std::move(stack_.back());
    stack_.pop_back();
    Entry left = std::move(stack_.back());
    stack_.pop_back();
    std::u32string s = wrapped(std::move(left), prec);
    s += pending_.before;
    s += symbol;
    // Asking one level more of the right side keeps operators left-associative: 1-2 minus 3 stays
    // 1-2-3, but 1 minus 2-3 has equal strength on the right and becomes 1-(2-3).
    s += wrapped(std::move(right), prec + 1);
    pending_.clear();
    stack_.push_back({std::move(s), prec});
    return true;
  }

  bool prefix(char32_t symbol) {
    if (stack_.empty()) return bad("operator without its operand");
    Entry e = std::move(stack_.back());
    stack_.pop_back();
    std::u32string s = std::move(pending_.before);
    s.push_back(symbol);
    // An operand that is itself unary passes at equal strength, so a double minus comes out as
    // --A1 without parentheses.
    s += wrapped(std::move(e), kPrecUnary);
    pending_.clear();
    stack_.push_back({std::move(s), kPrecUnary});
    return true;
  }

  bool percent() {
    if (stack_.empty()) return bad("operator without its operand");
    Entry e = std::move(stack_.back());
    stack_.pop_back();
    std::u32string s = wrapped(std::move(e), kPrecPercent);
    // The sign follows its operand, so the waiting spaces go between the two rather than in front
    // of the whole piece.
    s += pending_.before;
    s.push_back(U'%');
    pending_.clear();
    stack_.push_back({std::move(s), kPrecPercent});
    return true;
  }

  // Writes parentheses the formula itself recorded. The result counts as an atom, so in (1+2)*3
  // the multiplication does not add a second pair.
  bool paren() {
    if (stack_.empty()) return bad("parenthesis without its contents");
    Entry e = std::move(stack_.back());
    stack_.pop_back();
    std::u32string s = pending_.before + pending_.beforeOpen;
    s.push_back(U'(');
    s += e.text;
    s += pending_.beforeClose;
    s.push_back(U')');
    pending_.clear();
    stack_.push_back({std::move(s), kPrecAtom});
    return true;
  }

  // Joins the top argc entries, which lie on the stack in argument order. With argc 0 nothing is
  // taken and the text is the name with empty parentheses.
  bool call(std::u32string name, std::size_t argc) {
    if (stack_.size() < argc) return bad("function without its arguments");
    std::u32string s = std::move(pending_.before);
    const std::u32string close = std::move(pending_.beforeClose);
    pending_.clear();
    s += name;
    s.push_back(U'(');
    const std::size_t first = stack_.size() - argc;
    for (std::size_t i = first; i < stack_.size(); ++i) {
      if (i > first) s.push_back(U',');
      // A union as one argument keeps its parentheses.
      Entry& arg = stack_[i];
      // Without them SUM over the single union A1,B1 would read as a sum with two arguments.
      s += arg.prec == kPrecUnion ? U"(" + arg.text + U")" : arg.text;
    }
    stack_.resize(first);
    s += close;
    s.push_back(U')');
    stack_.push_back({std::move(s), kPrecAtom});
    return true;
  }

  bool prefixFor(std::uint16_t ixti, std::u32string& out) {
    std::u32string first, last;
    if (!ctx_.sheetsOf(ixti, first, last)) return bad("reference to an unknown sheet");
    // A deleted sheet gives #REF! in place of the prefix. It already ends in an exclamation mark,
    // so the cell text can follow directly, as in #REF!A1.
    if (first.empty()) {
      out += U"#REF!";
      return true;
    }
    appendSheetName(out, first, last);
    return true;
  }

  std::uint16_t rowOf(std::uint16_t raw, bool rel, bool offsets) const {
    // The sum wraps at 65536, which makes large raw values act as negative offsets: row 5 with raw
    // 0xFFFE gives 5 + 65534 = 65539, masked to 3. An absolute row is taken as it stands.
    return rel && offsets ? static_cast<std::uint16_t>((place_.row + raw) & 0xFFFF) : raw;
  }
  std::uint16_t colOf(std::uint16_t raw, bool rel, bool offsets) const {
    // Columns wrap at 256 in the same way: column 1 with raw 0xFF gives 0.
    return rel && offsets ? static_cast<std::uint16_t>((place_.col + raw) & 0xFF) : (raw & 0xFF);
  }

  void appendRef(std::u32string& s, std::uint16_t rw, std::uint16_t cf, bool offsets) const {
    // The column word also carries the flags: bit 14 for a relative column, bit 15 for a relative
    // row. For example 0xC002 is column index 2 with both parts relative, and 0x4002 keeps the row
    // absolute.
    const bool colRel = cf & 0x4000, rowRel = cf & 0x8000;
    appendCell(s, rowOf(rw, rowRel, offsets), colOf(cf & 0x3FFF, colRel, offsets), rowRel, colRel);
  }

  void appendArea(std::u32string& s, std::uint16_t r1, std::uint16_t r2, std::uint16_t c1, std::uint16_t c2,
                  bool offsets) const {
    const bool c1Rel = c1 & 0x4000, r1Rel = c1 & 0x8000, c2Rel = c2 & 0x4000, r2Rel = c2 & 0x8000;
    const std::uint16_t row1 = rowOf(r1, r1Rel, offsets), row2 = rowOf(r2, r2Rel, offsets);
    const std::uint16_t col1 = colOf(c1 & 0x3FFF, c1Rel, offsets), col2 = colOf(c2 & 0x3FFF, c2Rel, offsets);
    // An area over the full height is written as columns, like A:C, and its row flags are dropped.
    // The whole sheet is excluded here and falls to the next test, which writes it as rows.
    if (row1 == 0 && row2 == kMaxRow && !(col1 == 0 && col2 == kMaxCol)) {
      if (!c1Rel) s.push_back(U'$');
      appendColumn(s, col1);
      s.push_back(U':');
      if (!c2Rel) s.push_back(U'$');
      appendColumn(s, col2);
      return;
    }
    if (col1 == 0 && col2 == kMaxCol) {
      if (!r1Rel) s.push_back(U'$');
      // Stored rows count from 0, shown rows from 1.
      appendAscii(s, std::to_string(row1 + 1));
      s.push_back(U':');
      if (!r2Rel) s.push_back(U'$');
      appendAscii(s, std::to_string(row2 + 1));
      return;
    }
    appendCell(s, row1, col1, r1Rel, c1Rel);
    s.push_back(U':');
    appendCell(s, row2, col2, r2Rel, c2Rel);
  }

  // Rebuilds a constant such as {1,2;3,4} from the extra data at xpos_. It works on its own reader
  // and moves xpos_ on only when the whole constant was read, so the next token needing extra data
  // starts right behind it.
  bool arrayConstant() {
    Reader x(x_);
    x.cursor() = xpos_;
    if (!x.has(3)) return bad("array constant without its values");
    // Both dimensions are stored less one: a column byte of 2 means three columns.
    const std::size_t cols = x.u8() + 1u;
    const std::size_t rows = x.u16() + 1u;
    std::u32string s = U"{";
    for (std::size_t r = 0; r < rows; ++r) {
      if (r > 0) s.push_back(U';');
      for (std::size_t c = 0; c < cols; ++c) {
        if (c > 0) s.push_back(U',');
        if (!x.has(1)) return bad("array constant runs past its data");
        const std::uint8_t kind = x.u8();
        switch (kind) {
          // An empty value adds no text between its separators, but its eight bytes must still be
          // passed over.
          case 0x00:
            if (!x.has(8)) return bad("array constant runs past its data");
            x.skip(8);
            break;
          case 0x01:
            if (!x.has(8)) return bad("array constant runs past its data");
            appendNumber(s, x.f64());
            break;
          case 0x02: {
            if (!x.has(3)) return bad("array constant runs past its data");
            // Texts are the one kind without a fixed size: a 16-bit character count, a flag byte
            // whose lowest bit selects wide characters, then the characters.
            const std::size_t cch = x.u16();
            const bool wide = x.u8() & 1;
            std::u32string str;
            if (!getChars(x.data(), x.cursor(), cch, wide, str)) return bad("array constant runs past its data");
            appendQuoted(s, str);
            break;
          }
          case 0x04:
          case 0x10: {
            if (!x.has(8)) return bad("array constant runs past its data");
            const std::uint8_t v = x.u8();
            // Booleans and errors use one byte of the eight that a number fills; the other seven
            // are skipped to reach the next value.
            x.skip(7);
            if (kind == 0x04) {
              appendAscii(s, v ? "TRUE" : "FALSE");
            } else {
              const char* e = errorText(v);
              if (!e) return bad("unknown error value");
              appendAscii(s, e);
            }
            break;
          }
          default:
            return bad("unknown array value");
        }
      }
    }
    s.push_back(U'}');
    xpos_ = x.pos();
    push(std::move(s));
    return true;
  }

  // Quotes inside the text are doubled, so a"b becomes "a""b".
  static void appendQuoted(std::u32string& s, std::u32string_view str) {
    s.push_back(U'"');
    for (char32_t c : str) {
      if (c == U'"') s.push_back(U'"');
      s.push_back(c);
    }
    s.push_back(U'"');
  }

  // Handles tokens that steer evaluation or record layout. Of these, just the sum shortcut changes
  // the stack; spaces go to the pending text and jumps are passed over.
  bool attr() {
    if (!r_.has(3)) return bad("truncated token");
    const std::uint8_t kind = r_.u8();
    const std::uint16_t data = r_.u16();
    if (kind & kAttrChoose) {
      // The jump table follows the token and holds one more two-byte entry than data says: 3
      // choices take 8 bytes. Unless it is skipped, its offsets would be read as tokens.
      const std::size_t n = (static_cast<std::size_t>(data) + 1) * 2;
      if (!r_.has(n)) return bad("truncated jump table");
      r_.skip(n);
      return true;
    }
    if (kind & kAttrSum) {
      // This token stands for a one-argument sum without giving a function number, so the name
      // comes from entry 4 of the function table.
      const FunctionInfo* sum = functionByIndex(4);
      return call(fromAscii(sum->name), 1);
    }
    if (kind & kAttrSpace) {
      // The low byte says where and what, the high byte how many: 0x0300 is three spaces before
      // the next token, 0x0201 two line breaks. Odd types up to 5 are line breaks, even ones
      // spaces.
      const std::uint8_t type = data & 0xFF;
      const std::size_t count = data >> 8;
      const char32_t ch = (type & 1) ? U'\n' : U' ';
      std::u32string& target = type <= 1 ? pending_.before : type <= 3 ? pending_.beforeOpen
                               : type <= 5 ? pending_.beforeClose : discarded_;
      target.append(count, ch);
      return true;
    }
    // Volatile, IF and GOTO jumps and the rest change nothing in the text.
    return true;
  }

  // Deals with tokens that have a single code and leaves the operand tokens to classed. Each case
  // checks that its bytes are there before reading them.
  bool step(std::uint8_t t) {
    switch (t) {
      case kAdd: return binary(U"+", kPrecAdditive);
      case kSub: return binary(U"-", kPrecAdditive);
      case kMul: return binary(U"*", kPrecMultiplicative);
      case kDiv: return binary(U"/", kPrecMultiplicative);
      case kPower: return binary(U"^", kPrecPower);
      case kConcat: return binary(U"&", kPrecConcat);
      case kLt: return binary(U"<", kPrecComparison);
      case kLe: return binary(U"<=", kPrecComparison);
      case kEq: return binary(U"=", kPrecComparison);
      case kGe: return binary(U">=", kPrecComparison);
      case kGt: return binary(U">", kPrecComparison);
      case kNe: return binary(U"<>", kPrecComparison);
      case kIsect: return binary(U" ", kPrecIsect);
      case kUnion: return binary(U",", kPrecUnion);
      case kRange: return binary(U":", kPrecRange);
      case kUplus: return prefix(U'+');
      case kUminus: return prefix(U'-');
      case kPercent: return percent();
      case kParen: return paren();
      // An omitted argument still takes a stack entry, with empty text, so that the count in call
      // fits and IF(A1,,2) keeps both commas.
      case kMissArg: push(U""); return true;
      case kStr: {
        if (!r_.has(2)) return bad("truncated token");
        // The count is one byte here, unlike in array constants, so a text token holds at most 255
        // characters.
        const std::size_t cch = r_.u8();
        const bool wide = r_.u8() & 1;
        std::u32string str;
        if (!getChars(r_.data(), r_.cursor(), cch, wide, str)) return bad("text runs past the formula");
        std::u32string s;
        appendQuoted(s, str);
        push(std::move(s));
        return true;
      }
      case kAttr: return attr();
      case kErr: {
        if (!r_.has(1)) return bad("truncated token");
        const char* e = errorText(r_.u8());
        if (!e) return bad("unknown error value");
        push(fromAscii(e));
        return true;
      }
      case kBool:
        if (!r_.has(1)) return bad("truncated token");
        push(fromAscii(r_.u8() ? "TRUE" : "FALSE"));
        return true;
      case kInt:
        if (!r_.has(2)) return bad("truncated token");
        push(fromAscii(std::to_string(r_.u16())));
        return true;
      case kNum: {
        if (!r_.has(8)) return bad("truncated token");
        std::u32string s;
        appendNumber(s, r_.f64());
        push(std::move(s));
        return true;
      }
      // These tokens stand for a whole cell formula and are recognised by formulaLink; within an
      // expression they have no text.
      case kExp:
      case kTbl:
        return bad("a shared, array or table formula pointer inside a formula");
      case kExtended:
        return bad("token not used in workbook formulas");
      default:
        break;
    }
    // Codes from 0x20 to 0x7F carry an operand class (reference, value or array) that does not
    // show in the text, so classed gets just the base token.
    if (t < 0x20 || t >= 0x80) return bad("unknown token");
    return classed(baseToken(t));
  }

  bool classed(std::uint8_t base) {
    const bool nameFormula = place_.use == FormulaUse::Name;
    switch (base) {
      case kArray:
        if (!r_.has(7)) return bad("truncated token");
        // The token's own seven bytes are not needed; dimensions and values are in the extra data.
        r_.skip(7);
        return arrayConstant();
      case kFunc: {
        if (!r_.has(2)) return bad("truncated token");
        const std::uint16_t index = r_.u16();
        const FunctionInfo* f = functionByIndex(index);
        if (!f) return bad("unknown function number");
        // This token carries no argument count, so the function table must supply one, which it
        // can do only for functions with a fixed number.
        if (!f->fixedArgs()) return bad("function needs a count of arguments");
        return call(fromAscii(f->name), f->minArgs);
      }
      case kFuncVar: {
        if (!r_.has(3)) return bad("truncated token");
        // The top bit of the count byte is a flag and not part of the number, so it is masked off.
        const std::size_t argc = r_.u8() & 0x7F;
        const std::uint16_t tab = r_.u16();
        if (tab & 0x8000) return bad("macro command in a workbook formula");
        // The add-in number has to be caught before the table lookup, because the function's name
        // is on the stack rather than in the table.
        if (tab == kAddInFunction) return addInCall(argc);
        const FunctionInfo* f = functionByIndex(tab);
        if (!f) return bad("unknown function number");
        if (argc < f->minArgs || argc > f->maxArgs) return bad("wrong number of arguments");
        return call(fromAscii(f->name), argc);
      }
      case kName: {
        if (!r_.has(4)) return bad("truncated token");
        std::u32string text;
        if (!ctx_.nameText(r_.u32(), text)) return bad("unknown defined name");
        push(std::move(text));
        return true;
      }
      case kNameX: {
        if (!r_.has(6)) return bad("truncated token");
        const std::uint16_t ixti = r_.u16();
        std::u32string text;
        if (!ctx_.externNameText(ixti, r_.u32(), text)) return bad("unknown external name");
        push(std::move(text));
        return true;
      }
      case kRef:
      case kRefN: {
        if (!r_.has(4)) return bad("truncated token");
        const std::uint16_t rw = r_.u16(), cf = r_.u16();
        std::u32string s;
        appendRef(s, rw, cf, base == kRefN);
        push(std::move(s));
        return true;
      }
      case kArea:
      case kAreaN: {
        if (!r_.has(8)) return bad("truncated token");
        const std::uint16_t r1 = r_.u16(), r2 = r_.u16(), c1 = r_.u16(), c2 = r_.u16();
        std::u32string s;
        appendArea(s, r1, r2, c1, c2, base == kAreaN);
        push(std::move(s));
        return true;
      }
      case kRef3d:
      case kArea3d:
      case kRefErr3d:
      case kAreaErr3d: {
        const bool area = base == kArea3d || base == kAreaErr3d;
        if (!r_.has(area ? 10 : 6)) return bad("truncated token");
        std::u32string s;
        // The failure text is already set by prefixFor, so false is passed on without replacing
        // it.
        if (!prefixFor(r_.u16(), s)) return false;
        if (base == kRefErr3d || base == kAreaErr3d) {
          // The coordinates of a lost reference mean nothing but must be skipped to stay aligned
          // with the next token.
          r_.skip(area ? 8 : 4);
          // A lost reference to a lost sheet is just that: #REF!.
          if (s != U"#REF!") s += U"#REF!";
        } else if (area) {
          const std::uint16_t r1 = r_.u16(), r2 = r_.u16(), c1 = r_.u16(), c2 = r_.u16();
          // In a defined name the relative parts of 3D references are offsets from the formula's
          // cell; in other uses the same token stores plain positions.
          appendArea(s, r1, r2, c1, c2, nameFormula);
        } else {
          const std::uint16_t rw = r_.u16(), cf = r_.u16();
          appendRef(s, rw, cf, nameFormula);
        }
        push(std::move(s));
        return true;
      }
      case kRefErr:
      case kAreaErr: {
        const std::size_t n = base == kRefErr ? 4 : 8;
        if (!r_.has(n)) return bad("truncated token");
        r_.skip(n);
        push(U"#REF!");
        return true;
      }
      case kMemArea: {
        if (!r_.has(6)) return bad("truncated token");
        r_.skip(6);
        // Its precomputed areas sit in the extra data, in token order.
        Reader x(x_);
        x.cursor() = xpos_;
        if (!x.has(2)) return bad("precomputed areas missing");
        const std::size_t n = x.u16();
        if (!x.has(n * 8)) return bad("precomputed areas missing");
        // Nothing is pushed, since the tokens of the expression itself follow and build the text.
        // The areas, eight bytes each, must be stepped over or a later array constant would start
        // reading inside them.
        xpos_ = x.pos() + n * 8;
        return true;
      }
      case kMemErr:
      case kMemNoMem:
        if (!r_.has(6)) return bad("truncated token");
        r_.skip(6);
        return true;
      // Like the other memory tokens this only announces the expression that follows, so it is
      // dropped; it has no areas in the extra data.
      case kMemFunc:
        if (!r_.has(2)) return bad("truncated token");
        r_.skip(2);
        return true;
      default:
        return bad("unknown token");
    }
  }

  bool addInCall(std::size_t argc) {
    if (argc == 0 || stack_.size() < argc) return bad("function without its arguments");
    // The first "argument" is the function's name.
    const std::size_t nameAt = stack_.size() - argc;
    std::u32string name = std::move(stack_[nameAt].text);
    // Removing the name leaves the real arguments on top, where call expects them: with argc 3 the
    // stack holds name, a, b and call then joins two.
    stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(nameAt));
    static constexpr std::u32string_view kPrefix = U"_xlfn.";
    // The prefix is dropped just for names the table lists as future functions; another name
    // starting the same way keeps it, so nothing the table does not know is renamed.
    if (name.size() > kPrefix.size() && name.compare(0, kPrefix.size(), kPrefix) == 0 &&
        addInKind(toUtf8(std::u32string_view(name).substr(kPrefix.size()))) == AddInKind::Future) {
      name.erase(0, kPrefix.size());
    }
    return call(std::move(name), argc - 1);
  }

  Reader r_;
  std::span<const std::uint8_t> x_;
  // Read position in the extra data, shared by array constants and precomputed areas and therefore
  // dependent on handling tokens in order.
  std::size_t xpos_ = 0;
  const FormulaContext& ctx_;
  FormulaPlace place_;
  std::vector<Entry> stack_;
  Pending pending_;
  // Takes the spaces of types above 5, for which there is no place in the text.
  std::u32string discarded_;
  std::string error_;
};

// Reads the cell range at the head of a record: two 16-bit rows, then two single-byte columns. A
// range with its ends reversed is rejected, so covers can rely on first not exceeding last.
bool readRefU(std::span<const std::uint8_t> body, SharedFormula& out) {
  if (body.size() < 6) return false;
  out.firstRow = static_cast<std::uint16_t>(body[0] | (body[1] << 8));
  out.lastRow = static_cast<std::uint16_t>(body[2] | (body[3] << 8));
  out.firstCol = body[4];
  out.lastCol = body[5];
  return out.firstRow <= out.lastRow && out.firstCol <= out.lastCol;
}

bool readFormulaPart(std::span<const std::uint8_t> data, SharedFormula& out) {
  std::span<const std::uint8_t> tokens, extra;
  if (!splitParsedFormula(data, tokens, extra)) return false;
  // The spans point into the record body, so the bytes are copied to let the SharedFormula outlive
  // it.
  out.tokens.assign(tokens.begin(), tokens.end());
  out.extra.assign(extra.begin(), extra.end());
  return true;
}

}  // namespace

void appendNumber(std::u32string& out, double v) {
  char buf[40];
  std::to_chars_result r{};
  double back = 0;
  // Fifteen digits are tried first, so 0.1 stays 0.1. One third does not read back from 15 digits
  // and gets 16; 17 digits are enough for any finite double.
  for (int precision = 15; precision <= 17; ++precision) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    std::from_chars(buf, r.ptr, back);
    if (back == v) break;
  }
  for (char* p = buf; p != r.ptr; ++p) out.push_back(static_cast<unsigned char>(*p == 'e' ? 'E' : *p));
}

void appendSheetName(std::u32string& out, std::u32string_view first, std::u32string_view last) {
  // One pair of quotes encloses both names, so a single name that needs them quotes the range:
  // 'Jan 1:Feb'!. An apostrophe forces quotes too, hence the doubling below happens inside them.
  const bool quote = needsQuotes(first) || (!last.empty() && needsQuotes(last));
  if (quote) out.push_back(U'\'');
  auto put = [&](std::u32string_view name) {
    for (char32_t c : name) {
      if (c == U'\'') out.push_back(U'\'');
      out.push_back(c);
    }
  };
  put(first);
  if (!last.empty()) {
    out.push_back(U':');
    put(last);
  }
  if (quote) out.push_back(U'\'');
  out.push_back(U'!');
}

// On failure text is left as it was and error is set; on success error is not touched.
bool decompileFormula(std::span<const std::uint8_t> tokens, std::span<const std::uint8_t> extra,
                      const FormulaContext& context, const FormulaPlace& place, std::u32string& text,
                      std::string& error) {
  return Decompiler(tokens, extra, context, place).run(text, error);
}

FormulaLink formulaLink(std::span<const std::uint8_t> tokens, std::uint16_t& row, std::uint16_t& col) {
  // Row and col are written only when the tokens are such a pointer: one code byte followed by two
  // 16-bit values, low byte first.
  if (tokens.size() < 5 || (tokens[0] != kExp && tokens[0] != kTbl)) return FormulaLink::None;
  row = static_cast<std::uint16_t>(tokens[1] | (tokens[2] << 8));
  col = static_cast<std::uint16_t>(tokens[3] | (tokens[4] << 8));
  return tokens[0] == kExp ? FormulaLink::SharedOrArray : FormulaLink::Table;
}

bool splitParsedFormula(std::span<const std::uint8_t> data, std::span<const std::uint8_t>& tokens,
                        std::span<const std::uint8_t>& extra) {
  if (data.size() < 2) return false;
  const std::size_t cce = data[0] | (data[1] << 8);
  // Subtracting the two length bytes, known to be present, avoids adding to a length taken from
  // the data. With 7 bytes and a cce of 3, tokens get 3 bytes and extra the last 2.
  if (data.size() - 2 < cce) return false;
  tokens = data.subspan(2, cce);
  extra = data.subspan(2 + cce);
  return true;
}

bool readSharedFormulaRecord(std::span<const std::uint8_t> body, SharedFormula& out, std::string& error) {
  // Resetting first clears isArray and old bytes when the caller reuses the object.
  out = {};
  // The formula part starts at byte 8: six bytes of range and two that are not used here.
  if (!readRefU(body, out) || body.size() < 8 || !readFormulaPart(body.subspan(8), out)) {
    error = "SHRFMLA record is malformed";
    return false;
  }
  return true;
}

bool readArrayFormulaRecord(std::span<const std::uint8_t> body, SharedFormula& out, std::string& error) {
  out = {};
  // Same layout as a shared formula, except that the formula part starts at byte 12.
  if (!readRefU(body, out) || body.size() < 12 || !readFormulaPart(body.subspan(12), out)) {
    error = "ARRAY record is malformed";
    return false;
  }
  out.isArray = true;
  return true;
}

// Renders the stored tokens as seen from one cell. In a shared formula a relative row offset of
// 0xFFFF used from row 4 gives row 3, shown as 4, so each cell gets its own text. The caller
// checks with covers whether the cell belongs to the range; it is not tested here.
bool expandFormula(const SharedFormula& formula, std::uint16_t row, std::uint16_t col,
                   const FormulaContext& context, std::u32string& text, std::string& error) {
  FormulaPlace place;
  place.use = formula.isArray ? FormulaUse::Cell : FormulaUse::Shared;
  place.row = row;
  place.col = col;
  return decompileFormula(formula.tokens, formula.extra, context, place, text, error);
}

}  // namespace xl::xls::ptg
