// hmi_cluster --trace tells how the link lives through each fault kind of
// SCENARIO.md: the fault as it is injected, then what the wire shows of the
// display's answer, one line each with board time.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/run_tool.h"

namespace {

struct Case {
  const char* kind;
  std::string script;           // after the power-up to the main menu
  const char* seconds;
  // In this order among the link's lines, each the text after "link: "; "#"
  // stands for a number.
  std::vector<std::string> lines;
  bool whole = false;  // the lines are all the link's lines after its start, one after the other
};

const std::string kUp = "0 power 2\n+0 state 9\n";

struct Line {
  double t;          // board time, s
  std::string text;  // after "link: "
};

// The link's lines of the trace: "[board] <time>s link: <text>"; *bad counts
// lines of another form.
std::vector<Line> link_lines(const std::string& err, int* bad) {
  std::vector<Line> out;
  std::istringstream in(err);
  for (std::string l; std::getline(in, l);) {
    const size_t at = l.find("s link: ");
    if (at == std::string::npos) continue;
    double t = -1;
    char tail = 0;
    const bool timed = l.rfind("[board] ", 0) == 0 && std::sscanf(l.c_str() + 8, "%lf%c", &t, &tail) == 2 &&
                       tail == 's' && t >= 0;
    if (!timed) ++*bad;
    out.push_back({t, l.substr(at + 8)});
  }
  return out;
}

// The text matches the pattern, each "#" of it a decimal number; *numbers gets them.
bool matches(const std::string& text, const std::string& pattern, std::vector<double>* numbers) {
  size_t i = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] != '#') {
      if (i >= text.size() || text[i] != pattern[p]) return false;
      ++i;
      continue;
    }
    const size_t from = i;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
    if (i == from) return false;
    numbers->push_back(std::stod(text.substr(from, i - from)));
  }
  return i == text.size();
}

