#include "board/run/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace board::run {

namespace {

struct Stream {
  int fd;
  FILE* file = nullptr;
  bool line_start = true;  // the last byte written here ended a line
  // Where the stream shows: its own line_start, or one shared with the other
  // stream when both go to the same place.
  bool* shown_line_start = &line_start;
  // Blanks that ended the stream's last write, not written yet: the rest of
  // their line writes them first, and a board line never leaves them alone
  // on a line that looks empty.
  std::string held;
};

Stream g_out{STDOUT_FILENO};
Stream g_err{STDERR_FILENO};
bool g_shared_line_start = true;
// Each write and the line state it leaves, whichever thread prints.
std::mutex g_m;

bool write_all(int fd, const char* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd, buf + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

// Called with g_m held. `whole_line`: the text is a line of the board's own,
// which starts a line wherever the place it shows is.
ssize_t put(Stream* s, const char* buf, size_t n, bool whole_line) {
  if (n == 0) return 0;
  size_t body = n;
  if (!whole_line) {
    while (body > 0 && (buf[body - 1] == ' ' || buf[body - 1] == '\t')) --body;
    if (body == 0) {
      s->held.append(buf, n);
      return static_cast<ssize_t>(n);
    }
  }
  // A line of the stream begins while what shows it is in the middle of one
  // (of the other stream, or, for a board line, of this one).
  const bool fresh = !*s->shown_line_start && (whole_line || s->line_start);
  if (fresh && write_all(s->fd, "\n", 1)) *s->shown_line_start = true;
  if (!whole_line && !s->held.empty()) {
    if (!write_all(s->fd, s->held.data(), s->held.size())) return -1;
    s->held.clear();
  }
  if (!write_all(s->fd, buf, body)) return -1;
  if (!whole_line) s->held.assign(buf + body, n - body);
  s->line_start = buf[body - 1] == '\n';
  *s->shown_line_start = s->line_start;
  return static_cast<ssize_t>(n);
}

ssize_t cookie_write(void* cookie, const char* buf, size_t n) {
  std::lock_guard<std::mutex> g(g_m);
  return put(static_cast<Stream*>(cookie), buf, n, false);
}

bool same_place(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FILE* take(Stream* s, FILE* was) {
  std::fflush(was);
  cookie_io_functions_t io{};
  io.write = cookie_write;
  FILE* f = ::fopencookie(s, "w", io);
  if (f == nullptr) return was;
  std::setvbuf(f, nullptr, _IONBF, 0);
  s->file = f;
  return f;
}

}  // namespace

void console_take_std_streams() {
  if (g_out.file != nullptr) return;
  if (same_place(STDOUT_FILENO, STDERR_FILENO)) g_out.shown_line_start = g_err.shown_line_start = &g_shared_line_start;
  stdout = take(&g_out, stdout);
  stderr = take(&g_err, stderr);
}

void console_line(FILE* out, const std::string& text) {
  Stream* s = out == g_out.file ? &g_out : out == g_err.file ? &g_err : nullptr;
  if (s == nullptr) {
    std::fputs((text + "\n").c_str(), out);
    std::fflush(out);
    return;
  }
  // Nothing waits in the stream's buffer (it has none): straight to its file.
  std::lock_guard<std::mutex> g(g_m);
  const std::string line = text + "\n";
  put(s, line.data(), line.size(), true);
}

std::string counted(size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace board::run
