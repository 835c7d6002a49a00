#pragma once

#include <string>
#include <vector>

#include "model/range.h"

namespace xl {

struct DataValidation {
  int type = 0;  // XLValidationType
  int op = 0;    // XLValidationOperator
  std::vector<Range> ranges;
  std::u32string value1, value2;  // formula text (a list is a quoted "a,b,c")
  bool allowBlank = true;
  bool hideDropDown = false;
  bool showInputMessage = true;
  bool showErrorMessage = true;
  std::u32string promptTitle, prompt, errorTitle, error;
  int errorStyle = 0;  // XLValidationErrorStyle
};

}  // namespace xl
