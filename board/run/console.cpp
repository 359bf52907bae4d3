#include "board/run/console.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace board::run {

namespace {

FILE* g_console = nullptr;
std::atomic<bool> g_line_start{true};

ssize_t write_out(void*, const char* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(STDOUT_FILENO, buf + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  if (done > 0) g_line_start = buf[done - 1] == '\n';
  return done > 0 || n == 0 ? static_cast<ssize_t>(done) : -1;
}

}  // namespace

void console_take_stdout() {
  if (g_console != nullptr) return;
  std::fflush(stdout);
  cookie_io_functions_t io{};
  io.write = write_out;
  FILE* f = ::fopencookie(nullptr, "w", io);
  if (f == nullptr) return;
  std::setvbuf(f, nullptr, _IONBF, 0);
  g_console = f;
  stdout = f;
}

void console_line(FILE* out, const std::string& text) {
  flockfile(out);
  if (out == g_console && !g_line_start) std::fputc('\n', out);
  std::fputs(text.c_str(), out);
  std::fputc('\n', out);
  std::fflush(out);
  funlockfile(out);
}

std::string counted(size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace board::run
