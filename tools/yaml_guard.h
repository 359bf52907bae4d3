// Reads and checks a YAML file before it is loaded: a file, not too large,
// UTF-8 text, one document, no key twice in a map, every quoted text closed,
// nesting and aliases within bounds; and reads the values of its nodes.
// yaml-cpp keeps the first of two equal keys without a word, expands an alias
// each time the compiler walks it and names its faults in its own words, so
// all of this is done here on the raw bytes and the parser's events, and
// every refusal is one line in the designer's terms.
#pragma once

#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/node/node.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes a file may hold; a larger one is refused before it is parsed.
constexpr size_t kYamlMaxFileBytes = 16 * 1024 * 1024;
// Nodes the file may hold with every alias expanded.
constexpr size_t kYamlMaxExpandedNodes = 1000000;
// Lists and maps inside one another (yaml-cpp itself stops at 500).
constexpr int kYamlMaxDepth = 200;
// Characters of a name the files give (of an object, a component, an
// animation, a screen), which messages show.
constexpr size_t kYamlMaxNameChars = 128;

// A YAML file read whole.
struct YamlText {
  std::string path;
  std::string bytes;
  // "path:line:column" of a parser mark, the column counted in characters.
  std::string where(const YAML::Mark& mark) const;
  // "line:column" alone; empty for a null mark.
  std::string line_column(const YAML::Mark& mark) const;
  // The text at a mark to the end of its line, quoted for a message.
  std::string found_at(const YAML::Mark& mark) const;
  // The mark of the character at `at` of a scalar's value when the source
  // spells the value out up to it on one line; the scalar's own otherwise.
  YAML::Mark mark_in(const YAML::Mark& scalar, const std::string& value, size_t at) const;
};

// False with "file:line:column: reason" (or "file: reason") in *error.
bool yaml_read(const std::string& path, YamlText* text, std::string* error, size_t max_nodes = kYamlMaxExpandedNodes);

// The one-line message of a parser exception met while loading `text`.
std::string yaml_error(const YamlText& text, const YAML::Exception& e);

// What a node holds, for "found ..." in a message: "nothing", a quoted text,
// "a list of 3 entries", "a map".
std::string yaml_found(const YAML::Node& n);

// A whole number, decimal or with a 0x (hexadecimal) or 0 (octal) prefix;
// false when the text is not one or does not fit.
bool yaml_integer(const std::string& s, int64_t* value);

// A colour "#RRGGBB" as the design's colour word 0x00BBGGRR; false when the
// text is not one.
bool yaml_colour(const std::string& s, int32_t* word);

// Empty when a name is one that messages can show as it is: printable and
// short; otherwise what a name must be, for "expected ..." in a message.
std::string yaml_name_fault(const std::string& name);
