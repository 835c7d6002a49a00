// The auto filter of a sheet: FILTERMODE, AUTOFILTERINFO and one AUTOFILTER
// record per filtered column. The range itself is the sheet's hidden
// _FilterDatabase name (names.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "xls/object_records.h"

namespace xl {
class Sheet;
}

namespace xl::xls {

void writeAutoFilter(const Sheet& sheet, obj::Bytes& out);

bool isAutoFilterRecord(std::uint16_t type);
bool readAutoFilterRecord(Sheet& sheet, std::uint16_t type, std::span<const std::uint8_t> body, std::string& error);

}  // namespace xl::xls
