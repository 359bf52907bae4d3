// Checks a YAML file before it is loaded: readable as a file, no key twice in
// a map, and aliases that do not multiply it past a bound. yaml-cpp keeps
// the first of two equal keys without a word, and an alias is expanded each
// time the compiler walks it, so both are caught here on the raw events.
#pragma once

#include <cstddef>
#include <string>

// Nodes the file may hold with every alias expanded.
constexpr size_t kYamlMaxExpandedNodes = 1000000;

// False with "file:line: reason" (or "file: reason") in *error.
bool yaml_guard(const std::string& path, std::string* error, size_t max_nodes = kYamlMaxExpandedNodes);
