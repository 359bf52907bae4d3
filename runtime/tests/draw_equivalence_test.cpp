// The incremental picture equals a full redraw: after each of 500 random
// event sequences on the drawing test design, what the panel and every layer
// show equals what a fresh instance shows after it applied the same final
// state and redrew the whole window once. Each instance is a process of its
// own, forked before any board thread exists.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runtime/nuvra_extent.h"
#include "runtime/tests/draw_fixture.h"

using namespace drawtest;

namespace {

struct Event {
  std::string anim;
  int32_t value;     // for value animations
  std::string text;  // for text animations
  bool isText;
};

struct Menu {
  const char* anim;
  int lo, hi;
};

// Values within each animation's states: a value beyond the states of an
// animation without edge states changes nothing, which would make the final
// state depend on the values before it.
const Menu kValues[] = {
    {"draw_slide", -20, 120}, {"draw_slider_colour", 0, 2}, {"draw_needle", 0, 90}, {"draw_trace", 0, 2},
    {"draw_outline", 0, 1},   {"draw_ghost", 0, 2},         {"draw_page", 0, 3},    {"draw_scroll", 0, 90},
    {"draw_badge", 0, 2},     {"draw_lamp", 0, 1},
};
// An empty text leaves the shown one in place (it has no character to start
// a new text), so the final state would depend on what came before it.
const std::vector<std::string> kSpeedTexts = {"12.5", "42", "188", "-7", "Ty", "--"};
const std::vector<std::string> kRangeTexts = {"0", "120", "7.5", "999"};
const std::vector<std::string> kPictures = {"./images/logo.png", "./images/mark.png", "./images_ddb/dial_raw.png",
                                            "./images_ddb/dial_words.png"};

using Sequence = std::vector<Event>;
// The last value or text of every animation touched so far.
using State = std::map<std::string, Event>;

std::vector<Sequence> makeSequences(int n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Sequence> all;
  for (int s = 0; s < n; ++s) {
    Sequence q;
    const int len = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < len; ++k) {
      const uint32_t pick = rng() % 13;
      if (pick < 10) {
        const Menu& m = kValues[pick];
        q.push_back(Event{m.anim, m.lo + static_cast<int32_t>(rng() % uint32_t(m.hi - m.lo + 1)), "", false});
      } else if (pick == 10) {
        q.push_back(Event{"draw_speed", 0, kSpeedTexts[rng() % kSpeedTexts.size()], true});
      } else if (pick == 11) {
        q.push_back(Event{"draw_range", 0, kRangeTexts[rng() % kRangeTexts.size()], true});
      } else {
        q.push_back(Event{"draw_picture", 0, kPictures[rng() % kPictures.size()], true});
      }
    }
    all.push_back(q);
  }
  return all;
}

void apply(const Event& e) {
  if (e.isText) {
    sendText(e.anim.c_str(), e.text);
  } else {
    send(e.anim.c_str(), e.value);
  }
}

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// What the panel and each layer in use show, as one number.
uint64_t shownHash() {
  uint64_t h = 0xCBF29CE484222325ull;
  const display::Picture p = picture();
  h = fnv(h, p.rgb.data(), p.rgb.size() * sizeof(uint32_t));
  for (int n = 0; n < NUVRA_LAYERS; ++n) {
    const display::Picture l = layerPicture(n);
    h = fnv(h, l.rgb.data(), l.rgb.size() * sizeof(uint32_t));
  }
  return h;
}

void dumpIfAsked(const char* what, int index) {
  const char* want = std::getenv("HMI_DRAW_DUMP");
  if (want == nullptr || std::atoi(want) != index) return;
  display::write_png(std::string(what) + "_" + std::to_string(index) + ".png", picture());
  display::write_png(std::string(what) + "_" + std::to_string(index) + "_layer0.png", layerPicture(0));
}

struct Result {
  uint64_t hash;
  uint64_t faults;
};

// Runs body in a child process on a board of its own; the child writes its
// results to a file that the parent reads back.
pid_t spawn(const std::string& file, const std::function<std::vector<Result>()>& body) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::vector<Result> out;
  const bool done = withDisplay([&] { out = body(); });
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f != nullptr && done) std::fwrite(out.data(), sizeof(Result), out.size(), f);
  if (f != nullptr) std::fclose(f);
  board::halt();
  _exit(done ? 0 : 3);
}

std::vector<Result> readResults(const std::string& file) {
  std::vector<Result> r;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return r;
  Result x;
  while (std::fread(&x, sizeof x, 1, f) == 1) r.push_back(x);
  std::fclose(f);
  std::remove(file.c_str());
  return r;
}

TEST(DrawEquivalence, IncrementalPictureEqualsAFullRedrawOfTheSameState) {
  constexpr int kSequences = 500;
  const std::vector<Sequence> seqs = makeSequences(kSequences, 20261221u);
  std::vector<State> states;
  State cumulative;
  for (const Sequence& q : seqs) {
    for (const Event& e : q) cumulative[e.anim] = e;
    states.push_back(cumulative);
  }

  const std::string dir = "draw_equivalence_" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  const std::string incFile = dir + "/incremental";
  const pid_t inc = spawn(incFile, [&] {
    std::vector<Result> r;
    settle();
    for (int s = 0; s < kSequences; ++s) {
      for (const Event& e : seqs[s]) apply(e);
      update();
      dumpIfAsked("incremental", s);
      r.push_back(Result{shownHash(), faults()});
    }
    return r;
  });

  std::vector<Result> reference(kSequences, Result{0, ~0ull});
  const int parallel = 6;
  std::map<pid_t, int> running;
  int next = 0;
  while (next < kSequences || !running.empty()) {
    while (next < kSequences && static_cast<int>(running.size()) < parallel) {
      const int s = next++;
      const State st = states[s];
      const pid_t pid = spawn(dir + "/ref" + std::to_string(s), [st, s] {
        settle();
        for (const auto& kv : st) apply(kv.second);
        // One full redraw: the whole window on every layer, nothing else.
        hmi_extents_count = 0;
        nuvraExtentLayer = -1;
        const HmiExtent all{0, 0, 479, 271};
        nuvraAddExtent(&all);
        update();
        dumpIfAsked("reference", s);
        return std::vector<Result>{Result{shownHash(), faults()}};
      });
      running[pid] = s;
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done == inc) continue;
    auto it = running.find(done);
    if (it == running.end()) continue;
    const int s = it->second;
    running.erase(it);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "reference " << s;
    const std::vector<Result> r = readResults(dir + "/ref" + std::to_string(s));
    if (r.size() == 1) reference[s] = r[0];
  }
  int status = 0;
  if (waitpid(inc, &status, 0) == inc) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<Result> incremental = readResults(incFile);
  ASSERT_EQ(incremental.size(), static_cast<size_t>(kSequences));
  int mismatches = 0;
  for (int s = 0; s < kSequences; ++s) {
    EXPECT_EQ(incremental[s].faults, 0u) << "sequence " << s;
    EXPECT_EQ(reference[s].faults, 0u) << "sequence " << s;
    if (incremental[s].hash != reference[s].hash && ++mismatches <= 10) {
      ADD_FAILURE() << "sequence " << s << " differs from a full redraw (HMI_DRAW_DUMP=" << s << " writes both)";
    }
  }
  EXPECT_EQ(mismatches, 0);
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
