#include "xls/formula_functions.h"

#include <cstring>

namespace xl::xls {
namespace {

// 'R' arguments take references as they are (ranges for SUM, lookup
// tables), 'V' arguments take values.
constexpr FunctionInfo kFunctions[] = {
    {"COUNT", 0, 0, 30, 'V', "R+"},       {"IF", 1, 2, 3, 'V', "VRR"},
    {"ISNA", 2, 1, 1, 'V', "V"},          {"ISERROR", 3, 1, 1, 'V', "V"},
    {"SUM", 4, 0, 30, 'V', "R+"},         {"AVERAGE", 5, 1, 30, 'V', "R+"},
    {"MIN", 6, 1, 30, 'V', "R+"},         {"MAX", 7, 1, 30, 'V', "R+"},
    {"ROW", 8, 0, 1, 'V', "R"},           {"COLUMN", 9, 0, 1, 'V', "R"},
    {"NA", 10, 0, 0, 'V', ""},            {"NPV", 11, 2, 30, 'V', "VR+"},
    {"STDEV", 12, 1, 30, 'V', "R+"},      {"DOLLAR", 13, 1, 2, 'V', "VV"},
    {"FIXED", 14, 1, 3, 'V', "VVV"},      {"SIN", 15, 1, 1, 'V', "V"},
    {"COS", 16, 1, 1, 'V', "V"},          {"TAN", 17, 1, 1, 'V', "V"},
    {"ATAN", 18, 1, 1, 'V', "V"},         {"PI", 19, 0, 0, 'V', ""},
    {"SQRT", 20, 1, 1, 'V', "V"},         {"EXP", 21, 1, 1, 'V', "V"},
    {"LN", 22, 1, 1, 'V', "V"},           {"LOG10", 23, 1, 1, 'V', "V"},
    {"ABS", 24, 1, 1, 'V', "V"},          {"INT", 25, 1, 1, 'V', "V"},
    {"SIGN", 26, 1, 1, 'V', "V"},         {"ROUND", 27, 2, 2, 'V', "VV"},
    {"LOOKUP", 28, 2, 3, 'V', "VRR"},     {"INDEX", 29, 2, 4, 'R', "RVVV"},
    {"REPT", 30, 2, 2, 'V', "VV"},        {"MID", 31, 3, 3, 'V', "VVV"},
    {"LEN", 32, 1, 1, 'V', "V"},          {"VALUE", 33, 1, 1, 'V', "V"},
    {"TRUE", 34, 0, 0, 'V', ""},          {"FALSE", 35, 0, 0, 'V', ""},
    {"AND", 36, 1, 30, 'V', "R+"},        {"OR", 37, 1, 30, 'V', "R+"},
    {"NOT", 38, 1, 1, 'V', "V"},          {"MOD", 39, 2, 2, 'V', "VV"},
    {"VAR", 46, 1, 30, 'V', "R+"},        {"TEXT", 48, 2, 2, 'V', "VV"},
    {"PV", 56, 3, 5, 'V', "VVVVV"},       {"FV", 57, 3, 5, 'V', "VVVVV"},
    {"NPER", 58, 3, 5, 'V', "VVVVV"},     {"PMT", 59, 3, 5, 'V', "VVVVV"},
    {"RATE", 60, 3, 6, 'V', "VVVVVV"},    {"RAND", 63, 0, 0, 'V', ""},
    {"MATCH", 64, 2, 3, 'V', "VRR"},      {"DATE", 65, 3, 3, 'V', "VVV"},
    {"TIME", 66, 3, 3, 'V', "VVV"},       {"DAY", 67, 1, 1, 'V', "V"},
    {"MONTH", 68, 1, 1, 'V', "V"},        {"YEAR", 69, 1, 1, 'V', "V"},
    {"WEEKDAY", 70, 1, 2, 'V', "VV"},     {"HOUR", 71, 1, 1, 'V', "V"},
    {"MINUTE", 72, 1, 1, 'V', "V"},       {"SECOND", 73, 1, 1, 'V', "V"},
    {"NOW", 74, 0, 0, 'V', ""},           {"ROWS", 76, 1, 1, 'V', "R"},
    {"COLUMNS", 77, 1, 1, 'V', "R"},      {"OFFSET", 78, 3, 5, 'R', "RVVVV"},
    {"SEARCH", 82, 2, 3, 'V', "VVV"},     {"TYPE", 86, 1, 1, 'V', "V"},
    {"ATAN2", 97, 2, 2, 'V', "VV"},       {"ASIN", 98, 1, 1, 'V', "V"},
    {"ACOS", 99, 1, 1, 'V', "V"},         {"CHOOSE", 100, 2, 30, 'V', "VR+"},
    {"HLOOKUP", 101, 3, 4, 'V', "VRRV"},  {"VLOOKUP", 102, 3, 4, 'V', "VRRV"},
    {"ISREF", 105, 1, 1, 'V', "R"},       {"LOG", 109, 1, 2, 'V', "VV"},
    {"CHAR", 111, 1, 1, 'V', "V"},        {"LOWER", 112, 1, 1, 'V', "V"},
    {"UPPER", 113, 1, 1, 'V', "V"},       {"PROPER", 114, 1, 1, 'V', "V"},
    {"LEFT", 115, 1, 2, 'V', "VV"},       {"RIGHT", 116, 1, 2, 'V', "VV"},
    {"EXACT", 117, 2, 2, 'V', "VV"},      {"TRIM", 118, 1, 1, 'V', "V"},
    {"REPLACE", 119, 4, 4, 'V', "VVVV"},  {"SUBSTITUTE", 120, 3, 4, 'V', "VVVV"},
    {"CODE", 121, 1, 1, 'V', "V"},        {"FIND", 124, 2, 3, 'V', "VVV"},
    {"CELL", 125, 1, 2, 'V', "VR"},       {"ISERR", 126, 1, 1, 'V', "V"},
    {"ISTEXT", 127, 1, 1, 'V', "V"},      {"ISNUMBER", 128, 1, 1, 'V', "V"},
    {"ISBLANK", 129, 1, 1, 'V', "V"},     {"T", 130, 1, 1, 'V', "R"},
    {"N", 131, 1, 1, 'V', "R"},           {"DATEVALUE", 140, 1, 1, 'V', "V"},
    {"TIMEVALUE", 141, 1, 1, 'V', "V"},   {"INDIRECT", 148, 1, 2, 'R', "VV"},
    {"CLEAN", 162, 1, 1, 'V', "V"},       {"COUNTA", 169, 0, 30, 'V', "R+"},
    {"PRODUCT", 183, 0, 30, 'V', "R+"},   {"FACT", 184, 1, 1, 'V', "V"},
    {"ISNONTEXT", 190, 1, 1, 'V', "V"},   {"TRUNC", 197, 1, 2, 'V', "VV"},
    {"ISLOGICAL", 198, 1, 1, 'V', "V"},   {"ROUNDUP", 212, 2, 2, 'V', "VV"},
    {"ROUNDDOWN", 213, 2, 2, 'V', "VV"},  {"RANK", 216, 2, 3, 'V', "VRV"},
    {"ADDRESS", 219, 2, 5, 'V', "VVVVV"}, {"DAYS360", 220, 2, 3, 'V', "VVV"},
    {"TODAY", 221, 0, 0, 'V', ""},        {"MEDIAN", 227, 1, 30, 'V', "R+"},
    {"SUMPRODUCT", 228, 1, 30, 'V', "A+"}, {"FLOOR", 285, 2, 2, 'V', "VV"},
    {"CEILING", 288, 2, 2, 'V', "VV"},    {"LARGE", 325, 2, 2, 'V', "RV"},
    {"SMALL", 326, 2, 2, 'V', "RV"},      {"CONCATENATE", 336, 1, 30, 'V', "V+"},
    {"POWER", 337, 2, 2, 'V', "VV"},      {"RADIANS", 342, 1, 1, 'V', "V"},
    {"DEGREES", 343, 1, 1, 'V', "V"},     {"SUBTOTAL", 344, 2, 30, 'V', "VR+"},
    {"SUMIF", 345, 2, 3, 'V', "RVR"},     {"COUNTIF", 346, 2, 2, 'V', "RV"},
    {"COUNTBLANK", 347, 1, 1, 'V', "R"},  {"HYPERLINK", 359, 1, 2, 'V', "VV"},
    {"AVERAGEA", 361, 1, 30, 'V', "R+"},  {"MAXA", 362, 1, 30, 'V', "R+"},
    {"MINA", 363, 1, 30, 'V', "R+"},
};

// Folds ASCII letters only. The cast keeps just the low byte of anything larger, so the caller has
// to rule out characters from 0x80 up first.
char upper(char32_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

}  // namespace

// Expects i to be 0 or more; there is no check against maxArgs, and an index past the string still
// gets a class.
char FunctionInfo::paramClass(int i) const {
  const int n = static_cast<int>(std::strlen(params));
  // Functions without arguments have an empty string. Returning here also keeps the n - 1 below
  // from indexing before the string.
  if (n == 0) return 'V';
  // The '+' is a marker and not a class, so the repeated class sits at n - 2. With "VR+" n is 3:
  // argument 0 gives 'V', argument 1 gives 'R', and argument 2 and later ones give params[1],
  // again 'R'.
  if (params[n - 1] == '+') return i < n - 1 ? params[i] : params[n - 2];
  // Without a '+' an index past the end falls back to the last class, so "VV" answers 'V' for
  // argument 5.
  return i < n ? params[i] : params[n - 1];
}

// The table names are upper case, so only the searched name is folded. An empty name matches no
// row and gives null.
const FunctionInfo* findFunction(std::u32string_view name) {
  for (const FunctionInfo& f : kFunctions) {
    const std::size_t n = std::strlen(f.name);
    // Comparing lengths first rejects prefixes, such as "COUNT" against "COUNTA", and keeps
    // name[i] in range in the loop below.
    if (n != name.size()) continue;
    bool same = true;
    // The test for 0x80 must come before upper(): U+0153 cut to its low byte is 0x53, 'S', and
    // would otherwise let a foreign letter match "SUM".
    for (std::size_t i = 0; i < n && same; ++i) same = name[i] < 0x80 && upper(name[i]) == f.name[i];
    if (same) return &f;
  }
  return nullptr;
}

const FunctionInfo* findFunction(std::uint16_t index) {
  for (const FunctionInfo& f : kFunctions)
    if (f.index == index) return &f;
  return nullptr;
}

}  // namespace xl::xls
