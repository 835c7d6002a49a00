#pragma once

#include <string>

#include "model/range.h"

namespace xl {

struct Hyperlink {
  Range range;
  std::u32string target;    // URL, file path, or "#Sheet!A1" style location
  std::u32string location;  // in-document part ("Sheet2!A1"), from files
  std::u32string tooltip;
  std::u32string display;
};

}  // namespace xl
