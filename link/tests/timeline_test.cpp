// The link against the simulated vehicle controller in virtual time: start-up
// handshake, frames on the wire, and the fault timelines tick by tick.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/kern.h"
#include "link/link_irq.h"
#include "link/tests/link_rig.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/hmi_tx.h"

namespace {

using board::kNsPerMs;
using board::vc::WireTransfer;

const std::vector<uint16_t> kStartupKeepAlive = {0x0004, 0x0300, 0x0101, 0x0009};
const std::vector<uint16_t> kKeepAlive = {0x0004, 0x0300, 0x0000, 0x0007};

// The transfers whose display frame equals f.
std::vector<WireTransfer> carrying(const std::vector<uint16_t>& f) {
  std::vector<WireTransfer> out;
  for (const WireTransfer& t : link_rig::vc().transfers())
    if (t.display_frame == f) out.push_back(t);
  return out;
}

// The display frame of a 2-byte action of row `row` with value v.
std::vector<uint16_t> action2(int row, uint8_t v) {
  uint16_t id = static_cast<uint16_t>(0x0100 | (row + 1));
  uint16_t sum = static_cast<uint16_t>(0x04 + 0x01 + (row + 1) + v);
  return {0x0004, id, static_cast<uint16_t>(v << 8), sum};
}

// Runs the board until the link left its start-up phase.
void come_up() {
  ASSERT_TRUE(board::run_until([] { return !carrying(kStartupKeepAlive).empty(); }, 20 * kNsPerMs));
  board::run_for(kNsPerMs / 2);
  ASSERT_EQ(0, link_rig::mm().startup_phase);
}

// The link up with a vehicle controller that sends no data messages.
void start_quiet() {
  link_rig::Options o;
  o.data_messages = false;
  link_rig::start(o);
  come_up();
}

// A transfer starts within 200 us of the link tick it belongs to.
void expect_starts_on_tick(const WireTransfer& t, int tick) {
  EXPECT_GE(t.start_ns, link_rig::tick_ns(tick));
  EXPECT_LT(t.start_ns, link_rig::tick_ns(tick) + 200000);
}

TEST(LinkStart, FirstKeepAliveIsAckedThenActionsAreTakenAndTheNextKeepAliveIsOnTick11) {
  static int refused_in_startup = -1;
  link_rig::Options o;
  o.data_messages = false;
  o.after_start = [] { refused_in_startup = mm_send_action(14); };
  link_rig::start(o);
  come_up();
  EXPECT_EQ(0, refused_in_startup);

  std::vector<WireTransfer> first = carrying(kStartupKeepAlive);
  ASSERT_EQ(1u, first.size());
  EXPECT_TRUE(first[0].display_frame_ok);
  EXPECT_EQ(0x5A, first[0].vc_answer);
  ASSERT_EQ(1u, link_rig::vc().keepalives().size());
  EXPECT_TRUE(link_rig::vc().keepalives()[0].startup);

  // Acknowledged before the first tick, so the countdown of 10 runs on ticks
  // 1..10 and the keep-alive goes out on tick 11.
  ASSERT_LT(first[0].end_ns, link_rig::tick_ns(1));
  board::run_until([] { return !carrying(kKeepAlive).empty(); }, 100 * kNsPerMs);
  std::vector<WireTransfer> second = carrying(kKeepAlive);
  ASSERT_EQ(1u, second.size());
  expect_starts_on_tick(second[0], 11);
  EXPECT_EQ(2u, link_rig::vc().transfer_count());  // nothing in between

  int taken = -1;
  link_rig::call([&] { taken = HmiTxSetLanguage(2); });
  EXPECT_EQ(1, taken);
  board::run_until([] { return !link_rig::vc().actions().empty(); }, 10 * kNsPerMs);
  ASSERT_EQ(1u, link_rig::vc().actions().size());
  EXPECT_EQ(14, link_rig::vc().actions()[0].row);
  EXPECT_EQ((std::vector<uint8_t>{2, 0}), link_rig::vc().actions()[0].payload);
  EXPECT_EQ(1u, carrying(action2(14, 2)).size());
  link_rig::finish();
}

TEST(LinkFrames, OddTrailerNameAndPeriodicDataShareOneTransfer) {
  start_quiet();
  board::vc::VehicleController& vc = link_rig::vc();
  // Keep the controller from asking for a transfer of its own, so that its
  // periodic frame rides on the display's action transfer.
  vc.update_faults([](board::vc::Faults& f) { f.drop_request = 1000; });
  vc.set_field("PowerMode", 2);
  vc.set_field("Odometer", 123456);  // 0x0001E240 at bytes 1..4
  vc.set_field("KeyOk", 1);          // byte 43 bit 3
  vc.set_field("Ifs3RomLevelAck", 1);  // byte 152 bit 7
  vc.send_now(board::vc::kMsgPeriodic);

  int taken = -1;
  link_rig::call([&] { taken = HmiTxSetTaTrailerName1(reinterpret_cast<const uint8_t*>("ABCDEFGHIJKLMNO"), 15); });
  ASSERT_EQ(1, taken);
  // 18 = 2 + 16 bytes; id 51; checksum 0x12 + 0x01 + 0x33 + 1080 = 0x047E.
  const std::vector<uint16_t> want = {0x0012, 0x0133, 0x4142, 0x4344, 0x4546, 0x4748,
                                      0x494A, 0x4B4C, 0x4D4E, 0x4F00, 0x047E};
  ASSERT_TRUE(board::run_until([&] { return !carrying(want).empty(); }, 20 * kNsPerMs));
  board::run_for(kNsPerMs);
  WireTransfer t = carrying(want)[0];
  EXPECT_TRUE(t.display_frame_ok);
  EXPECT_EQ(0x5A, t.vc_answer);
  ASSERT_EQ(board::vc::kMsgPeriodic, t.vc_msg);
  EXPECT_EQ(0x5A, t.display_answer);
  // (156 + 4) / 2 frame words each way, then the answers.
  EXPECT_EQ(81u, t.display_words.size());
  EXPECT_EQ("ABCDEFGHIJKLMNO", vc.trailer_name(1));

  std::vector<uint8_t> raw;
  link_rig::call([&] { raw.assign(stRxDisplayPeriodicData.data, stRxDisplayPeriodicData.data + 154); });
  EXPECT_EQ(t.vc_payload, raw);
  EXPECT_EQ(0x02, raw[0]);
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x01, 0xE2, 0x40}), std::vector<uint8_t>(raw.begin() + 1, raw.begin() + 5));
  EXPECT_EQ(0x08, raw[43]);
  EXPECT_EQ(0x80, raw[152]);
  link_rig::finish();
}

