// Reads a language text file (UTF-8, one text per id) into the texts the
// program holds: ISO 8859-1, printable, each within the program's buffer.
//
// A line is `<id> "<text>"`, optionally followed by blanks and a `# comment`;
// lines that are empty, blank or start with `#` are skipped. Ids run from 0
// in order, each once. A text holds no double quote and no control
// character, every character exists in ISO 8859-1, and with its terminator
// it fits `max_text_bytes`. A line holds at most 1000 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct LangTextRules {
  size_t count = 0;  // texts the file holds; 0: any number
  size_t max_text_bytes = 0;
};

// The texts by id; false with one line naming the file, line and column in
// *error.
bool lang_texts_read(const std::string& path, const LangTextRules& rules, std::vector<std::string>* texts,
                     std::string* error);
