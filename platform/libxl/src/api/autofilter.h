// Applying a sheet's auto filter: rows of its range (below the heading row)
// that fail a column's value list, custom conditions or top-10 setting are
// hidden, the others shown. Filters of other kinds let every row pass.
#pragma once

#include "model/object.h"
#include "model/sheet.h"

namespace xl::api {

Status applyFilter(Sheet& sheet);

}  // namespace xl::api
