// The 82 detectors through the real decoder: raw payload bits, decoded fields,
// the status bytes and the telltales they light.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/hmi_gfx.h"
#include "platform/tests/gfx_recorder.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/tests/fake_mm.h"
#include "warnings/tests/wrn_world.h"
#include "warnings/wrn_detect.h"
#include "warnings/wrn_mgr.h"
#include "warnings/wrn_telltales.h"

namespace {

// Each warning's received condition: the field, the bit of its decoded value,
// the warning modes it is monitored in, and whether it holds until acknowledged.
struct Condition {
  uint16_t id;
  const char* field;
  uint8_t bit;
  uint8_t modes;
  bool latched;
};

constexpr Condition kConditions[] = {
    {1, "RemoveObjectsPassengerSeat", 0, 4, false},
    {2, "ServiceStabilix", 0, 4, false},
    {3, "DoorAjarBits", 1, 12, false},
    {4, "TransportMode", 0, 12, false},
    {5, "DoorAjarBits", 2, 12, false},
    {6, "DoorAjarBits", 3, 12, false},
    {7, "DoorAjarBits", 4, 12, false},
    {8, "DoorAjarBits", 0, 12, false},
    {9, "PowerSteeringBits", 1, 12, false},
    {10, "PowerSteeringBits", 2, 12, false},
    {11, "PowerSteeringBits", 0, 12, false},
    {12, "TrailerSway", 0, 12, false},
    {13, "AlarmStartVehicle", 0, 15, false},
    {14, "LowOilPressure", 0, 12, false},
    {15, "Warning15Flag", 0, 12, false},
    {16, "EngineOvertemp", 0, 12, false},
    {17, "PowerReducedEngineTemp", 0, 12, false},
    {18, "CheckBrakeSystem", 0, 12, false},
    {19, "BrakeStatusBits", 0, 12, false},
    {20, "BrakeStatusBits", 1, 12, false},
    // 21 needs its request flag as well: below.
    {22, "RearParkAidStatus", 1, 4, false},
    {23, "TirePressureBits", 0, 12, false},
    {24, "TirePressureBits", 1, 12, false},
    {25, "TirePressureBits", 2, 12, false},
    {26, "TirePressureBits", 3, 12, false},
    {27, "TirePressureBits", 4, 12, false},
    {28, "TirePressureBits", 5, 12, false},
    {29, "TirePressureBits", 6, 12, false},
    {30, "TirePressureBits", 8, 12, false},
    {31, "TirePressureBits", 9, 12, false},
    {32, "FuelLevelLow", 0, 12, false},
    {33, "CheckDrivelineBits", 0, 12, false},
    {34, "CheckDrivelineBits", 1, 12, false},
    {35, "DrivelineOffBits", 1, 12, false},
    {36, "DrivelineOffBits", 0, 12, false},
    {37, "CheckLockingDiff", 0, 12, false},
    {38, "Warning38Flag", 0, 12, false},
    {39, "OilChangeBits", 0, 12, false},
    {40, "OilChangeBits", 1, 12, false},
    {41, "TrailerStatusBits", 0, 12, false},
    {42, "TrailerStatusBits", 1, 12, false},
    {43, "TrailerStatusBits", 2, 12, false},
    {44, "TrailerStatusBits", 6, 12, true},
    {45, "TrailerStatusBits", 3, 12, false},
    {46, "TrailerStatusBits", 4, 12, false},
    {47, "StartingSystemFault", 0, 4, true},
    {48, "Shift4x4Bits", 0, 12, false},
    {49, "Shift4x4Bits", 1, 12, false},
    {50, "Shift4x4Bits", 2, 12, false},
    {51, "Shift4x4Bits", 3, 12, false},
    {52, "Shift4x4Bits", 4, 12, false},
    {53, "Shift4x4Bits", 5, 12, false},
    {54, "Shift4x4Bits", 6, 12, false},
    {55, "Shift4x4Bits", 8, 12, false},
    {56, "Shift4x4Bits", 9, 12, false},
    {57, "Shift4x4Bits", 10, 12, false},
    {58, "CheckFuelFillInlet", 0, 12, false},
    {59, "StabilixStatusBits", 2, 12, false},
    {60, "StabilixStatusBits", 4, 12, false},
    {61, "StabilixStatusBits", 0, 12, false},
    {62, "StabilixStatusBits", 1, 12, false},
    {63, "StabilixStatusBits", 3, 12, false},
    {64, "KeyProgramFailed", 0, 12, false},
    {65, "SentrelStatusBits", 0, 4, true},
    {66, "SentrelStatusBits", 1, 4, true},
    {67, "SentrelStatusBits", 2, 4, false},
    {68, "SentrelStatusBits", 3, 4, false},
    {69, "SentrelStatusBits", 4, 4, false},
    {70, "SentrelStatusBits", 5, 12, false},
    {71, "SentrelStatusBits", 6, 4, true},
    {72, "OffRoadModeBits", 0, 12, false},
    {73, "OffRoadModeBits", 1, 12, false},
    {74, "OffRoadModeBits", 2, 12, false},
    {75, "HillDescentBits", 6, 12, false},
    {76, "HillDescentBits", 1, 12, false},
    {77, "HillDescentBits", 2, 12, false},
    {78, "HillDescentBits", 8, 12, false},
    {79, "HillDescentBits", 3, 12, false},
    {80, "HillDescentBits", 4, 12, false},
    {81, "HillDescentBits", 5, 12, false},
    {82, "HillDescentBits", 7, 12, false},
};
static_assert(sizeof kConditions / sizeof kConditions[0] == 81);

constexpr uint8_t kModes[] = {1, 2, 4, 8};
constexpr uint8_t kActivePending = WrnStatusActive | WrnStatusPending;

// The reconfigurable telltale each warning lights.
uint16_t RttOf(uint16_t id) {
  switch (id) {
    case 3: case 5: case 6: case 7: case 8: return 1;
    case 14: return 2;
    case 15: return 3;
    case 16: return 4;
    case 32: return 5;
    case 33: case 34: case 38: return 6;
    default: return 0;
  }
}

// Raw byte and bit of bit `bit` of a field's decoded value.
std::pair<int, int> RawPlace(const char* field, uint8_t bit) {
  const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, field);
  uint8_t raw[HMI_RX_PERIODIC_LENGTH] = {};
  HmiRxRawPut(raw, f->byte, f->bit, f->bits, 1u << bit);
  for (int b = 0; b < HMI_RX_PERIODIC_LENGTH; ++b) {
    for (int k = 0; k < 8; ++k) {
      if ((raw[b] >> k) & 1) return {b, k};
    }
  }
  return {-1, -1};
}

