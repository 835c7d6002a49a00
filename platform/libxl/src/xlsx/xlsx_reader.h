/*
 * Declares the call that loads XLSX bytes into a Book, with an error string.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace xl {
class Book;
struct LoadOptions;
}  // namespace xl

namespace xl::xlsx {

bool readXlsx(Book& book, std::span<const std::uint8_t> bytes, const LoadOptions& options, std::string& error);

}  // namespace xl::xlsx
