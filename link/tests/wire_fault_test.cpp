// Malformed frames and broken transfer ends from the vehicle controller, in
// virtual time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/kern.h"
#include "link/tests/link_rig.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/sbus_tables.h"

namespace {

using board::kNsPerMs;
using board::vc::Faults;
using board::vc::WireTransfer;

const std::vector<uint16_t> kStartupKeepAlive = {0x0004, 0x0300, 0x0101, 0x0009};

size_t count_frame(const std::vector<uint16_t>& f) {
  size_t n = 0;
  for (const WireTransfer& t : link_rig::vc().transfers()) n += t.display_frame == f;
  return n;
}

void come_up(bool data) {
  link_rig::Options o;
  o.data_messages = data;
  link_rig::start(o);
  ASSERT_TRUE(board::run_until([] { return count_frame(kStartupKeepAlive) > 0; }, 20 * kNsPerMs));
  board::run_for(kNsPerMs);
}

std::vector<uint8_t> raw_periodic() {
  std::vector<uint8_t> raw;
  link_rig::call([&] { raw.assign(stRxDisplayPeriodicData.data, stRxDisplayPeriodicData.data + 154); });
  return raw;
}

// Frames with a good checksum but a wrong id or type are acknowledged and
// dropped; frames with a bad length word or a flipped bit are refused; none
// of them changes the raw record.
TEST(WireFaults, MalformedDataFramesNeverReachTheRawRecord) {
  come_up(false);
  board::vc::VehicleController& vc = link_rig::vc();
  vc.set_field("Odometer", 777);
  vc.send_now(board::vc::kMsgPeriodic);
  board::run_for(5 * kNsPerMs);
  std::vector<uint8_t> good = raw_periodic();
  ASSERT_EQ(good, vc.periodic());

  struct Case {
    const char* what;
    void (*set)(Faults&);
    uint16_t display_answer;
  } cases[] = {
      {"id 0", [](Faults& f) { f.wrong_id = 1; f.bad_id = 0; }, 0x5A},
      {"id 5", [](Faults& f) { f.wrong_id = 1; f.bad_id = 5; }, 0x5A},
      {"type 1", [](Faults& f) { f.wrong_type = 1; f.bad_type = 1; }, 0x5A},
      {"type 3", [](Faults& f) { f.wrong_type = 1; f.bad_type = 3; }, 0x5A},
      {"odd length", [](Faults& f) { f.odd_length = 1; }, 0x0000},  // the display never reaches its answer
      {"length 805", [](Faults& f) { f.oversize_length = 1; f.oversize_word = 805; }, 0x5B},
      {"length 4000", [](Faults& f) { f.oversize_length = 1; f.oversize_word = 4000; }, 0x5B},
      {"bit flip", [](Faults& f) { f.corrupt_tx = 1; }, 0x5B},
  };
  for (const Case& c : cases) {
    vc.set_field("Odometer", 999);  // what a wrongly taken frame would bring
    vc.update_faults(c.set);
    size_t before = vc.transfer_count();
    vc.send_now(board::vc::kMsgPeriodic);
    ASSERT_TRUE(board::run_until([&] { return vc.transfer_count() > before; }, 20 * kNsPerMs)) << c.what;
    WireTransfer t = vc.transfers()[before];
    EXPECT_TRUE(t.vc_frame_faulty) << c.what;
    EXPECT_EQ(c.display_answer, t.display_answer) << c.what;
    EXPECT_EQ(good, raw_periodic()) << c.what;
    // Let the controller's good frame through again before the next case.
    vc.set_field("Odometer", 777);
    vc.send_now(board::vc::kMsgPeriodic);
    board::run_for(5 * kNsPerMs);
    ASSERT_EQ(good, raw_periodic()) << c.what;
  }
  link_rig::finish();
}

// An answer word that follows a length word above the limit must not count as
// the acknowledgement of the display's own frame: the action is sent again.
TEST(WireFaults, OversizeLengthDoesNotAcknowledgeTheDisplaysFrame) {
  come_up(false);
  board::vc::VehicleController& vc = link_rig::vc();
  // The controller's long frame is all 0x5A5A, so the word where the display
  // expects the answer has a 0x5A low byte.
  vc.update_faults([](Faults& f) {
    f.oversize_length = 1;
    f.oversize_word = 808;
    f.drop_request = 1000;
  });
  vc.send_now(board::vc::kMsgPeriodic);
  link_rig::call([] { mm_send_action(14); });
  const std::vector<uint16_t> row14 = {0x0004, 0x010F, 0x0000, 0x0004 + 0x01 + 0x0F};
  ASSERT_TRUE(board::run_until([&] { return count_frame(row14) >= 2; }, 50 * kNsPerMs));
  std::vector<WireTransfer> w = vc.transfers();
  size_t first = 0;
  while (w[first].display_frame != row14) ++first;
  EXPECT_TRUE(w[first].vc_frame_faulty);
  EXPECT_TRUE(w[first].display_frame_ok);  // the controller took the action ...
  EXPECT_EQ(0x5B, w[first].display_answer);
  EXPECT_GE(link_rig::mm().stats.not_acked, 1u);  // ... but the display did not count it
  link_rig::finish();
}

// No end signal at all: the end-phase time-out aborts the driver and reports
// error 2; the next completed transfer stops the link and it restarts.
TEST(WireFaults, MissingEndSignalRestartsTheLink) {
  come_up(false);
  link_rig::vc().update_faults([](Faults& f) { f.omit_end = 1; });
  link_rig::call([] { mm_send_action(3); });
  ASSERT_TRUE(board::run_until([] { return count_frame(kStartupKeepAlive) >= 2; }, 400 * kNsPerMs));
  DrvrStatus d = link_rig::drvr();
  MmStatus s = link_rig::mm();
  EXPECT_EQ(1u, d.end_timeouts);
  EXPECT_EQ(1u, s.stats.driver_errors);
  EXPECT_EQ(1u, s.stats.fec_cntr);
  link_rig::finish();
}

// The same failure while the layer is idle: the next keep-alive is refused by
// the aborted driver. The layer restarts the driver as for any refusal (the
// keep-alive tick retrying alone never got through), and the stored error then
// restarts the link.
TEST(WireFaults, MissingEndSignalWhileIdleStillRestartsTheLink) {
  come_up(false);
  link_rig::vc().update_faults([](Faults& f) { f.omit_end = 1; });
  link_rig::call([] { mm_send_action(3); });
  ASSERT_TRUE(board::run_until([] { return link_rig::vc().actions().size() >= 1; }, 50 * kNsPerMs));
  // The logic holds the data mutex past the 100 ms end time-out, so no
  // keep-alive is booked inside the end phase.
  link_rig::call([] { kern::delay(120); });
  ASSERT_EQ(1u, link_rig::drvr().end_timeouts);
  ASSERT_EQ(1u, count_frame(kStartupKeepAlive));
  EXPECT_TRUE(board::run_until([] { return count_frame(kStartupKeepAlive) >= 2; }, 500 * kNsPerMs));
  MmStatus s = link_rig::mm();
  EXPECT_EQ(1u, s.stats.driver_errors);
  EXPECT_EQ(1u, s.stats.driver_refused);
  EXPECT_EQ(1u, s.stats.fec_cntr);
  link_rig::finish();
}

// The end latch set but the interrupt lost: the driver finds the latch at its
// end-phase time-out and goes on without a restart.
TEST(WireFaults, LostEndInterruptWithTheLatchSetIsNoFailure) {
  come_up(false);
  link_rig::vc().update_faults([](Faults& f) { f.end_line_only = 1; });
  link_rig::call([] { mm_send_action(3); });
  board::run_for(300 * kNsPerMs);
  DrvrStatus d = link_rig::drvr();
  MmStatus s = link_rig::mm();
  EXPECT_EQ(1u, d.end_timeouts);
  EXPECT_EQ(0u, s.stats.driver_errors);
  EXPECT_EQ(0u, s.stats.fec_cntr);
  EXPECT_EQ(1u, count_frame(kStartupKeepAlive));
  ASSERT_EQ(1u, link_rig::vc().actions().size());
  EXPECT_EQ(3, link_rig::vc().actions()[0].row);
  link_rig::finish();
}

// Request pulses that never arrive delay the data but do not lose it: the
// controller pulses again while it has data waiting.
TEST(WireFaults, DroppedRequestPulsesOnlyDelayTheData) {
  come_up(false);
  board::vc::VehicleController& vc = link_rig::vc();
  vc.update_faults([](Faults& f) { f.drop_request = 2; });
  vc.set_field("Odometer", 4242);
  vc.send_now(board::vc::kMsgPeriodic);
  ASSERT_TRUE(board::run_until([&] {
    return std::vector<uint8_t>(stRxDisplayPeriodicData.data, stRxDisplayPeriodicData.data + 154) == vc.periodic();
  }, 40 * kNsPerMs));
  EXPECT_EQ(2u, vc.dropped_requests());
  EXPECT_GE(vc.request_pulses(), 1u);
  link_rig::finish();
}

// A setting changed on the display comes back in the periodic data, and the
// part numbers sent are acknowledged there.
TEST(WireFaults, ActionsComeBackInThePeriodicData) {
  come_up(true);
  link_rig::call([] {
    sbus_tx_action_msgs[15].data[0] = 1;  // units: metric
    mm_send_action(15);
    const char pn[] = "AB12-34567-CD";
    std::memcpy(sbus_tx_action_msgs[72].data, pn, sizeof pn - 1);
    mm_send_action(72);
  });
  // Units at byte 63 bit 2; image 2's part-number acknowledgement at byte 152 bit 3.
  // Between events every board thread is stopped, so the record can be read here.
  ASSERT_TRUE(board::run_until([] {
    return (stRxDisplayPeriodicData.data[63] & 0x04) && (stRxDisplayPeriodicData.data[152] & 0x08);
  }, 200 * kNsPerMs));
  std::vector<uint8_t> pn = link_rig::vc().part_number(2);
  EXPECT_EQ(std::string("AB12-34567-CD"), std::string(pn.begin(), pn.begin() + 13));
  EXPECT_EQ(0, pn[13]);
  link_rig::finish();
}

}  // namespace

