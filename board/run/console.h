// Standard output of a run, shared by the program and the board: the board's
// own lines (steps, pictures, where a run stopped) each start on a fresh line,
// whatever the program printed before them.
#pragma once

#include <cstdio>
#include <string>

namespace board::run {

// Puts standard output behind a stream that notes whether its last byte ended
// a line; unbuffered, so that the program's output and the board's lines keep
// their order. Call once, before any thread prints.
void console_take_stdout();
// `text` on a line of its own on `out`: a newline first when the last byte
// written on standard output (as taken above) did not end a line.
void console_line(FILE* out, const std::string& text);
// "1 step", "2 steps": n and the word, plural unless n is 1.
std::string counted(size_t n, const std::string& word);

}  // namespace board::run