// Five refusals of one action: given up after the fifth, and the link restarts
// on the next tick with its queue emptied.
TEST(LinkFaults, FiveRefusalsRestartTheLinkAndEmptyTheQueue) {
  link_rig::Options o;
  o.data_messages = false;
  o.timing.word_ns = 400000;  // slow words, so the queue still holds rows at the restart
  link_rig::start(o);
  come_up();
  link_rig::vc().update_faults([](board::vc::Faults& f) { f.refuse = 5; });
  link_rig::call([] {
    for (int v = 1; v <= 6; ++v) mm_send_action(v);  // rows 1..6, value bytes as they are (0)
  });
  const std::vector<uint16_t> row1 = action2(1, 0);
  ASSERT_TRUE(board::run_until([&] { return carrying(row1).size() >= 5; }, 100 * kNsPerMs));
  ASSERT_TRUE(board::run_until([] { return carrying(kStartupKeepAlive).size() >= 2; }, 100 * kNsPerMs));
  board::run_for(2 * kNsPerMs);

  std::vector<WireTransfer> sent1 = carrying(row1);
  ASSERT_EQ(5u, sent1.size());  // the first send and four resends, never a sixth
  for (const WireTransfer& t : sent1) EXPECT_EQ(0x5B, t.vc_answer);
  // The restart is the first tick after the fifth refusal.
  uint64_t gave_up = sent1.back().end_ns;
  int k = 1;
  while (link_rig::tick_ns(k) <= gave_up) ++k;
  WireTransfer restart = carrying(kStartupKeepAlive)[1];
  expect_starts_on_tick(restart, k);

  MmStatus s = link_rig::mm();
  EXPECT_EQ(0, s.queue_count);
  EXPECT_EQ(1u, s.stats.fec_cntr);
  // Rows still queued at the restart never go out.
  board::run_for(200 * kNsPerMs);
  size_t after = 0;
  for (int r = 2; r <= 6; ++r) after += carrying(action2(r, 0)).size();
  EXPECT_LT(after, 5u);
  EXPECT_TRUE(carrying(action2(6, 0)).empty());
  link_rig::finish();
}

