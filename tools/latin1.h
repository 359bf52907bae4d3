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

// A control character: below 0x20, or 0x7F to 0x9F.
inline bool is_control(uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Offset of the first byte of s that is not UTF-8, or npos.
size_t utf8_invalid_at(std::string_view s);

// Characters (not bytes) in s, taking each byte that is not UTF-8 as one.
size_t utf8_length(std::string_view s);

// What stops a text from converting: the offset of the character, and
// whether its bytes are not UTF-8, it lies beyond ISO 8859-1 or it is a
// control character.
struct Latin1Fault {
  enum Kind { kNotUtf8, kBeyond, kControl };
  size_t at = 0;
  Kind kind = kNotUtf8;
  uint32_t code = 0;  // the character, unless kNotUtf8
};

// UTF-8 to ISO 8859-1 bytes for a text the runtime draws: the runtime draws
// no control character, so none is taken unless `controls` (the logic's own
// texts may hold some, which the text objects leave out). False with the
// first fault.
bool utf8_to_latin1(std::string_view utf8, std::string* latin1, Latin1Fault* fault, bool controls = false);

// "\"€\" (U+20AC)", "the bytes 0xFF 0xFE" or "the control character U+000A",
// for "found ..." in a message.
std::string latin1_fault_found(std::string_view utf8, const Latin1Fault& fault);

// "expected ..., found ..." for a fault of utf8_to_latin1.
std::string latin1_fault_message(std::string_view utf8, const Latin1Fault& fault);

// ISO 8859-1 bytes back to UTF-8, for a message.
std::string latin1_to_utf8(std::string_view latin1);

// A text from the input quoted for a message: printable, and cut after
// `max_chars` characters with its length in bytes added.
std::string quote_found(std::string_view s, size_t max_chars = 24);

// A C++ string literal of bytes: printable ASCII as it stands, any other byte
// (and '?', which could start a trigraph) as a three-digit octal escape, so
// that a digit after it stays a digit.
std::string c_literal(std::string_view bytes);
