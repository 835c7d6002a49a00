#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xl {
class Book;
}

namespace xl::xlsx {

// Deflate level of saved packages: chosen by measurement on sheet XML (see bench/).
inline constexpr int kDefaultDeflateLevel = 1;

bool writeXlsx(const Book& book, std::vector<std::uint8_t>& out, std::string& error, int level = kDefaultDeflateLevel);

}  // namespace xl::xlsx
