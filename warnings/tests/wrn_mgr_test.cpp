// The status manager: properties, activation, display modes, the round-robin
// choice and the reconfigurable telltale list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vehicle_data/tests/fake_mm.h"
#include "warnings/tests/wrn_world.h"
#include "warnings/wrn_mgr.h"

namespace {

// Each test starts in warning mode 4, the one mode in which all 82 warnings are displayable; a
// test that needs a hidden warning changes the mode itself.
class Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_mm_reset(1);
    WrnWorldReset(4);
  }
};

// Copies slot 0 too, so each comparison also proves that the unused slot stays 0.
std::vector<uint16_t> Rtt() {
  std::vector<uint16_t> out;
  for (uint16_t slot = 0; slot < WRN_RTT_SLOTS; ++slot) out.push_back(WrnRttList[slot]);
  return out;
}

TEST_F(Manager, PropertiesOfEveryWarning) {
  // Ids 1..82, one digit each.
  const std::string types =
      "2292999922" "2229992212" "7122222222" "2922222911" "1125225222"
      "2222222266" "6666552222" "5266666626" "26";
  const std::string chimes =
      "0000000021" "1001103113" "0022222222" "2300000000" "3330000000"
      "0000000000" "0000333333" "3333330333" "33";
  const std::set<int> timed = {44, 47, 59, 60, 61, 62, 63, 64, 65, 66, 71, 73, 74, 75, 76, 77, 78, 80, 82};
  const std::set<int> mode4 = {1, 2, 21, 22, 47, 65, 66, 67, 68, 69, 71};
  EXPECT_EQ(tWrnProperties[0].type | tWrnProperties[0].displayModes | tWrnProperties[0].monitorModes, 0);
  for (int id = 1; id <= 82; ++id) {
    SCOPED_TRACE("warning " + std::to_string(id));
    const WrnProperties& p = tWrnProperties[id];
    // The strings start at warning 1, hence id - 1: warning 21 reads index 20, the digit 7.
    EXPECT_EQ(p.type, types[id - 1] - '0');
    EXPECT_EQ(p.chime, chimes[id - 1] - '0');
    // The masks add up mode values: 12 is modes 4 and 8, 15 is all of 1, 2, 4 and 8.
    const uint8_t modes = id == 13 ? 15 : mode4.count(id) ? 4 : 12;
    EXPECT_EQ(p.displayModes, modes);
    EXPECT_EQ(p.monitorModes, modes);
    EXPECT_EQ(p.ackResetModes, id == 13 ? 5 : 1);
    // The conditional binds last, so this reads as (timed or 21) ? 1 : 0. Warning 21 is left out
    // of the review without having a display time.
    EXPECT_EQ(p.notInReview, timed.count(id) || id == 21 ? 1 : 0);
    EXPECT_EQ(p.displayTicks, id == 78 ? 200 : timed.count(id) ? 80 : 0);
    EXPECT_EQ(p.appsPopup, id == 21 ? 1 : 0);
    EXPECT_EQ(p.rearm, id == 65 ? 0 : 1);
  }
}

TEST_F(Manager, SetAndClearByType) {
  WrnMgrSetActive(39, 1);  // type 1
  WrnMgrSetActive(12, 1);  // type 2
  EXPECT_EQ(WrnMgrGetStatus(39), 3);
  // The lowest pending id is chosen first, so 12 is acknowledged before 39. Each goes from 3 to 5:
  // the pending bit is exchanged for the acknowledged one.
  WrnMgrNextPending();
  WrnMgrAcknowledgeCurrent();
  WrnMgrNextPending();
  WrnMgrAcknowledgeCurrent();
  EXPECT_EQ(WrnMgrGetStatus(12), 5);
  EXPECT_EQ(WrnMgrGetStatus(39), 5);
  // Clearing takes type 1 from 5 to 4, keeping the acknowledgement, but takes type 2 from 5 to 0.
  // Set again, 39 is therefore back at 5 without a pop-up, while 12 is pending anew at 3.
  WrnMgrSetActive(39, 0);
  WrnMgrSetActive(12, 0);
  EXPECT_EQ(WrnMgrGetStatus(39), 4);
  EXPECT_EQ(WrnMgrGetStatus(12), 0);
  WrnMgrSetActive(39, 1);
  WrnMgrSetActive(12, 1);
  EXPECT_EQ(WrnMgrGetStatus(39), 5);
  EXPECT_EQ(WrnMgrGetStatus(12), 3);
  EXPECT_EQ(WrnMgrGetStatus(83), 0);
  EXPECT_EQ(WrnMgrGetStatus(0xFFFF), 0);
  WrnMgrSetActive(83, 1);  // out of range: nothing
  EXPECT_EQ(WrnMgrGetStatus(83), 0);
}