TEST(ClusterTrace, EachFaultKindShowsAsItHappensAndHowTheLinkAnswers) {
  const std::string trailer = tool_test::slurp(HMI_VC_SCENARIO_DIR "/trailer.txt");
  ASSERT_NE(std::string::npos, trailer.find("fault late-answer"));
  const Case cases[] = {
      // Five tries of the keep-alive, each refused; then the link starts anew.
      // A try is told before the fault of its own transfer.
      {"refuse", kUp + "1s fault refuse 5\n", "1.5",
       {"fault refuse: the controller answers NAK to the display's frame whatever its checksum",
        "the controller answered NAK to the display's keep-alive (fault refuse)",
        "the display sends its keep-alive again (try 2)",
        "fault refuse: the controller answers NAK to the display's frame whatever its checksum",
        "the controller answered NAK to the display's keep-alive (fault refuse)",
        "the display sends its keep-alive again (try 3)",
        "fault refuse: the controller answers NAK to the display's frame whatever its checksum",
        "the controller answered NAK to the display's keep-alive (fault refuse)",
        "the display sends its keep-alive again (try 4)",
        "fault refuse: the controller answers NAK to the display's frame whatever its checksum",
        "the controller answered NAK to the display's keep-alive (fault refuse)",
        "the display sends its keep-alive again (try 5)",
        "fault refuse: the controller answers NAK to the display's frame whatever its checksum",
        "the controller answered NAK to the display's keep-alive (fault refuse)",
        "the link restarted: a start-up keep-alive"},
       true},
      {"corrupt-rx", kUp + "1s fault corrupt-rx\n", "1.5",
       {"fault corrupt-rx: a bit of the display's frame flips on the way in",
        "the controller answered NAK to the display's keep-alive (fault corrupt-rx)",
        "the display sends its keep-alive again (try 2)"}},
      {"corrupt-tx", kUp + "1s fault corrupt-tx\n", "1.5",
       {"fault corrupt-tx: a bit of data message 4 flips on the way out",
        "the display answered NAK to the controller's faulty data message 4"}},
      {"stall", kUp + "1s fault stall 2 3\n", "1.5",
       {"fault stall: the controller stops clocking after word 3", "the display gave up the transfer after 3 words",
        "fault stall: the controller stops clocking after word 3",
        "the display gave up the transfer after 3 words of its keep-alive",
        "the display sends its keep-alive again (try 2)"}},
      {"omit-end", kUp + "1s fault omit-end\n", "1.5",
       {"fault omit-end: no end signal after the transfer",
        "the display goes on # ms after the transfer without an end interrupt"}},
      {"end-line-only", kUp + "1s fault end-line-only\n", "1.5",
       {"fault end-line-only: the end latch is set without its interrupt",
        "the display goes on # ms after the transfer without an end interrupt"}},
      {"odd-length", kUp + "1s fault odd-length\n", "1.5",
       {"fault odd-length: data message 4 goes out with the length word 157",
        "the display answered 0x0000 to the controller's faulty data message 4"}},
      {"oversize", kUp + "1s fault oversize\n", "1.5",
       {"fault oversize: a data frame goes out with the length word 1000",
        "the display answered NAK to the controller's faulty data message 4"}},
      {"wrong-id", kUp + "1s fault wrong-id 1 7\n", "1.5",
       {"fault wrong-id: data message 4 goes out with the id 7",
        "the display answered ACK to the controller's faulty data message 4"}},
      {"wrong-type", kUp + "1s fault wrong-type 1 3\n", "1.5",
       {"fault wrong-type: data message 4 goes out with the type 3",
        "the display answered ACK to the controller's faulty data message 4"}},
      {"drop-request", kUp + "1s fault drop-request 2\n", "1.5",
       {"fault drop-request: a request pulse does not reach the wire",
        "fault drop-request: a request pulse does not reach the wire"}},
      // The trailer scenario deletes a trailer, then sets the connected one,
      // each answered late.
      {"late-answer", trailer, "29",
       {"fault late-answer: action row 61 takes effect in 2000 ms", "late answer: action row 61 takes effect",
        "fault late-answer: action row 60 takes effect in 1000 ms", "late answer: action row 60 takes effect"}},
      {"mute", kUp + "1s fault mute\n1.3s fault unmute\n", "1.5",
       {"fault mute: the controller clocks no word from now on",
        "the display begins a transfer that the mute controller does not clock",
        "the display begins a transfer that the mute controller does not clock"}},
      {"unmute", kUp + "1s fault mute\n1.3s fault unmute\n", "1.5",
       {"fault mute: the controller clocks no word from now on", "fault unmute: the controller clocks words again"}},
  };
  tool_test::Folder folder;
  for (const Case& c : cases) {
    folder.write("s.txt", c.script);
    const tool_test::Result r =
        tool_test::run({HMI_CLUSTER, "--trace", "--scenario", "s.txt", "--seconds", c.seconds}, folder.path);
    EXPECT_EQ(0, r.status) << c.kind << "\n" << r.err;
    int bad = 0;
    const std::vector<Line> got = link_lines(r.err, &bad);
    EXPECT_EQ(0, bad) << c.kind << ": a link line without its board time\n" << r.err;
    // The link's first start shows before any fault.
    ASSERT_FALSE(got.empty()) << c.kind;
    EXPECT_EQ("the link started: a start-up keep-alive", got[0].text) << c.kind;
    for (size_t i = 1; i < got.size(); ++i)
      EXPECT_LE(got[i - 1].t, got[i].t) << c.kind << ": out of time order: " << got[i].text << "\n" << r.err;
    if (c.whole) {
      EXPECT_EQ(c.lines.size() + 1, got.size()) << c.kind << "\n" << r.err;
    }
    size_t at = 0, before = 0;  // where this wanted line and the one before it are
    for (const std::string& want : c.lines) {
      std::vector<double> numbers;
      while (at < got.size() && !matches(got[at].text, want, &numbers)) {
        EXPECT_FALSE(c.whole && at > 0) << c.kind << ": \"" << got[at].text << "\" instead of \"" << want << "\"";
        ++at;
      }
      EXPECT_LT(at, got.size()) << c.kind << ": no \"" << want << "\" in its place among\n" << r.err;
      if (at >= got.size()) break;
      // After a transfer without its end signal the display waits 100 ms
      // for it before it goes on; the time told is that from the transfer's
      // end (the fault's line, wanted just before) to this line.
      if (want.find("goes on # ms") != std::string::npos && numbers.size() == 1) {
        EXPECT_GE(numbers[0], 100.0) << c.kind;
        EXPECT_NEAR((got[at].t - got[before].t) * 1000, numbers[0], 1.0) << c.kind << "\n" << r.err;
      }
      before = at++;
    }
  }
}

// Without --trace the link says nothing.
TEST(ClusterTrace, OffWithoutTheOption) {
  tool_test::Folder folder;
  folder.write("s.txt", kUp + "1s fault refuse 5\n");
  const tool_test::Result r = tool_test::run({HMI_CLUSTER, "--scenario", "s.txt", "--seconds", "1.5"}, folder.path);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("link:")) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("link:")) << r.out;
}

}  // namespace
