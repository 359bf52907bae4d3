// The helper that runs tools as a user would: a tool meets a stop signal as
// from a terminal whatever the test itself was started with.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tools/tests/run_tool.h"

namespace {

// The test ignores a signal while it lives, as a background job of a
// non-interactive shell or nohup starts it.
struct Ignored {
  explicit Ignored(int signal) : sig(signal) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(sig, &ign, &old);
  }
  ~Ignored() { sigaction(sig, &old, nullptr); }
  Ignored(const Ignored&) = delete;
  Ignored& operator=(const Ignored&) = delete;
  int sig;
  struct sigaction old {};
};

TEST(RunTool, AToolStopsOnCtrlCOrSigtermThoughTheTestIgnoresThem) {
  struct Case {
    int sig;
    int status;  // 128 + the signal
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const Case& c : cases) {
    Ignored ignored(c.sig);
    bool sent = false;
    const tool_test::Result r =
        tool_test::run({"/bin/sh", "-c", "echo ready; exec sleep 30"}, "", [&](pid_t pid, const std::string& out) {
          if (!sent && out == "ready\n") sent = ::kill(pid, c.sig) == 0;
        });
    EXPECT_TRUE(sent) << c.sig;
    EXPECT_EQ(c.status, r.status) << c.sig;
  }
}

}  // namespace
