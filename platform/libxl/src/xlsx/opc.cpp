/*
 * Turns references between the parts of a package into part names and back, and reads and writes
 * the relationship and content type lists. Part names are held without a leading slash:
 * resolveTarget and TypesHandler drop it on reading, and ContentTypes::xml puts it back. Reading
 * runs through small XML handlers that fill the vectors of Relationships and ContentTypes; writing
 * fills the same vectors through the add methods and then calls xml. Lookups are linear, and the
 * first match wins.
 */
#include "xlsx/opc.h"

#include <algorithm>

#include "xlsx/xml_reader.h"
#include "xlsx/xml_writer.h"
#include "xlsx/zip_package.h"

namespace xl::xlsx {

namespace {

// Folds ASCII letters only, independent of the locale; other bytes must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// An escape counts only when two hex digits follow: "a%20b" gives "a b", while a stray or cut-off
// % is copied as it is.
std::string percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string relsPartFor(std::string_view part) {
  auto slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

// With the source "xl/worksheets/sheet1.xml", the target "../drawings/drawing1.xml" starts from
// the segments xl and worksheets, drops the second and gives "xl/drawings/drawing1.xml".
std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
  std::string t = percentDecode(target);
  if (auto hash = t.find('#'); hash != std::string::npos) t.resize(hash);
  // A bare fragment such as "#Sheet2!A1" names no part, so it also ends as "".
  if (t.empty()) return "";
  // A scheme ("http:", "file:") or a network path is outside the package.
  auto colon = t.find(':');
  // The colon counts only before the first slash, so "xl/a:b.xml" passes. Without a slash find
  // returns npos, the largest value, and "mailto:x" is refused.
  if ((colon != std::string::npos && colon < t.find('/')) || t.rfind("//", 0) == 0 || t.find('\\') != std::string::npos)
    return "";
  std::vector<std::string> segments;
  // A target with a leading slash starts at the package root, with no segments; any other starts
  // in the directory of the source part.
  if (t.front() != '/') {
    auto slash = sourcePart.rfind('/');
    std::string_view dir = slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash);
    std::size_t pos = 0;
    while (pos < dir.size()) {
      auto next = dir.find('/', pos);
      if (next == std::string_view::npos) next = dir.size();
      if (next > pos) segments.emplace_back(dir.substr(pos, next - pos));
      pos = next + 1;
    }
  }
  std::size_t pos = 0;
  while (pos <= t.size()) {
    auto next = t.find('/', pos);
    if (next == std::string::npos) next = t.size();
    std::string seg = t.substr(pos, next - pos);
    if (seg == "..") {
      if (segments.empty()) return "";
      segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(std::move(seg));
    }
    pos = next + 1;
  }
  std::string out;
  for (auto& s : segments) {
    if (!out.empty()) out += '/';
    out += s;
  }
  return out;
}

// From "xl/worksheets/sheet1.xml" to "xl/drawings/drawing1.xml" the shared prefix is "xl/"; the
// one directory left on the source side becomes "../", giving "../drawings/drawing1.xml". A source
// at the root yields the target name unchanged.
std::string relativeTarget(std::string_view fromPart, std::string_view toPart) {
  auto dirOf = [](std::string_view p) {
    auto s = p.rfind('/');
    return s == std::string_view::npos ? std::string_view() : p.substr(0, s + 1);
  };
  std::string_view from = dirOf(fromPart);
  std::size_t common = 0;
  for (std::size_t i = 0; i < from.size() && i < toPart.size() && from[i] == toPart[i]; ++i) {
    // The prefix grows only at a slash, so "xl/theme/" and "xl/themes/" share "xl/" and not half a
    // directory name.
    if (from[i] == '/') common = i + 1;
  }
  std::string out;
  for (std::size_t i = common; i < from.size(); ++i) {
    if (from[i] == '/') out += "../";
  }
  out += toPart.substr(common);
  return out;
}

bool Relationship::is(std::string_view kind) const {
  auto slash = type.rfind('/');
  std::string_view last = slash == std::string::npos ? std::string_view(type) : std::string_view(type).substr(slash + 1);
  return last == kind;
}

namespace {

// Appends to the caller's list, which must outlive the handler. Internal targets are stored
// resolved, so users of the list need not know which part it came from.
class RelsHandler : public XmlHandler {
 public:
  RelsHandler(std::vector<Relationship>& list, std::string_view source) : list_(list), source_(source) {}
  void onStart(std::string_view name, const XmlAttrs& a) override {
    if (name != "Relationship") return;
    Relationship r;
    r.id = a.get("Id");
    r.type = a.get("Type");
    std::string_view target = a.get("Target");
    r.external = equalsIgnoreCase(a.get("TargetMode"), "External");
    // One relationship without an Id fails the whole part, as nothing could refer to it.
    if (r.id.empty()) {
      fail("relationship without an Id");
      return;
    }
    if (r.external) {
      r.target = target;
    } else {
      r.target = resolveTarget(source_, target);
      // A target outside the package is kept as unusable rather than followed.
      if (r.target.empty() && !target.empty() && target != "NULL") r.external = true, r.target = target;
    }
    list_.push_back(std::move(r));
  }
  void onEnd(std::string_view) override {}

