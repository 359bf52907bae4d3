// The vehicle controller on the wire with the program's link in virtual time:
// what it keeps of the transfers, and how the display's resets come back in
// its periodic data.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "link/mm.h"
#include "link/tests/link_rig.h"

namespace {

using board::kNsPerMs;
using board::vc::WireTransfer;

// Each log keeps its latest records; the numbering goes on past the dropped
// ones, and a record holds the words it moved and no room beyond them.
TEST(VehicleControllerLogs, TheLatestRecordsAreKeptEachWithoutSpareRoom) {
  link_rig::start();
  board::vc::VehicleController& vc = link_rig::vc();
  vc.set_log_limit(100);
  ASSERT_TRUE(board::run_until([&] { return vc.transfer_count() >= 350; }, 5000 * kNsPerMs));
  board::run_for(0);
  const size_t count = vc.transfer_count();
  const std::vector<WireTransfer> kept = vc.transfers();
  ASSERT_EQ(100u, kept.size());
  for (size_t i = 1; i < kept.size(); ++i) EXPECT_GE(kept[i].start_ns, kept[i - 1].start_ns) << i;
  // Numbers from the count: the last ten, and none from before the kept ones.
  const std::vector<WireTransfer> last = vc.transfers_from(count - 10);
  ASSERT_EQ(10u, last.size());
  EXPECT_EQ(kept[90].start_ns, last[0].start_ns);
  EXPECT_EQ(100u, vc.transfers_from(0).size());
  EXPECT_EQ(100u, vc.transfers_from(count - 100).size());
  EXPECT_EQ(0u, vc.transfers_from(count).size());
  size_t data_frames = 0;
  for (const WireTransfer& t : kept) {
    EXPECT_EQ(t.display_words.size(), t.display_words.capacity());
    EXPECT_EQ(t.vc_words.size(), t.vc_words.capacity());
    EXPECT_EQ(t.display_frame.size(), t.display_frame.capacity());
    EXPECT_EQ(t.vc_payload.size(), t.vc_payload.capacity());
    data_frames += t.vc_msg == board::vc::kMsgPeriodic;
  }
  EXPECT_GT(data_frames, 0u);
  EXPECT_LE(vc.keepalives().size(), 100u);
  // Cleared, the numbering starts again.
  vc.clear_logs();
  EXPECT_EQ(0u, vc.transfer_count());
  EXPECT_TRUE(vc.transfers().empty());
  link_rig::finish();
}

// A reset the display asks for shows in the next periodic data as done.
TEST(VehicleControllerResets, EachResetRowClearsItsFields) {
  link_rig::start();
  board::vc::VehicleController& vc = link_rig::vc();
  const struct Case {
    int row;
    std::vector<const char*> fields;
  } cases[] = {
      {17, {"AvgFuelEconomy"}},
      {18, {"FuelHistBar1", "FuelHistBar2", "FuelHistBar3", "FuelHistBar4", "FuelHistBar5"}},
      {64, {"TripADistance", "TripAHours", "TripAMinutes", "TripASeconds", "TripAFuelUsed", "TripAFuelEconomy"}},
      {67, {"TripBDistance", "TripBHours", "TripBMinutes", "TripBSeconds", "TripBFuelUsed", "TripBFuelEconomy"}},
  };
  // Past the start-up keep-alive, when the link takes requests.
  ASSERT_TRUE(board::run_until([&] { return !vc.keepalives().empty(); }, 50 * kNsPerMs));
  board::run_for(kNsPerMs);
  // Every field of every case set, so that a row clears only its own.
  for (const Case& c : cases)
    for (const char* f : c.fields) ASSERT_TRUE(vc.set_field(f, 7)) << f;
  std::set<std::string> cleared;
  for (const Case& c : cases) {
    const size_t before = vc.actions().size();
    int queued = 0;
    link_rig::call([&] { queued = mm_send_action(c.row); });
    ASSERT_EQ(1, queued) << c.row;
    ASSERT_TRUE(board::run_until([&] { return vc.actions().size() > before; }, 100 * kNsPerMs)) << c.row;
    EXPECT_EQ(c.row, vc.actions().back().row);
    cleared.insert(c.fields.begin(), c.fields.end());
    for (const Case& other : cases)
      for (const char* f : other.fields) {
        uint32_t v = 99;
        ASSERT_TRUE(vc.field(f, &v)) << f;
        EXPECT_EQ(cleared.count(f) ? 0u : 7u, v) << "after row " << c.row << ": " << f;
      }
  }
  link_rig::finish();
}

}  // namespace