std::string Statuses() {
  std::string out;
  for (uint16_t id = 0; id <= 90; ++id) {
    if (WrnMgrGetStatus(id) != 0) out += std::to_string(id) + ":" + std::to_string(WrnMgrGetStatus(id)) + " ";
  }
  return out;
}

std::string Expect(uint16_t id, uint8_t status) {
  return status == 0 ? "" : std::to_string(id) + ":" + std::to_string(status) + " ";
}

std::set<uint16_t> RttListed() {
  std::set<uint16_t> out;
  for (uint16_t p = 1; p <= WrnMgrRttCount(); ++p) out.insert(WrnMgrRttEntry(p));
  return out;
}

// The driver acknowledges the lowest pending warning.
void AcknowledgeNext() {
  WrnMgrNextPending();
  WrnMgrAcknowledgeCurrent();
}

void Tick() {
  WrnDecodeAndDetect();
  WrnTellTalesUpdate();
  WrnRttUpdateList();
}

class Detectors : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_mm_reset(1);
    gGfx.Clear();
  }
};

// Every raw bit of the periodic payload set alone, in each warning mode: the
// warning it belongs to is raised where its modes allow, and no other; bits of
// no warning raise nothing; the telltale bits light their frames.
TEST_F(Detectors, EveryRawBitAloneRaisesItsWarningOnly) {
  std::map<std::pair<int, int>, const Condition*> by_place;
  for (const Condition& c : kConditions) by_place[RawPlace(c.field, c.bit)] = &c;
  ASSERT_EQ(by_place.size(), 81u);

  // Raw places of the fixed telltales and RTT 7.
  const auto elocker = RawPlace("ElockerEngaged", 0);
  const auto telltale3 = RawPlace("TellTale3Flag", 0);
  const auto level1 = RawPlace("FourByFourMode", 0);  // level 1
  const auto level2 = RawPlace("FourByFourMode", 1);  // level 2
  const auto level4 = RawPlace("FourByFourMode", 2);  // 4 and more read as 4
  const auto hill = RawPlace("HillDescentBits", 0);

  int raised = 0;
  for (uint8_t mode : kModes) {
    for (int byte = 0; byte < HMI_RX_PERIODIC_LENGTH; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " byte " + std::to_string(byte) + " bit " +
                     std::to_string(bit));
        WrnWorldReset(mode);
        gGfx.Clear();
        stRxDisplayPeriodicData.data[byte] = static_cast<uint8_t>(1u << bit);
        Tick();

        const auto place = std::make_pair(byte, bit);
        const auto it = by_place.find(place);
        std::string expected;
        std::set<uint16_t> rtt;
        if (it != by_place.end() && (it->second->modes & mode) != 0) {
          expected = Expect(it->second->id, kActivePending);
          if (RttOf(it->second->id) != 0) rtt.insert(RttOf(it->second->id));
          ++raised;
        }
        const bool telltales = mode == 4 || mode == 8;
        if (telltales && place == hill) rtt.insert(7);
        EXPECT_EQ(Statuses(), expected);
        EXPECT_EQ(RttListed(), rtt);

        uint16_t tt1 = 0, tt2 = 0, tt3 = 0;
        if (telltales && place == level1) tt1 = 14;
        if (telltales && place == level2) tt1 = 13;
        if (telltales && place == level4) tt1 = 11;
        if (telltales && place == elocker) tt2 = 22;
        if (telltales && place == telltale3) tt3 = 9;
        EXPECT_EQ(gGfx.value[HMI_ANIM_tell_tale_1], tt1);
        EXPECT_EQ(gGfx.value[HMI_ANIM_tell_tale_2], tt2);
        EXPECT_EQ(gGfx.value[HMI_ANIM_tell_tale_3], tt3);
      }
    }
  }
  // Modes 1 and 2: warning 13 only; 4: all 81; 8: all but the ten of mode 4 alone.
  EXPECT_EQ(raised, 1 + 1 + 81 + 71);
}