 private:
  std::vector<Relationship>& list_;
  std::string source_;
};

class TypesHandler : public XmlHandler {
 public:
  TypesHandler(std::vector<std::pair<std::string, std::string>>& d, std::vector<std::pair<std::string, std::string>>& o)
      : d_(d), o_(o) {}
  void onStart(std::string_view name, const XmlAttrs& a) override {
    if (name == "Default") {
      d_.emplace_back(a.get("Extension"), a.get("ContentType"));
    } else if (name == "Override") {
      std::string_view p = a.get("PartName");
      while (!p.empty() && p.front() == '/') p.remove_prefix(1);
      // Stored decoded and without the slash, the form in which typeOf compares names.
      o_.emplace_back(percentDecode(p), a.get("ContentType"));
    }
  }
  void onEnd(std::string_view) override {}

 private:
  std::vector<std::pair<std::string, std::string>>& d_;
  std::vector<std::pair<std::string, std::string>>& o_;
};

}  // namespace

// The old list is dropped first, so a part without relationships leaves it empty and still
// succeeds.
bool Relationships::read(ZipReader& zip, std::string_view sourcePart, std::string& error) {
  list_.clear();
  std::string part = relsPartFor(sourcePart);
  if (!zip.contains(part)) return true;
  RelsHandler h(list_, sourcePart);
  return parseXml(zip, part, h, error);
}

// The pointer leads into the vector: a later add or read can leave it dangling. Null means no such
// id.
const Relationship* Relationships::byId(std::string_view id) const {
  for (auto& r : list_) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

const Relationship* Relationships::firstOf(std::string_view kind) const {
  for (auto& r : list_) {
    if (r.is(kind)) return &r;
  }
  return nullptr;
}

// The id comes from the list size, so ids stay unique while add alone fills the list.
std::string Relationships::add(std::string_view type, std::string_view target, bool external) {
  Relationship r;
  r.id = "rId" + std::to_string(list_.size() + 1);
  // A type with a colon is taken as a full URI; a bare suffix such as "worksheet" gets the
  // officeDocument base in front.
  r.type = type.find(':') == std::string_view::npos ? std::string(rel::kBase) + std::string(type) : std::string(type);
  r.target = target;
  r.external = external;
  list_.push_back(r);
  return r.id;
}

std::string Relationships::xml() const {
  XmlWriter w;
  w.declaration();
  w.start("Relationships");
  w.attr("xmlns", "http://schemas.openxmlformats.org/package/2006/relationships");
  for (auto& r : list_) {
    w.start("Relationship");
    w.attr("Id", r.id);
    w.attr("Type", r.type);
    w.attr("Target", r.target);
    if (r.external) w.attr("TargetMode", "External");
    w.end("Relationship");
  }
  w.end("Relationships");
  return w.take();
}

bool ContentTypes::read(ZipReader& zip, std::string& error) {
  if (!zip.contains("[Content_Types].xml")) {
    error = "[Content_Types].xml: part missing (not an Office Open XML package?)";
    return false;
  }
  TypesHandler h(defaults_, overrides_);
  return parseXml(zip, "[Content_Types].xml", h, error);
}

// Overrides are searched first because they name one part, while a default covers an extension.
// The result is "" when neither matches.
std::string ContentTypes::typeOf(std::string_view part) const {
  while (!part.empty() && part.front() == '/') part.remove_prefix(1);
  for (auto& [p, t] : overrides_) {
    if (equalsIgnoreCase(p, part)) return t;
  }
  auto dot = part.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view ext = part.substr(dot + 1);
    for (auto& [e, t] : defaults_) {
      if (equalsIgnoreCase(e, ext)) return t;
    }
  }
  return "";
}

// The first type given for an extension stays; later calls with the same extension in any case are
// ignored.
void ContentTypes::addDefault(std::string_view extension, std::string_view type) {
  for (auto& [e, t] : defaults_) {
    if (equalsIgnoreCase(e, extension)) return;
  }
  defaults_.emplace_back(extension, type);
}

// The part comes without a leading slash, since xml adds one. Duplicates are not checked here.
void ContentTypes::addOverride(std::string_view part, std::string_view type) {
  overrides_.emplace_back(part, type);
}

std::string ContentTypes::xml() const {
  XmlWriter w;
  w.declaration();
  w.start("Types");
  w.attr("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
  for (auto& [e, t] : defaults_) {
    w.start("Default");
    w.attr("Extension", e);
    w.attr("ContentType", t);
    w.end("Default");
  }
  for (auto& [p, t] : overrides_) {
    w.start("Override");
    w.attr("PartName", "/" + p);
    w.attr("ContentType", t);
    w.end("Override");
  }
  w.end("Types");
  return w.take();
}

}  // namespace xl::xlsx
