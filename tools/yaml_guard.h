// Reads and checks a YAML file before it is loaded: a file, not too large,
// UTF-8 text, no key twice in a map, nesting and aliases within bounds.
// yaml-cpp keeps the first of two equal keys without a word, expands an alias
// each time the compiler walks it and names its faults in its own words, so
// all of this is done here on the raw bytes and the parser's events, and
// every refusal is one line in the designer's terms.
#pragma once

#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>

#include <cstddef>
#include <string>

// Bytes a file may hold; a larger one is refused before it is parsed.
constexpr size_t kYamlMaxFileBytes = 16 * 1024 * 1024;
// Nodes the file may hold with every alias expanded.
constexpr size_t kYamlMaxExpandedNodes = 1000000;
// Lists and maps inside one another (yaml-cpp itself stops at 500).
constexpr int kYamlMaxDepth = 200;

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
};

// False with "file:line:column: reason" (or "file: reason") in *error.
bool yaml_read(const std::string& path, YamlText* text, std::string* error, size_t max_nodes = kYamlMaxExpandedNodes);
bool yaml_guard(const std::string& path, std::string* error, size_t max_nodes = kYamlMaxExpandedNodes);

// The one-line message of a parser exception met while loading `text`.
std::string yaml_error(const YamlText& text, const YAML::Exception& e);