TEST_F(Manager, DisplayModeChangesClearAcknowledgements) {
  WrnMgrSetActive(13, 1);
  WrnMgrSetActive(12, 1);
  WrnMgrNextPending();
  WrnMgrAcknowledgeCurrent();  // 12
  WrnMgrNextPending();
  WrnMgrAcknowledgeCurrent();  // 13
  WrnMgrSetActive(40, 1);      // pending
  ASSERT_EQ(WrnMgrGetStatus(12), 5);
  ASSERT_EQ(WrnMgrGetStatus(13), 5);

  WrnWorldSetMode(8);  // no acknowledgement changes
  EXPECT_EQ(WrnMgrGetStatus(12), 5);
  EXPECT_EQ(WrnMgrGetStatus(13), 5);
  EXPECT_EQ(WrnMgrGetDisplayMode(), 8);
  EXPECT_EQ(WrnMgrGetCurrent(), 13);

  // Warning 13 has ackResetModes 5, which contains mode 4; 12 has 1, so its acknowledgement
  // survives.
  WrnWorldSetMode(4);  // only 13's
  EXPECT_EQ(WrnMgrGetStatus(12), 5);
  EXPECT_EQ(WrnMgrGetStatus(13), 1);

  WrnMgrNextUnacknowledged();
  WrnWorldSetMode(2);  // display mode 1: every acknowledgement and pending bit, current := 0
  EXPECT_EQ(WrnMgrGetDisplayMode(), 1);
  EXPECT_EQ(WrnMgrGetStatus(12), 1);
  EXPECT_EQ(WrnMgrGetStatus(13), 1);
  EXPECT_EQ(WrnMgrGetStatus(40), 1);
  EXPECT_EQ(WrnMgrGetCurrent(), 0);
  // In display mode 1 only 13 is displayable.
  EXPECT_EQ(WrnMgrAnyUnacknowledged(), 1);
  // 12 and 40 are still active and unacknowledged, but their display modes are 4 and 8, so nothing
  // is left to count.
  WrnMgrSetActive(13, 0);
  EXPECT_EQ(WrnMgrAnyUnacknowledged(), 0);
  WrnWorldSetMode(0);  // before the first setting: as 1
  EXPECT_EQ(WrnMgrGetDisplayMode(), 1);
}

TEST_F(Manager, QueriesIgnoreWhatIsNotDisplayable) {
  WrnMgrSetActive(21, 1);  // type 7
  EXPECT_EQ(WrnMgrAnyUnacknowledged(), 1);
  EXPECT_EQ(WrnMgrAnyUnacknowledgedNotApps(), 0);
  EXPECT_EQ(WrnMgrAnyPending(), 1);
  WrnWorldSetMode(8);
  // Active again, yet 21 is displayable in mode 4 alone, so the queries skip it in mode 8.
  WrnMgrSetActive(21, 1);
  EXPECT_EQ(WrnMgrAnyUnacknowledged(), 0);
  EXPECT_EQ(WrnMgrAnyPending(), 0);
  WrnMgrSetActive(12, 1);
  EXPECT_EQ(WrnMgrAnyUnacknowledgedNotApps(), 1);
  WrnMgrNextPending();
  EXPECT_EQ(WrnMgrGetCurrent(), 12);
  // 12 is itself unacknowledged, but it is the current warning and this query leaves that one out;
  // 30 then makes it true.
  EXPECT_EQ(WrnMgrAnyOtherUnacknowledged(), 0);
  WrnMgrSetActive(30, 1);
  EXPECT_EQ(WrnMgrAnyOtherUnacknowledged(), 1);
}

