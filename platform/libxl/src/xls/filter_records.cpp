#include "xls/filter_records.h"

#include <algorithm>
#include <charconv>

#include "model/sheet.h"
#include "model/text.h"
#include "xls/ptg_tokens.h"

namespace xl::xls {

namespace {

using Buffer = obj::Bytes;

constexpr int kFilterValue = 0, kFilterTop10 = 1, kFilterCustom = 2;
// The model's operators (=, >, >=, <, <=, <>) as AUTOFILTER stores them.
constexpr std::uint8_t kOperatorToFile[] = {2, 4, 6, 1, 3, 5};
constexpr std::uint8_t kDoperNumber = 0x04, kDoperString = 0x06, kDoperBool = 0x08, kDoperBlanks = 0x0C,
                       kDoperNonBlanks = 0x0E;
constexpr std::size_t kMaxDoperText = 255;

int operatorFromFile(std::uint8_t v) {
  for (int i = 0; i < 6; ++i) {
    if (kOperatorToFile[i] == v) return i;
  }
  return 0;
}

bool asNumber(std::u32string_view text, double& v) {
  std::string ascii;
  for (char32_t c : text) {
    if (c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  if (ascii.empty()) return false;
  const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  return r.ec == std::errc() && r.ptr == ascii.data() + ascii.size();
}

// One condition: its 10 bytes, and the text that follows both conditions.
void putCondition(Buffer& out, std::u32string& text, int op, std::u32string_view value) {
  double number = 0;
  const std::uint8_t sign = kOperatorToFile[std::clamp(op, 0, 5)];
  if (asNumber(value, number)) {
    out.push_back(kDoperNumber);
    out.push_back(sign);
    ptg::putDouble(out, number);
    return;
  }
  const std::u32string_view v = value.substr(0, kMaxDoperText);
  out.push_back(kDoperString);
  out.push_back(sign);
  ptg::putU32(out, 0);
  out.push_back(static_cast<std::uint8_t>(ptg::utf16Length(v)));
  out.push_back(1);
  out.push_back(0);
  out.push_back(0);
  text = v;
}

void putUnused(Buffer& out) { out.insert(out.end(), 10, 0); }

}  // namespace

void writeAutoFilter(const Sheet& sheet, Buffer& out) {
  const AutoFilter* af = sheet.existingAutoFilter();
  if (!af || !af->hasRef) return;
  const int columns = std::clamp(af->ref.colLast - af->ref.colFirst + 1, 1, 256);
  Buffer body;
  bool filtering = false;
  Buffer records;
  for (int i = 0; i < af->columnCount(); ++i) {
    const FilterColumn* c = af->columnAt(i);
    if (!c || c->colId < 0 || c->colId >= columns) continue;
    std::uint16_t flags = 0;
    body.clear();
    ptg::putU16(body, static_cast<std::uint16_t>(c->colId));
    Buffer conditions;
    std::u32string text1, text2;
    if (c->type == kFilterTop10) {
      const int n = std::clamp(static_cast<int>(c->top10Value), 1, 500);
      flags = static_cast<std::uint16_t>(0x10 | (c->top ? 0x20 : 0) | (c->percent ? 0x40 : 0) | (n << 7));
      conditions.push_back(kDoperNumber);
      conditions.push_back(c->top ? 6 : 3);
      ptg::putDouble(conditions, c->top10Value);
      putUnused(conditions);
    } else if (c->type == kFilterCustom) {
      putCondition(conditions, text1, c->op1, c->value1);
      if (c->hasSecond) putCondition(conditions, text2, c->op2, c->value2);
      else putUnused(conditions);
      flags = c->hasSecond && !c->andOp ? 0x01 : 0x00;
    } else if (c->type == kFilterValue && !c->values.empty()) {
      // Two equality conditions joined by OR are all BIFF8 holds of a value list.
      putCondition(conditions, text1, 0, c->values[0]);
      if (c->values.size() > 1) putCondition(conditions, text2, 0, c->values[1]);
      else putUnused(conditions);
      flags = static_cast<std::uint16_t>(0x01 | 0x04 | (c->values.size() > 1 ? 0x08 : 0));
    } else {
      continue;
    }
    ptg::putU16(body, flags);
    body.insert(body.end(), conditions.begin(), conditions.end());
    for (const std::u32string* t : {&text1, &text2}) {
      if (t->empty()) continue;
      ptg::putU8(body, 1);
      ptg::putUtf16(body, *t);
    }
    obj::appendRecord(records, obj::kRecAutoFilter, body);
    filtering = true;
  }
  if (filtering) obj::appendRecord(out, obj::kRecFilterMode, {});
  body.clear();
  ptg::putU16(body, static_cast<std::uint16_t>(columns));
  obj::appendRecord(out, obj::kRecAutoFilterInfo, body);
  out.insert(out.end(), records.begin(), records.end());
}

bool isAutoFilterRecord(std::uint16_t type) {
  return type == obj::kRecFilterMode || type == obj::kRecAutoFilterInfo || type == obj::kRecAutoFilter;
}

namespace {

struct Condition {
  std::uint8_t kind = 0, sign = 0;
  double number = 0;
  std::size_t textLength = 0;
  bool boolValue = false;
};

Condition readCondition(Cursor& f) {
  Condition c;
  c.kind = f.u8();
  c.sign = f.u8();
  if (c.kind == kDoperNumber) {
    c.number = f.f64();
  } else if (c.kind == kDoperString) {
    f.u32();
    c.textLength = f.u8();
    f.skip(3);
  } else if (c.kind == kDoperBool) {
    c.boolValue = f.u8() != 0;
    f.skip(7);
  } else {
    f.skip(8);
  }
  return c;
}

}  // namespace

bool readAutoFilterRecord(Sheet& sheet, std::uint16_t type, std::span<const std::uint8_t> body, std::string& error) {
  if (type != obj::kRecAutoFilter) {
    if (type == obj::kRecAutoFilterInfo) sheet.autoFilter()->active = true;
    return true;
  }
  Cursor f(body, obj::kNoBreaks, type, 0);
  const int colId = f.u16();
  const std::uint16_t flags = f.u16();
  Condition c[2] = {readCondition(f), readCondition(f)};
  std::u32string text[2];
  for (int i = 0; i < 2; ++i) {
    if (c[i].kind == kDoperString) text[i] = fromUtf16(f.stringNoCount(c[i].textLength));
  }
  if (!f.ok() || colId > 255) {
    error = "AUTOFILTER record is malformed";
    return false;
  }
  auto value = [&](int i) -> std::u32string {
    switch (c[i].kind) {
      case kDoperNumber: return numberToText(c[i].number);
      case kDoperString: return text[i];
      case kDoperBool: return c[i].boolValue ? U"TRUE" : U"FALSE";
      default: return {};
    }
  };
  AutoFilter* af = sheet.autoFilter();
  af->active = true;
  FilterColumn* col = af->column(colId);
  if (flags & 0x10) {
    col->setTop10(flags >> 7, flags & 0x20, flags & 0x40);
    return true;
  }
  const bool used2 = c[1].kind != 0;
  const bool orJoin = flags & 0x03;
  // Equalities joined by OR are how a list of values comes back.
  const bool values = c[0].sign == 2 && (!used2 || (c[1].sign == 2 && orJoin)) && c[0].kind != kDoperBlanks &&
                      c[0].kind != kDoperNonBlanks && (flags & 0x04);
  if (values) {
    col->addValue(value(0));
    if (used2) col->addValue(value(1));
    return true;
  }
  col->setCustom(operatorFromFile(c[0].sign), value(0), operatorFromFile(c[1].sign), value(1), !orJoin, used2);
  return true;
}

}  // namespace xl::xls
