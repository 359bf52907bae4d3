// Test helper: runs a tool as a user would, without a shell, and keeps what it
// printed and how it ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tool_test {

struct Result {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out, err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// argv[0] is the program's path; the tool runs in `cwd` (empty: this one).
// With `watch`, it is called every 5 ms while the tool runs, with the tool's
// pid and what it printed on standard output so far (it may signal the
// tool); a tool still running after five minutes (a hang, not a busy host)
// is then killed. With `one_stream`, standard error goes where standard
// output goes, as on a terminal, and Result::out holds both.
inline Result run(const std::vector<std::string>& argv, const std::string& cwd = "",
                  const std::function<void(pid_t, const std::string&)>& watch = {}, bool one_stream = false) {
  Result r;
  char out_name[] = "/tmp/tool_test_out_XXXXXX";
  char err_name[] = "/tmp/tool_test_err_XXXXXX";
  const int out_fd = ::mkstemp(out_name);
  const int err_fd = ::mkstemp(err_name);
  if (out_fd < 0 || err_fd < 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  posix_spawn_file_actions_adddup2(&fa, one_stream ? out_fd : err_fd, 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The tool meets Ctrl-C and SIGTERM as from a terminal, even where this
  // test was started with them ignored (a background job, nohup, some CI).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  posix_spawnattr_setsigdefault(&attr, &stop_signals);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &fa, &attr, args.data(), environ) == 0) {
    int ws = 0;
    bool ended = false;
    if (watch) {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
      while (!(ended = ::waitpid(pid, &ws, WNOHANG) == pid)) {
        if (std::chrono::steady_clock::now() > give_up) {
          ::kill(pid, SIGKILL);
          break;
        }
        watch(pid, slurp(out_name));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    if (ended || ::waitpid(pid, &ws, 0) == pid) r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out_fd);
  ::close(err_fd);
  r.out = slurp(out_name);
  r.err = slurp(err_name);
  ::unlink(out_name);
  ::unlink(err_name);
  return r;
}

// A fresh folder under /tmp for one test, removed with it.
struct Folder {
  Folder() {
    char name[] = "/tmp/tool_test_XXXXXX";
    if (::mkdtemp(name) != nullptr) path = name;
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Writes a file of the folder and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path + "/" + name, std::ios::binary) << text;
    return path + "/" + name;
  }
  // The names in the folder or one of its sub-folders.
  std::set<std::string> files(const std::string& sub = "") const {
    std::set<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path + "/" + sub)) out.insert(e.path().filename().string());
    return out;
  }

  std::string path;
};

}  // namespace tool_test