TEST_F(Manager, RoundRobinChoice) {
  // Pending 33 and 12: the lowest, whatever the current warning.
  WrnMgrSetActive(33, 1);
  WrnMgrSetActive(12, 1);
  WrnMgrSetActive(40, 1);
  WrnMgrNextPending();
  EXPECT_EQ(stWrnPopupID, 12);
  EXPECT_EQ(gWrn.show_events, 1);
  // Choosing a warning does not use up its pending bit, so 12 wins again until that bit is
  // cleared.
  WrnMgrNextPending();
  EXPECT_EQ(stWrnPopupID, 12);
  WrnMgrClearCurrentPending();
  EXPECT_EQ(WrnMgrCurrentPending(), 0);
  WrnMgrNextPending();
  EXPECT_EQ(stWrnPopupID, 33);

  // Unacknowledged 5 and 40 with 40 current: wraps to 5; with 40 alone, 40 again.
  WrnWorldReset(4);
  WrnMgrSetActive(5, 1);
  WrnMgrSetActive(40, 1);
  WrnMgrSetActive(12, 1);
  WrnMgrNextPending();
  WrnMgrAcknowledgeCurrent();  // 5
  WrnMgrNextPending();
  WrnMgrAcknowledgeCurrent();  // 12
  WrnMgrNextPending();         // 40
  ASSERT_EQ(WrnMgrGetCurrent(), 40);
  // Takes back the acknowledgement of 5, leaving 5 and 40 unacknowledged and 12 acknowledged.
  WrnMgrRedisplay(5);
  WrnMgrClearCurrentPending();
  // The first argument is the mask and the second the value wanted under it: active set,
  // acknowledged clear. 12 has both bits and is passed over, so the search from 40 wraps round to
  // 5.
  WrnMgrFindNext(WrnStatusActive | WrnStatusAcknowledged, WrnStatusActive, 0);
  EXPECT_EQ(WrnMgrGetCurrent(), 5);
  WrnMgrAcknowledgeCurrent();
  WrnMgrNextUnacknowledged();
  EXPECT_EQ(WrnMgrGetCurrent(), 40);
  WrnMgrNextUnacknowledged();
  EXPECT_EQ(WrnMgrGetCurrent(), 40);
  EXPECT_EQ(stWrnPopupID, 40);
  WrnMgrReshowCurrent();
  EXPECT_EQ(stWrnPopupID, 40);

  // Nothing displayable matches: the matching pending bits go, the current stays.
  WrnWorldSetMode(8);
  WrnMgrSetActive(67, 1);  // mode 4 only
  // The pending bit of 40 was cleared above, so 67 is the one pending warning and mode 8 hides it.
  // The event count is saved to show that no pop-up is announced.
  const int shows = gWrn.show_events;
  WrnMgrNextPending();
  EXPECT_EQ(WrnMgrGetStatus(67), 1);
  EXPECT_EQ(WrnMgrGetCurrent(), 40);
  EXPECT_EQ(gWrn.show_events, shows);
}

TEST_F(Manager, AcknowledgeOnlyWhatIsShowable) {
  WrnMgrSetActive(67, 1);
  WrnMgrNextPending();
  ASSERT_EQ(WrnMgrGetCurrent(), 67);
  WrnWorldSetMode(8);  // 67 no longer displayable
  WrnMgrSetActive(67, 1);
  // 67 is still the current warning, but being current is not enough: it must also be displayable
  // for the acknowledgement to count.
  WrnMgrAcknowledgeCurrent();
  EXPECT_EQ(WrnMgrCurrentAcknowledged(), 0);
  WrnWorldSetMode(4);
  WrnMgrSetActive(67, 0);
  // On an inactive warning the acknowledged bit must not appear, or the status would read 4
  // instead of 0.
  WrnMgrAcknowledgeCurrent();  // inactive
  EXPECT_EQ(WrnMgrGetStatus(67), 0);
  EXPECT_EQ(WrnMgrCurrentShowable(), 0);
}

