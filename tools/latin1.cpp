/*
 * Decodes UTF-8 one character at a time and builds on that the conversion to ISO 8859-1 and the
 * wording of faults and quotes in messages. utf8_char is the base that the checking, counting,
 * converting and quoting loops step with, while latin1_to_utf8 and c_literal work on single bytes.
 * A fault from utf8_to_latin1 holds an offset, so the message functions need the same string that
 * was converted. Decoding shares one iconv descriptor, so it must not run on several threads at
 * once.
 */
#include "tools/latin1.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>

namespace {

// One converter for the process, reset after every failed character.
iconv_t decoder() {
  // Opened at the first non-ASCII character and kept for the life of the process. A failed open is
  // kept too, and utf8_char then returns 0 for each non-ASCII character.
  static const iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  return cd;
}

std::string hex_byte(unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

}  // namespace

size_t utf8_char(std::string_view s, size_t at, uint32_t* code) {
  if (at >= s.size()) return 0;
  const unsigned char first = static_cast<unsigned char>(s[at]);
  if (first < 0x80) {
    *code = first;
    return 1;
  }
  const iconv_t cd = decoder();
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[4];
  // A UTF-8 character has at most four bytes, so this window holds one whole character and perhaps
  // the start of the next.
  size_t in_left = std::min<size_t>(4, s.size() - at);
  s.copy(in, in_left, at);
  unsigned char out[4] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t out_left = sizeof out;
  // The output has room for a single UTF-32 character, so iconv stops after the first. For C3 A9
  // 61 62 it writes 0xE9, finds no room for the `a` and leaves ip two bytes on, which is the
  // length returned. The result is not tested, because running out of room is reported as an error
  // even though the first character succeeded.
  iconv(cd, &ip, &in_left, &op, &out_left);
  // Puts the shared descriptor back in its initial state, so that nothing left from this call
  // reaches the next.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Whether it stopped for room or at the end, one character came out whole.
  if (out_left != 0) return 0;
  *code = uint32_t{out[0]} | uint32_t{out[1]} << 8 | uint32_t{out[2]} << 16 | uint32_t{out[3]} << 24;
  return static_cast<size_t>(ip - in);
}

size_t utf8_invalid_at(std::string_view s) {
  uint32_t code = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_char(s, i, &code);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

size_t utf8_length(std::string_view s) {
  size_t count = 0;
  uint32_t code = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    const size_t n = utf8_char(s, i, &code);
    // A byte that does not decode has length 0; stepping over it by one keeps the loop from
    // standing still.
    i += n == 0 ? 1 : n;
  }
  return count;
}

bool utf8_to_latin1(std::string_view utf8, std::string* latin1, Latin1Fault* fault, bool controls) {
  std::string out;
  uint32_t code = 0;
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = utf8_char(utf8, i, &code);
    // When n is 0, code still holds an earlier value and control means nothing, so the choice of
    // kind below tests n first.
    const bool control = !controls && is_control(code);
    if (n == 0 || code > 0xFF || control) {
      *fault = Latin1Fault{i, n == 0 ? Latin1Fault::kNotUtf8 : control ? Latin1Fault::kControl : Latin1Fault::kBeyond,
                           code};
      return false;
    }
    // ISO 8859-1 codes equal the first 256 code points, so the checked code is itself the byte.
    out += static_cast<char>(code);
    i += n;
  }
  *latin1 = std::move(out);
  return true;
}

std::string latin1_fault_found(std::string_view utf8, const Latin1Fault& fault) {
  char buf[40];
  if (fault.kind == Latin1Fault::kControl) {
    std::snprintf(buf, sizeof buf, "the control character U+%04X", static_cast<unsigned>(fault.code));
    return buf;
  }
  if (fault.kind == Latin1Fault::kBeyond) {
    uint32_t code = 0;
    const size_t n = utf8_char(utf8, fault.at, &code);
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(fault.code));
    return quote_found(utf8.substr(fault.at, n)) + " (" + buf + ")";
  }
  // The bytes up to the next one that starts a character.
  std::string bytes;
  uint32_t code = 0;
  size_t i = fault.at;
  // The first byte is taken untested, as it is the faulty one; at most three more follow, until a
  // character decodes. FF FE 41 gives `0xFF 0xFE`, since 41 is an `A`.
  for (int k = 0; k < 4 && i < utf8.size() && (k == 0 || utf8_char(utf8, i, &code) == 0); ++k, ++i) {
    bytes += (k ? " " : "") + hex_byte(static_cast<unsigned char>(utf8[i]));
  }
  return (bytes.find(' ') == std::string::npos ? "the byte " : "the bytes ") + bytes;
}

std::string latin1_fault_message(std::string_view utf8, const Latin1Fault& fault) {
  // Indexed by Latin1Fault::Kind, so the order here must match the enum.
  static const char* const kExpected[] = {"UTF-8 text", "characters of ISO 8859-1", "printable characters"};
  return std::string("expected ") + kExpected[fault.kind] + ", found " + latin1_fault_found(utf8, fault);
}

std::string latin1_to_utf8(std::string_view latin1) {
  std::string out;
  for (const char c : latin1) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // The top two bits go into the first byte and the low six into the second: 0xE9 becomes C3
      // A9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string quote_found(std::string_view s, size_t max_chars) {
  std::string out = "\"";
  size_t shown = 0;
  size_t i = 0;
  uint32_t code = 0;
  for (; i < s.size() && shown < max_chars; ++shown) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const size_t n = utf8_char(s, i, &code);
    char buf[16];
    // An undecodable byte is shown by its value and counts as one character toward max_chars. A
    // real backslash is doubled below, so the two cannot be confused.
    if (n == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
      ++i;
      continue;
    }
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code == '\t') {
      out += "\\t";
    } else if (code == '\n') {
      out += "\\n";
    } else if (code == '\r') {
      out += "\\r";
    } else if (code < 0x20 || code == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    } else if (code < 0x7F || (code >= 0xA0 && !(code >= 0x2000 && code <= 0x206F) && code != 0xFEFF)) {
      out.append(s.substr(i, n));
    } else {
      // Controls and invisible marks by number.
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(code));
      out += buf;
    }
    i += n;
  }
  out += '"';
  // Input is left over, so the text was cut: 30 letters at the default limit give 24 letters,
  // `...` before the closing quote and `(30 bytes)` after it.
  if (i < s.size()) {
    out.insert(out.size() - 1, "...");
    out += " (" + std::to_string(s.size()) + " bytes)";
  }
  return out;
}

std::string c_literal(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const unsigned char ch = static_cast<unsigned char>(c);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += c;
    } else if (ch >= 0x20 && ch < 0x7F && ch != '?') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", ch);
      out += buf;
    }
  }
  return out + "\"";
}