// Bit 7 of the trailer status byte belongs to no warning; its value 0x40 is warning 44 alone.
TEST_F(Detectors, TrailerStatusTopBitRaisesNothing) {
  const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, "TrailerStatusBits");
  for (uint8_t raw : {uint8_t{0x80}, uint8_t{0x40}, uint8_t{0xC0}}) {
    WrnWorldReset(4);
    stRxDisplayPeriodicData.data[f->byte] = raw;
    Tick();
    EXPECT_EQ(Statuses(), raw == 0x80 ? "" : "44:3 ") << int{raw};
  }
}

// Each warning raised then cleared: plain ones clear at once, latched ones
// once the driver acknowledged them.
TEST_F(Detectors, ClearingTheBitClearsTheWarning) {
  for (const Condition& c : kConditions) {
    for (uint8_t mode : kModes) {
      if ((c.modes & mode) == 0) continue;
      SCOPED_TRACE("warning " + std::to_string(c.id) + " mode " + std::to_string(mode));
      WrnWorldReset(mode);
      WrnRawPut(c.field, 1u << c.bit);
      Tick();
      ASSERT_EQ(Statuses(), Expect(c.id, kActivePending));
      WrnRawClear();
      Tick();
      if (c.latched) {
        EXPECT_EQ(Statuses(), Expect(c.id, kActivePending));
        Tick();
        EXPECT_EQ(Statuses(), Expect(c.id, kActivePending));
        WrnMgrNextPending();
        ASSERT_EQ(stWrnPopupID, c.id);
        WrnMgrAcknowledgeCurrent();
        EXPECT_EQ(Statuses(), Expect(c.id, WrnStatusActive | WrnStatusAcknowledged));
        Tick();
      }
      EXPECT_EQ(Statuses(), "");
      EXPECT_TRUE(RttListed().empty());
    }
  }
}

// Warning 21: its request flag with the park aid bit or the camera flag, in mode 4 only.
TEST_F(Detectors, RearParkAidPopupFollowsItsRequestFlag) {
  struct Case {
    uint32_t request, park_aid, camera;
    bool raised;
  };
  const Case cases[] = {{1, 1, 0, true}, {1, 0, 1, true}, {1, 1, 1, true}, {1, 0, 0, false},
                        {0, 1, 0, false}, {0, 0, 1, false}, {1, 2, 0, false}};
  for (uint8_t mode : kModes) {
    for (const Case& k : cases) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " request " + std::to_string(k.request) + " aid " +
                   std::to_string(k.park_aid) + " camera " + std::to_string(k.camera));
      WrnWorldReset(mode);
      WrnRawPut("RearParkPopupRequest", k.request);
      WrnRawPut("RearParkAidStatus", k.park_aid);
      WrnRawPut("RearCameraAvailable", k.camera);
      Tick();
      std::string expected = k.raised && mode == 4 ? "21:3 " : "";
      if (k.park_aid == 2 && mode == 4) expected = "22:3 ";  // bit 1 is warning 22's own
      EXPECT_EQ(Statuses(), expected);
      if (!k.raised || mode != 4) continue;
      // Clearing the request flag alone clears it.
      WrnRawPut("RearParkPopupRequest", 0);
      Tick();
      EXPECT_EQ(Statuses(), "");
      // Back, then the condition goes while the request stays.
      WrnRawPut("RearParkPopupRequest", 1);
      Tick();
      EXPECT_EQ(Statuses(), "21:3 ");
      WrnRawPut("RearParkAidStatus", 0);
      WrnRawPut("RearCameraAvailable", 0);
      Tick();
      EXPECT_EQ(Statuses(), "");
    }
  }
}

