// Open Packaging Conventions: part names, relationships and content types.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xl::xlsx {

class ZipReader;
class XmlWriter;

// Relationship and content types, as the transitional schema names them.
namespace rel {
inline constexpr std::string_view kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr std::string_view kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
}  // namespace rel

// "xl/worksheets/sheet1.xml" -> "xl/worksheets/_rels/sheet1.xml.rels"; "" -> "_rels/.rels".
std::string relsPartFor(std::string_view part);

// Resolves a relationship target against the part that holds the relationship.
// Returns "" when the target leaves the package (a scheme, or ".." above the root).
std::string resolveTarget(std::string_view sourcePart, std::string_view target);

// A relative reference from one part to another, as written in relationships.
std::string relativeTarget(std::string_view fromPart, std::string_view toPart);

struct Relationship {
  std::string id;
  std::string type;    // full URI
  std::string target;  // resolved part name, or the raw target when external
  bool external = false;

  // Compares the last segment of the type, so that strict and transitional
  // namespaces read the same ("worksheet", "styles", ...).
  bool is(std::string_view kind) const;
};

class Relationships {
 public:
  // Reads the relationships of sourcePart; a missing .rels part is no error.
  bool read(ZipReader& zip, std::string_view sourcePart, std::string& error);
  const Relationship* byId(std::string_view id) const;
  const Relationship* firstOf(std::string_view kind) const;
  const std::vector<Relationship>& all() const { return list_; }

  // Writing: returns the new id ("rId1", ...).
  std::string add(std::string_view typeSuffix, std::string_view target, bool external = false);
  bool empty() const { return list_.empty(); }
  std::string xml() const;

 private:
  std::vector<Relationship> list_;
};

class ContentTypes {
 public:
  bool read(ZipReader& zip, std::string& error);
  // Content type of a part: its override, else the default of its extension.
  std::string typeOf(std::string_view part) const;

  void addDefault(std::string_view extension, std::string_view type);
  void addOverride(std::string_view part, std::string_view type);
  std::string xml() const;

 private:
  std::vector<std::pair<std::string, std::string>> defaults_, overrides_;
};

}  // namespace xl::xlsx
