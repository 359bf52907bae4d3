// Writes a tool's output whole or not at all.
#pragma once

#include <string>

// Writes `content` to `path` under a temporary name first and renames it into
// place, so that a failed write leaves no half file; false with the reason in
// *error.
bool write_whole_file(const std::string& path, const std::string& content, std::string* error);