namespace {

// A word that arrives after the driver's 5 ms time-out ran out but before its
// timer thread got the processor: the thread must not end the transfer.
TEST(DriverTimeout, OvertakenTimeOutLeavesTheTransferRunning) {
  link_rig::Options o;
  o.data_messages = false;
  link_rig::start(o);
  ASSERT_TRUE(board::run_until([] { return count_frame(kStartupKeepAlive) > 0; }, 100 * kNsPerMs));
  board::run_for(20 * kNsPerMs);
  link_rig::vc().set_word_ns(5999000);  // every word comes just after the time-out ran out
  uint64_t t0 = board::now_ns();
  link_rig::call([] {
    // Above the timer thread: holds the processor from 4.9 to 6.3 ms, while
    // the clock, the controller and the word interrupt go on.
    kern::ThreadAttr a{61, kern::K_SCHED_FIFO, "spinner"};
    kern::ThreadCreate(0, [](void*) -> void* {
      kern::usleep(4900);
      for (int i = 0; i < 140; ++i) kern::nanospin_ns(10000);
      return nullptr;
    }, nullptr, &a);
    mm_send_action(3);
  });
  // Word 0 came at t0 + 6.0 ms inside the spin; word 1 is due at t0 + 12 ms.
  board::run_until([] { return false; }, t0 + 9 * kNsPerMs - board::now_ns());
  DrvrStatus d = link_rig::drvr();
  EXPECT_EQ(DRVR_PHASE_WORDS, d.phase);
  EXPECT_EQ(0u, d.word_timeouts);
  EXPECT_EQ(1u, d.stale_timeouts);
  link_rig::finish();
}

}  // namespace
