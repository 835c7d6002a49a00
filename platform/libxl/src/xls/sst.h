// The shared string table: SST with its CONTINUE records, and EXTSST.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "xls/biff.h"

namespace xl::xls {

// Appends SST (split into CONTINUE records where a string never loses its
// header and a UTF-16 unit is never cut) and EXTSST. `streamOffset` is the
// stream position of out's first byte, for EXTSST's absolute positions.
// `references` is how many cells use the table.
void writeSst(Bytes& out, std::span<const std::u16string> strings, std::uint32_t references,
              std::size_t streamOffset);

// Reads the strings of an SST record (its CONTINUE records joined).
bool readSst(const RecordReader& record, std::vector<std::u16string>& strings, std::string& error);

}  // namespace xl::xls
