// Built-in worksheet functions as formula tokens name them: the function
// number, how many arguments it takes, and the operand class each argument
// and the result have. The table holds the functions formulas use most;
// adding a row here is all a further function needs.
#pragma once

#include <cstdint>
#include <string_view>

namespace xl::xls {

struct FunctionInfo {
  const char* name;
  std::uint16_t index;
  std::uint8_t minArgs;
  std::uint8_t maxArgs;
  char result;         // 'V' value, 'R' reference, 'A' array
  const char* params;  // class per argument; a trailing '+' repeats the last one
  bool fixed() const { return minArgs == maxArgs; }
  // The class of argument i (0-based).
  char paramClass(int i) const;
};

// Case-insensitive lookup by name; null when unknown.
const FunctionInfo* findFunction(std::u32string_view name);
// Lookup by function number; null when unknown.
const FunctionInfo* findFunction(std::uint16_t index);

}  // namespace xl::xls