// A stalled transfer: the driver's word time-out ends it, the layer's own
// time-out fires on the 7th tick after the start, the driver restarts and the
// next keep-alive goes out 7 ticks after that.
TEST(LinkFaults, StalledTransferTimesOutAndTheDriverRestarts) {
  start_quiet();
  link_rig::vc().update_faults([](board::vc::Faults& f) {
    f.stall = 1;
    f.stall_at_word = 2;
  });
  // The keep-alive of tick 11 stalls after two words.
  ASSERT_TRUE(board::run_until([] { return link_rig::vc().transfer_count() >= 2; }, 100 * kNsPerMs));
  std::vector<WireTransfer> all = link_rig::vc().transfers();
  ASSERT_EQ(2u, all.size());
  EXPECT_FALSE(all[1].completed);
  EXPECT_EQ(2u, all[1].display_words.size());
  expect_starts_on_tick(all[1], 11);
  // Tick 12..17 count the time-out 6 -> 0, tick 18 declares it; ticks 19..24
  // count the restart wait 6 -> 0; tick 25 restarts the driver and, the
  // countdown being 0, sends the keep-alive.
  ASSERT_TRUE(board::run_until([] { return link_rig::vc().transfer_count() >= 3; }, 200 * kNsPerMs));
  all = link_rig::vc().transfers();
  EXPECT_EQ(kKeepAlive, all[2].display_frame);
  expect_starts_on_tick(all[2], 25);
  EXPECT_TRUE(all[2].completed);
  EXPECT_EQ(1u, link_rig::drvr().word_timeouts);
  EXPECT_EQ(1u, link_rig::mm().stats.timeouts);
  link_rig::finish();
}

TEST(LinkQueue, EleventhRequestIsRefusedAndOneMoreFitsAfterAnAcknowledgement) {
  start_quiet();
  std::vector<int> results;
  link_rig::call([&] {
    for (int r = 1; r <= 11; ++r) results.push_back(mm_send_action(r));
  });
  EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}), results);
  MmStatus s = link_rig::mm();
  EXPECT_EQ(10, s.queue_count);
  EXPECT_EQ(1u, s.stats.queue_full);
  ASSERT_TRUE(board::run_until([] { return !link_rig::vc().actions().empty(); }, 10 * kNsPerMs));
  int again = -1;
  link_rig::call([&] { again = mm_send_action(11); });
  EXPECT_EQ(1, again);
  ASSERT_TRUE(board::run_until([] { return link_rig::vc().actions().size() >= 11; }, 50 * kNsPerMs));
  std::vector<int> rows;
  for (const auto& a : link_rig::vc().actions()) rows.push_back(a.row);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), rows);
  link_rig::finish();
}

TEST(LinkQueue, RowsOutsideTheTableAreRefused) {
  start_quiet();
  std::vector<int> results;
  link_rig::call([&] {
    for (int r : {-1, 77, 1000, -100000}) results.push_back(mm_send_action(r));
  });
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), results);
  EXPECT_EQ(0, link_rig::mm().queue_count);
  link_rig::finish();
}

// The message layer holds the mask while it calls into the driver, which
// masks and releases on its own: interrupts must stay out until the layer's
// outermost release.
TEST(LinkMask, InnerReleaseDoesNotUnmaskTheOuterSection) {
  static bool seen = false;
  start_quiet();
  bool before = true, after = false;
  link_rig::call([&] {
    kern::ThreadCtl(kern::_NTO_TCTL_IO, nullptr);
    kern::InterruptAttach(51, [](void*, int) -> const kern::sigevent* { seen = true; return nullptr; }, nullptr, 0, 0);
    link_irq_mask();
    mm_send_action(3);  // masks in the layer and in the driver, and releases both
    board::raise_interrupt(51);
    (void)kern::in32(0xFFF40000);  // a point where an unmasked processor takes interrupts
    before = seen;
    link_irq_release();
    after = seen;
  });
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(0u, link_irq_depth());
  link_rig::finish();
}

}  // namespace
