#pragma once

#include <string>
#include <string_view>

namespace xl::xlsx {

// The formula text of a shared formula's master moved by (dRow, dCol), as
// Excel expands it for the other cells: relative references move, absolute
// ones ($A$1) and text inside quotes stay.
std::string shiftFormula(std::string_view formula, int dRow, int dCol);

}  // namespace xl::xlsx
