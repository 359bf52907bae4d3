// The link in real time against a vehicle controller that keeps breaking the
// wire. Runs LINK_SOAK_SECONDS seconds (default 60), longer where a busy host
// kept the checker from its samples, so only a fault of the link can fail it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/kern.h"
#include "link/tests/link_rig.h"
#include "platform/hmi_logic.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/sbus_tables.h"

namespace {

// Length word, id and type, payload 01 01, checksum.
const std::vector<uint16_t> kStartupKeepAliveFrame = {0x0004, 0x0300, 0x0101, 0x0009};

using board::vc::WireTransfer;

// Written by the checker thread only; read after the board halted (the
// sample count also while it runs).
struct Findings {
  std::atomic<uint64_t> samples{0};
  uint64_t actions_queued = 0;
  int max_queue = 0;
  std::vector<std::string> errors;
};
Findings g_find;
std::atomic<bool> g_stop{false};

// The wire as the test reads it, each transfer once, as they come, so that
// nothing of it is copied whole; the checker and the test's own thread both
// read it (under g_wire_m).
struct Wire {
  size_t next = 0;  // the number of the next transfer to read
  // The payloads of periodic frames the display acknowledged, oldest first.
  std::vector<std::vector<uint8_t>> acked;
  // Runs of one frame sent unacknowledged (see the test's end).
  std::vector<uint16_t> cur;
  int run = 0, worst = 0;
  uint32_t seen_given_up = 0;

