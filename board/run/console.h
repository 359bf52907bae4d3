// Standard output and standard error of a run, shared by the program and the
// board: the board's own lines (steps, pictures, where a run stopped, its
// trace and errors) each start on a fresh line, whatever the program printed
// before them, also where one terminal shows both streams.
#pragma once

#include <cstdio>
#include <string>

namespace board::run {

// Puts standard output and standard error behind streams that note whether
// their last byte ended a line; unbuffered, so that the program's output and
// the board's lines keep their order. When both go to the same place (a
// terminal, a file, a pipe), a line begun on one while the other is in the
// middle of a line starts on a line of its own. Call once, before any thread
// prints.
void console_take_std_streams();
// `text` on a line of its own on `out`: a newline first when what shows
// `out` (as taken above) is in the middle of a line.
void console_line(FILE* out, const std::string& text);
// "1 step", "2 steps": n and the word, plural unless n is 1.
std::string counted(size_t n, const std::string& word);

}  // namespace board::run