TEST_F(Manager, CurrentTypeQueries) {
  // 12 must stay last: the steps after the loop acknowledge the warning it leaves current and
  // expect 12 to read 5.
  const std::pair<uint16_t, int> cases[] = {{44, 5}, {59, 6}, {21, 7}, {12, 2}};
  for (const auto& [id, type] : cases) {
    // Without a reset on each round, 44 would still be pending when 59 is set and, being lower,
    // would be chosen in its place.
    WrnWorldReset(4);
    WrnMgrSetActive(id, 1);
    WrnMgrNextPending();
    ASSERT_EQ(WrnMgrGetCurrent(), id);
    EXPECT_EQ(WrnMgrCurrentTypeIs3(), 0);
    EXPECT_EQ(WrnMgrCurrentTypeIs4(), 0);
    EXPECT_EQ(WrnMgrCurrentTypeIs5(), type == 5);
    EXPECT_EQ(WrnMgrCurrentTypeIs6(), type == 6);
    EXPECT_EQ(WrnMgrCurrentTypeIs7(), type == 7);
    EXPECT_EQ(WrnIsAppsPopup(), type == 7);
  }
  // No record has type 3 or 4: the reminder changes nothing.
  WrnMgrAcknowledgeCurrent();
  WrnMgrRemindAll();
  EXPECT_EQ(WrnMgrGetStatus(12), 5);
}

TEST_F(Manager, ReconfigurableTelltaleList) {
  WrnMgrRttSet(1, 1);
  WrnMgrRttSet(2, 1);
  WrnMgrRttSet(5, 1);
  EXPECT_EQ(bWrnRttInserted, 1);
  EXPECT_EQ(Rtt(), (std::vector<uint16_t>{0, 1, 2, 5, 0, 0, 0, 0}));
  // Removal closes the gap and keeps the order of the rest: 5 moves from slot 3 to slot 2.
  WrnMgrRttSet(2, 0);
  EXPECT_EQ(Rtt(), (std::vector<uint16_t>{0, 1, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bWrnRttRemoved, 1);
  // The test lowers the flag by hand, so that setting the already listed 5 can be seen not to
  // raise it again.
  bWrnRttInserted = 0;
  WrnMgrRttSet(5, 1);
  EXPECT_EQ(bWrnRttInserted, 0);
  EXPECT_EQ(WrnMgrRttCount(), 2);
  bWrnRttRemoved = 0;
  WrnMgrRttSet(3, 0);  // not listed
  EXPECT_EQ(bWrnRttRemoved, 0);
  for (uint16_t n : {3, 4, 6, 7}) WrnMgrRttSet(n, 1);
  EXPECT_EQ(Rtt(), (std::vector<uint16_t>{0, 1, 5, 3, 4, 6, 7, 0}));
  // A telltale that returns goes to the end, not to its former place. With 2 back, all seven are
  // listed and slots 1 to 7 are full.
  WrnMgrRttSet(2, 1);
  EXPECT_EQ(WrnMgrRttCount(), 7);
  WrnMgrRttSet(8, 1);  // no such telltale
  WrnMgrRttSet(0, 1);
  EXPECT_EQ(Rtt(), (std::vector<uint16_t>{0, 1, 5, 3, 4, 6, 7, 2}));
  // Removing the first entry moves the other six down one slot, and the last slot must be zeroed
  // or 2 would be listed twice.
  WrnMgrRttSet(1, 0);
  EXPECT_EQ(Rtt(), (std::vector<uint16_t>{0, 5, 3, 4, 6, 7, 2, 0}));
  EXPECT_EQ(WrnMgrRttEntry(1), 5);
  // Six are listed now, so positions 1 to 6 hold a telltale; 0, the empty slot 7 and positions
  // past the array read as 0.
  for (uint16_t p : {0, 7, 8, 9, 0xFFFF}) EXPECT_EQ(WrnMgrRttEntry(p), 0) << p;
  WrnMgrInit();
  EXPECT_EQ(Rtt(), (std::vector<uint16_t>(8, 0)));
  EXPECT_EQ(bWrnRttInserted | bWrnRttRemoved, 0);
}

}  // namespace
