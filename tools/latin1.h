// Texts as the runtime reads them: one byte a character, ISO 8859-1. The
// sources are UTF-8; these helpers convert them and describe what does not
// convert in words a message can quote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Length of the UTF-8 character at s[at] with its code point in *code, or 0
// when the bytes there are not UTF-8 (overlong forms and surrogates included).
size_t utf8_char(std::string_view s, size_t at, uint32_t* code);

// Offset of the first byte of s that is not UTF-8, or npos.
size_t utf8_invalid_at(std::string_view s);

// Characters (not bytes) in s, taking each byte that is not UTF-8 as one.
size_t utf8_length(std::string_view s);

// What stops a text from converting: the offset of the character, and either
// the bytes that are not UTF-8 or a character beyond ISO 8859-1.
struct Latin1Fault {
  size_t at = 0;
  bool utf8 = true;   // false: the bytes at `at` are not UTF-8
  uint32_t code = 0;  // the character when utf8
};

// UTF-8 to ISO 8859-1 bytes; false with the first fault.
bool utf8_to_latin1(std::string_view utf8, std::string* latin1, Latin1Fault* fault);

// "\"€\" (U+20AC)" or "the bytes 0xFF 0xFE", for "found ..." in a message.
std::string latin1_fault_found(std::string_view utf8, const Latin1Fault& fault);

// A text from the input quoted for a message: printable, and cut after
// `max_chars` characters with its length in bytes added.
std::string quote_found(std::string_view s, size_t max_chars = 24);

// A C++ string literal of bytes: printable ASCII as it stands, any other byte
// (and '?', which could start a trigraph) as a three-digit octal escape, so
// that a digit after it stays a digit.
std::string c_literal(std::string_view bytes);