  void take(const WireTransfer& t) {
    if (t.completed && t.vc_msg == board::vc::kMsgPeriodic && !t.vc_frame_faulty && (t.display_answer & 0xFF) == 0x5A)
      acked.push_back(t.vc_payload);
    if (!t.completed) {
      run = 0;
      cur.clear();
      return;
    }
    if (t.display_frame.empty()) return;
    // Every link start sends the same start-up keep-alive afresh, so its bytes
    // alone cannot tell a resend from a new start; the start-up timeline tests
    // hold its resends.
    if (t.display_frame == kStartupKeepAliveFrame) {
      run = 0;
      cur.clear();
      return;
    }
    run = (t.display_frame == cur) ? run + 1 : 1;
    cur = t.display_frame;
    worst = std::max(worst, run);
    if (t.vc_answer == 0x5A || run == 5) {
      if (t.vc_answer != 0x5A) ++seen_given_up;
      run = 0;
      cur.clear();
    }
  }
};
std::mutex g_wire_m;
Wire g_wire;
size_t g_last_match = 0;

void note(const std::string& e) {
  if (g_find.errors.size() < 20) g_find.errors.push_back(e);
}

// With g_wire_m held.
void read_wire_locked() {
  for (const WireTransfer& t : link_rig::vc().transfers_from(g_wire.next)) {
    ++g_wire.next;
    g_wire.take(t);
  }
}

void read_wire() {
  std::lock_guard<std::mutex> g(g_wire_m);
  read_wire_locked();
}

// Under the data mutex: the raw record is a frame the display acknowledged,
// never an older one than it held before, and at most one behind the newest
// (whose completion may still wait for the mutex).
void check_raw() {
  std::lock_guard<std::mutex> g(g_wire_m);
  read_wire_locked();
  const std::vector<std::vector<uint8_t>>& acked = g_wire.acked;
  std::vector<uint8_t> raw(stRxDisplayPeriodicData.data, stRxDisplayPeriodicData.data + HMI_RX_PERIODIC_LENGTH);
  if (acked.empty()) {
    if (raw != std::vector<uint8_t>(HMI_RX_PERIODIC_LENGTH, 0)) note("raw record set before any good frame");
    return;
  }
  size_t n = acked.size();
  for (size_t back = 0; back < 3 && back < n; ++back) {
    size_t i = n - 1 - back;
    if (acked[i] == raw) {
      if (i + 1 < g_last_match) note("raw record went back to an older frame");
      g_last_match = i + 1;
      return;
    }
  }
  note("raw record is not one of the last good frames (sample " + std::to_string(g_find.samples) + ")");
}

void* checker(void*) {
  std::mt19937 rng(7);
  while (!g_stop) {
    kern::delay(50);
    HmiMutexLock();
    ++g_find.samples;
    check_raw();
    MmStatus s{};
    mm_get_status(&s);
    if (s.queue_count > g_find.max_queue) g_find.max_queue = s.queue_count;
    // What the logic would send: a few requests a tick, values changing.
    int n = static_cast<int>(rng() % 4);
    for (int k = 0; k < n; ++k) {
      int row = 1 + static_cast<int>(rng() % 76);
      const SbusMsgEntry& e = sbus_tx_action_msgs[row];
      for (uint16_t b = 0; b < e.length; ++b) e.data[b] = static_cast<uint8_t>(rng());
      g_find.actions_queued += static_cast<uint64_t>(mm_send_action(row));
    }
    HmiMutexUnlock();
  }
  return nullptr;
}

void random_fault(std::mt19937& rng) {
  int kind = static_cast<int>(rng() % 12);
  int n = 1 + static_cast<int>(rng() % 6);
  link_rig::vc().update_faults([&](board::vc::Faults& f) {
    switch (kind) {
      case 0: f.refuse += n; break;
      case 1: f.corrupt_rx += 1 + n % 3; break;
      case 2: f.corrupt_tx += 1 + n % 3; break;
      case 3: f.stall += 1; f.stall_at_word = 1 + n; break;
      case 4: f.omit_end += 1; break;
      case 5: f.end_line_only += 1; break;
      case 6: f.odd_length += 1; break;
      case 7: f.oversize_length += 1; f.oversize_word = static_cast<uint16_t>(805 + rng() % 3000); break;
      case 8: f.wrong_id += 1; f.bad_id = static_cast<uint8_t>(rng() % 2 ? 0 : 5 + rng() % 250); break;
      case 9: f.wrong_type += 1; f.bad_type = static_cast<uint8_t>(rng() % 2 ? 1 : 3); break;
      case 10: f.drop_request += n; break;
      default: break;  // a quiet spell
    }
  });
}

TEST(LinkSoak, RandomWireFaultsInRealTime) {
  int seconds = 60;
  if (const char* e = std::getenv("LINK_SOAK_SECONDS")) seconds = std::max(1, std::atoi(e));
  link_rig::Options o;
  o.clock = board::Clock::Real;
  link_rig::start(o);
  // The checks read every transfer once, as they come. The log holds as many
  // as the longest run can move at a thousand a second (ten times what the
  // wire carries), so that not even a host that stalls the test's threads
  // for the whole run can have one dropped unread: the planned time
  // stretched ten times by a busy host (below), a minute and more to settle.
  const size_t longest_s = static_cast<size_t>(seconds) * 10 + 65;
  link_rig::vc().set_log_limit(longest_s * 1000);
  static std::atomic<bool> checker_started{false};
  link_rig::call([] {
    checker_started = true;
    kern::ThreadAttr a{15, kern::K_SCHED_FIFO, "soak_checker"};
    kern::ThreadCreate(0, checker, nullptr, &a);
  });
  ASSERT_TRUE(checker_started.load());
  std::mt19937 rng(20261221);
  uint32_t odo = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const uint64_t samples_wanted = static_cast<uint64_t>(seconds) * 5;
  // A checker that never gets its samples in ten times the time is broken.
  const auto cap = end + std::chrono::seconds(9 * seconds);
  while (std::chrono::steady_clock::now() < end ||
         (g_find.samples.load() < samples_wanted && std::chrono::steady_clock::now() < cap)) {
    link_rig::vc().set_field("Odometer", ++odo);  // every periodic frame differs
    link_rig::vc().set_field("PowerMode", odo & 3);
    if (rng() % 8 == 0) random_fault(rng);
    read_wire();
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + rng() % 30));
  }
  // Quiet wire, then no more data: the link must settle on the controller's
  // last frame.
  link_rig::vc().set_faults({});
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  g_stop = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  link_rig::vc().send_now(board::vc::kMsgPeriodic);
  for (int msg = 2; msg <= 4; ++msg) link_rig::vc().set_period(msg, 0);
  // Settled: the wire has gone quiet with the last frame sent acknowledged
  // and taken in. However late the host runs the link's threads, it gets there.
  std::vector<uint8_t> raw;
  const auto read_raw = [&] {
    link_rig::call([&] { raw.assign(stRxDisplayPeriodicData.data, stRxDisplayPeriodicData.data + HMI_RX_PERIODIC_LENGTH); });
  };
  const auto last_acked = [] {
    std::lock_guard<std::mutex> g(g_wire_m);
    read_wire_locked();
    return g_wire.acked.empty() ? std::vector<uint8_t>() : g_wire.acked.back();
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int i = 0; i < 600; ++i) {
    read_raw();
    if (raw == last_acked()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  MmStatus s = link_rig::mm();
  const std::vector<uint8_t> last = last_acked();
  const size_t transfers = link_rig::vc().transfer_count();
  link_rig::finish();
  // Every transfer of the run was read.
  EXPECT_EQ(transfers, g_wire.next);

  for (const std::string& e : g_find.errors) ADD_FAILURE() << e;
  EXPECT_GE(g_find.samples.load(), samples_wanted);
  EXPECT_LE(g_find.max_queue, 10);
  EXPECT_LE(s.stats.queue_peak, 10);
  EXPECT_GT(g_find.actions_queued, 0u);
  // The faults did reach the link.
  EXPECT_GT(s.stats.not_acked, 0u);
  EXPECT_GT(s.stats.bad_checksum, 0u);

  // The settled raw record is the last periodic frame the display acknowledged.
  EXPECT_EQ(last, raw);

  // No frame goes out more than five times in a row unacknowledged: a run of
  // one frame ends with an acknowledgement, another frame or a broken transfer
  // (after which the layer starts the frame anew). A fifth refusal means the
  // layer gave the frame up, so an identical frame after it is a fresh one
  // (the same keep-alive, or the same action queued again); the layer must
  // have counted every such give-up.
  EXPECT_LE(g_wire.seen_given_up, s.stats.given_up);
  EXPECT_LE(g_wire.worst, 5);
  EXPECT_GE(g_wire.worst, 1);
}

}  // namespace