// A mode change out of a warning's modes clears it once; later polls call nothing.
TEST_F(Detectors, LeavingTheMonitorModesClearsOnce) {
  WrnWorldReset(4);
  WrnRawPut("RemoveObjectsPassengerSeat", 1);
  WrnRawPut("TrailerStatusBits", 0x40);  // 44, latched, modes 4 and 8
  WrnRawPut("StartingSystemFault", 1);   // 47, latched, mode 4 only
  Tick();
  EXPECT_EQ(Statuses(), "1:3 44:3 47:3 ");
  WrnWorldSetMode(8);
  Tick();
  // Not latched in the mode clear: 47 goes unacknowledged.
  EXPECT_EQ(Statuses(), "44:3 ");
  WrnMgrRedisplay(1);  // inactive: nothing
  Tick();
  EXPECT_EQ(Statuses(), "44:3 ");
  // Back in mode 4 the conditions that stayed are set again on the first poll.
  WrnWorldSetMode(4);
  Tick();
  EXPECT_EQ(Statuses(), "1:3 44:3 47:3 ");
}

// A condition that stays raises its warning once: acknowledged, it stays so.
TEST_F(Detectors, SteadyConditionSetsOnce) {
  WrnWorldReset(4);
  WrnRawPut("DoorAjarBits", 0x02);
  Tick();
  AcknowledgeNext();
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(Statuses(), "3:5 ");
}

// 45 and 46 pop up again on a gain change (46: or an output change), each
// against its own remembered gain.
TEST_F(Detectors, TrailerGainChangeShowsTheGainPopupAgain) {
  WrnWorldReset(4);
  WrnRawPut("TrailerBrakeGain", 50);
  WrnRawPut("TrailerStatusBits", 0x08);  // 45
  Tick();
  AcknowledgeNext();
  ASSERT_EQ(Statuses(), "45:5 ");
  Tick();
  EXPECT_EQ(Statuses(), "45:5 ");
  WrnRawPut("TrailerBrakeGain", 55);
  Tick();
  EXPECT_EQ(Statuses(), "45:3 ");
  Tick();
  EXPECT_EQ(Statuses(), "45:3 ");

  // 46 now set with gain 55, output 3; 45 cleared.
  WrnRawPut("TrailerStatusBits", 0x10);
  WrnRawPut("TrailerBrakeOutput", 3);
  Tick();
  ASSERT_EQ(Statuses(), "46:3 ");
  AcknowledgeNext();
  WrnRawPut("TrailerBrakeOutput", 4);  // output alone
  Tick();
  EXPECT_EQ(Statuses(), "46:3 ");
  AcknowledgeNext();
  // 45 set again with a new gain is a new pop-up; 46, still set, comes again for the gain.
  WrnRawPut("TrailerStatusBits", 0x18);
  WrnRawPut("TrailerBrakeGain", 60);
  Tick();
  EXPECT_EQ(Statuses(), "45:3 46:3 ");

  // A gain change while 45 is not set only remembers the gain.
  WrnWorldReset(4);
  WrnRawPut("TrailerBrakeGain", 40);
  Tick();
  WrnRawPut("TrailerBrakeGain", 50);
  Tick();
  EXPECT_EQ(Statuses(), "");
  WrnRawPut("TrailerStatusBits", 0x08);
  WrnRawPut("TrailerBrakeGain", 50);
  Tick();
  AcknowledgeNext();
  Tick();
  EXPECT_EQ(Statuses(), "45:5 ");
}

// A type-1 warning acknowledged, cleared and set again stays acknowledged; a
// type-2 warning pops up again.
TEST_F(Detectors, AcknowledgedTypeOneReturnsWithoutPopup) {
  WrnWorldReset(4);
  WrnRawPut("BrakeStatusBits", 0x01);   // 19, type 1
  WrnRawPut("CheckBrakeSystem", 1);     // 18, type 2
  Tick();
  AcknowledgeNext();
  AcknowledgeNext();
  ASSERT_EQ(Statuses(), "18:5 19:5 ");
  WrnRawClear();
  Tick();
  EXPECT_EQ(Statuses(), "19:4 ");
  WrnRawPut("BrakeStatusBits", 0x01);
  WrnRawPut("CheckBrakeSystem", 1);
  Tick();
  EXPECT_EQ(Statuses(), "18:3 19:5 ");
  EXPECT_EQ(WrnMgrAnyPending(), 1);
  WrnRawPut("CheckBrakeSystem", 0);
  Tick();
  EXPECT_EQ(WrnMgrAnyPending(), 0);
  EXPECT_EQ(WrnMgrAnyUnacknowledged(), 0);
}

}  // namespace
