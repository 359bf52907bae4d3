# Turns the language text files (UTF-8, one text per id) into a C++ source of
# ISO 8859-1 string tables. Run as a script so that cross builds need no host tool:
#
#   cmake -DOUT=<file.cpp> -DTABLES="<name>=<file>;<name>=<file>..." [-DCOUNT=740]
#         [-DMAX_TEXT_BYTES=36] -P make_text_tables.cmake
#
# A line of a text file is `<id> "<text>"`, optionally followed by blanks and a
# `# comment`; lines that are empty or start with `#` are skipped. Ids run from
# 0 to COUNT - 1 in order, each once. A text holds no double quote and no control
# character, and every character must exist in ISO 8859-1; with its terminator
# it fits the MAX_TEXT_BYTES the program's lookup copies into
# (HMI_LNG_MAX_TEXT_BYTES, vehicle_data/hmi_lng.h). A line holds at most
# MAX_LINE_BYTES bytes. Anything else stops the build, naming the file and
# line. The output is written under a temporary name and renamed.

cmake_minimum_required(VERSION 3.20)

# One plain line naming what is wrong, then the script stops (exit status 1).
macro(lng_fail text)
  message(NOTICE "make_text_tables: ${text}")
  message(FATAL_ERROR "make_text_tables stopped")
endmacro()

if(NOT DEFINED OUT OR NOT DEFINED TABLES)
  lng_fail("OUT and TABLES are required")
endif()
if(NOT DEFINED COUNT)
  set(COUNT 740)
endif()
if(NOT DEFINED MAX_TEXT_BYTES)
  set(MAX_TEXT_BYTES 36)
endif()
# CMake's regular expressions recurse per character: a very long line would
# take the stack down with it.
set(MAX_LINE_BYTES 1000)
math(EXPR max_line_hex "${MAX_LINE_BYTES} * 3")

# Works on the file as hex tokens "xx " so that every byte value is handled and
# nothing in the texts can be taken for CMake list or escape syntax.
function(lng_convert_file file table out_var)
  if(IS_DIRECTORY "${file}")
    lng_fail("a folder, not a text file (${file})")
  endif()
  if(NOT EXISTS "${file}")
    lng_fail("no such file (${file})")
  endif()
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  string(REPLACE "0d 0a " "0a " hex "${hex}")

  # Only the two-byte UTF-8 forms of U+00A0..U+00FF have an ISO 8859-1 byte.
  string(REGEX REPLACE "c2 [ab]. |c3 [89ab]. " "" rest "${hex}")
  if(rest MATCHES "(^| )([89a-f][0-9a-f]) ")
    lng_fail("byte 0x${CMAKE_MATCH_2} is not UTF-8 of an ISO 8859-1 character (${file})")
  endif()
  string(REGEX REPLACE "c2 ([ab].) " "\\1 " hex "${hex}")
  string(REGEX REPLACE "c3 8(.) " "c\\1 " hex "${hex}")
  string(REGEX REPLACE "c3 9(.) " "d\\1 " hex "${hex}")
  string(REGEX REPLACE "c3 a(.) " "e\\1 " hex "${hex}")
  string(REGEX REPLACE "c3 b(.) " "f\\1 " hex "${hex}")

  string(REPLACE "0a " ";" lines "${hex}")
  set(body "")
  set(expected 0)
  set(lineno 0)
  foreach(line IN LISTS lines)
    math(EXPR lineno "${lineno} + 1")
    string(LENGTH "${line}" line_hex)
    if(line_hex GREATER max_line_hex)
      math(EXPR line_bytes "${line_hex} / 3")
      lng_fail("a line of ${line_bytes} bytes, longer than ${MAX_LINE_BYTES} (${file}:${lineno})")
    endif()
    if(line STREQUAL "" OR line MATCHES "^23 " OR line MATCHES "^((20|09) )+$")
      continue()
    endif()
    if(NOT line MATCHES "^((3[0-9] )+)(20 |09 )+22 ((([013-9a-f][0-9a-f]|2[013-9a-f]) )*)22 (.*)$")
      lng_fail("expected <id> \"<text>\" (${file}:${lineno})")
    endif()
    set(id_hex "${CMAKE_MATCH_1}")
    set(text_hex "${CMAKE_MATCH_4}")
    set(tail "${CMAKE_MATCH_7}")
    if(NOT tail MATCHES "^((20 |09 )*|(20 |09 )+23 .*)$")
      lng_fail("unexpected characters after the text (${file}:${lineno})")
    endif()
    string(REGEX REPLACE "3([0-9]) " "\\1" id "${id_hex}")
    if(NOT id STREQUAL "${expected}")
      lng_fail("id ${id} where ${expected} was expected (${file}:${lineno})")
    endif()
    if(expected GREATER_EQUAL COUNT)
      lng_fail("more than ${COUNT} texts (${file}:${lineno})")
    endif()

    set(literal "")
    string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${text_hex}")
    list(LENGTH bytes text_bytes)
    if(text_bytes GREATER_EQUAL MAX_TEXT_BYTES)
      math(EXPR text_room "${MAX_TEXT_BYTES} - 1")
      lng_fail("text ${id} is ${text_bytes} bytes, longer than the ${text_room} the program's text buffer holds (${file}:${lineno})")
    endif()
    foreach(b IN LISTS bytes)
      math(EXPR v "0x${b}")
      if(v LESS 32 OR v EQUAL 127)
        lng_fail("control character 0x${b} in text ${id} (${file}:${lineno})")
      endif()
      if(v LESS 127 AND NOT v EQUAL 92 AND NOT v EQUAL 63)
        string(ASCII ${v} c)
        string(APPEND literal "${c}")
      else()
        # Octal escapes stop after three digits, so a following digit stays itself.
        math(EXPR o1 "${v} / 64")
        math(EXPR o2 "(${v} / 8) % 8")
        math(EXPR o3 "${v} % 8")
        string(APPEND literal "\\${o1}${o2}${o3}")
      endif()
    endforeach()
    string(APPEND body "    /* ${id} */ \"${literal}\",\n")
    math(EXPR expected "${expected} + 1")
  endforeach()
  if(NOT expected EQUAL COUNT)
    lng_fail("${expected} texts where ${COUNT} were expected (${file})")
  endif()
  set(${out_var} "const char* const ${table}[${COUNT}] = {\n${body}};\n" PARENT_SCOPE)
endfunction()

set(content "// Generated by design/lang/make_text_tables.cmake from the language text files; do not edit.\n")
string(APPEND content "// The texts are ISO 8859-1 bytes.\n\n")
foreach(entry IN LISTS TABLES)
  if(NOT entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
    lng_fail("bad table entry '${entry}'")
  endif()
  set(name "${CMAKE_MATCH_1}")
  lng_convert_file("${CMAKE_MATCH_2}" "${name}" table_src)
  string(APPEND content "extern const char* const ${name}[${COUNT}];\n${table_src}\n")
endforeach()

# Rewrite only on change so that a rerun does not force a rebuild.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}.part" "${content}")
  file(RENAME "${OUT}.part" "${OUT}")
endif()
