// The worksheet functions a BIFF8 formula can call, by the number the file
// stores, and the add-in functions that reach the file only by name.
#pragma once

#include <cstdint>
#include <string_view>

namespace xl::xls::ptg {

struct FunctionInfo {
  std::uint16_t index;  // the number stored in PtgFunc / PtgFuncVar
  const char* name;
  std::uint8_t minArgs;
  std::uint8_t maxArgs;
  // 'V' value, 'R' reference (the call takes the class its context asks
  // for), 'A' array.
  char returnClass;
  // Class of each argument, 'V', 'R' or 'A'; the last one repeats.
  const char* params;
  bool isVolatile;

  bool fixedArgs() const { return minArgs == maxArgs; }
  char paramClass(std::size_t i) const;
};

// Function number 255: the call goes to the name given by its first token.
inline constexpr std::uint16_t kAddInFunction = 255;

const FunctionInfo* functionByIndex(std::uint16_t index);
// `name` in upper case, without any prefix.
const FunctionInfo* functionByName(std::string_view name);

enum class AddInKind {
  None,
  // Analysis functions: stored under their plain name.
  Analysis,
  // Functions newer than the file format: stored as "_xlfn." + name.
  Future,
};
AddInKind addInKind(std::string_view upperName);

}  // namespace xl::xls::ptg
