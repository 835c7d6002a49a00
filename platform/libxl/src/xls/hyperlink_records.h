// Hyperlinks of a sheet: HLINK (URL, file or place in the workbook) and
// HLINKTOOLTIP records.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "xls/object_records.h"

namespace xl {
class Sheet;
}

namespace xl::xls {

void writeHyperlinks(const Sheet& sheet, obj::Bytes& out);

bool isHyperlinkRecord(std::uint16_t type);
// HLINK adds a hyperlink; HLINKTOOLTIP gives its tooltip to the last one of
// the same range.
bool readHyperlinkRecord(Sheet& sheet, std::uint16_t type, std::span<const std::uint8_t> body, std::string& error);

}  // namespace xl::xls
