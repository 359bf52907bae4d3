// Every action row: the message table points at the row's object with its
// length, and the row's sender queues that row, leaves the object holding the
// bytes of its form, and returns what the link returned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/hmi_tx.h"
#include "vehicle_data/sbus_tables.h"
#include "vehicle_data/tests/fake_mm.h"

namespace {

// Checks the table of outgoing action messages against the functions that send them, and the
// clearing of the records at init. A table here pairs a row number with its object, its size and
// its sender; the form says which of three signatures the sender has. The parameterized test goes
// through the table twice, with the link accepting and refusing, and compares three things: the
// row queued on the fake link, the bytes queued, and the bytes left in the object. The objects are
// globals shared by all cases, so a case starts with HmiRxTxInit().
enum Form { VALUE, SIGNAL, COPY };

// One expected table row. Exactly one of the three function pointers is set, the one that matches
// form; the test calls through form without a null check, so the two must agree.
struct TxRow {
  int row;
  // Both the length the message table must show and the number of bytes compared in the object.
  uint16_t size;
  Form form;
  // Untyped, because the objects have different types; it is compared by address with the table
  // entry and read as plain bytes.
  const void* object;
  int (*value)(uint8_t);
  int (*signal)(void);
  int (*copy)(const uint8_t*, uint8_t);
  // Names the row in failure messages, as a function pointer would print only an address.
  const char* sender;
};

// Entry i describes row i + 1, since row 0 is the spare message and has no sender. Values and
// signals take 2 bytes, trailer names 15, part numbers 24 and ROM levels 4. A new row needs its
// form, its size and the pointer in the matching column, with null in the other two.
const TxRow kRows[] = {
    {1, 2, VALUE, &stTxSetRearParkAid, HmiTxSetRearParkAid, nullptr, nullptr, "HmiTxSetRearParkAid"},
    {2, 2, VALUE, &stTxSetTrailerBrkMode, HmiTxSetTrailerBrkMode, nullptr, nullptr, "HmiTxSetTrailerBrkMode"},
    {3, 2, VALUE, &stTxSetTrailerSwayCtrl, HmiTxSetTrailerSwayCtrl, nullptr, nullptr, "HmiTxSetTrailerSwayCtrl"},
    {4, 2, VALUE, &stTxSetAutoLampDelay, HmiTxSetAutoLampDelay, nullptr, nullptr, "HmiTxSetAutoLampDelay"},
    {5, 2, VALUE, &stTxSetAutoLock, HmiTxSetAutoLock, nullptr, nullptr, "HmiTxSetAutoLock"},
    {6, 2, VALUE, &stTxSetAutoUnlock, HmiTxSetAutoUnlock, nullptr, nullptr, "HmiTxSetAutoUnlock"},
    {7, 2, VALUE, &stTxSetUnlocking, HmiTxSetUnlocking, nullptr, nullptr, "HmiTxSetUnlocking"},
    {8, 2, VALUE, &stTxSetCreateSentrel, HmiTxSetCreateSentrel, nullptr, nullptr, "HmiTxSetCreateSentrel"},
    {9, 2, VALUE, &stTxSetStabilix, HmiTxSetStabilix, nullptr, nullptr, "HmiTxSetStabilix"},
    {10, 2, VALUE, &stTxSetMaxMph, HmiTxSetMaxMph, nullptr, nullptr, "HmiTxSetMaxMph"},
    {11, 2, VALUE, &stTxSetSpeedWarn, HmiTxSetSpeedWarn, nullptr, nullptr, "HmiTxSetSpeedWarn"},
    {12, 2, VALUE, &stTxSetVolumeLimit, HmiTxSetVolumeLimit, nullptr, nullptr, "HmiTxSetVolumeLimit"},
    {13, 2, VALUE, &stTxSetClearSentrel, HmiTxSetClearSentrel, nullptr, nullptr, "HmiTxSetClearSentrel"},
    {14, 2, VALUE, &stTxSetLanguage, HmiTxSetLanguage, nullptr, nullptr, "HmiTxSetLanguage"},
    {15, 2, VALUE, &stTxSetUnit, HmiTxSetUnit, nullptr, nullptr, "HmiTxSetUnit"},
    {16, 2, VALUE, &stTxSetSystemReset, HmiTxSetSystemReset, nullptr, nullptr, "HmiTxSetSystemReset"},
    {17, 2, SIGNAL, &stTxFuelEconReset, nullptr, HmiTxFuelEconReset, nullptr, "HmiTxFuelEconReset"},
    {18, 2, SIGNAL, &stTxFuelHistReset, nullptr, HmiTxFuelHistReset, nullptr, "HmiTxFuelHistReset"},
    {19, 2, VALUE, &stTxSetFuelHistDuration, HmiTxSetFuelHistDuration, nullptr, nullptr, "HmiTxSetFuelHistDuration"},
    {20, 2, SIGNAL, &stTxVehicleIntroComplete, nullptr, HmiTxVehicleIntroComplete, nullptr, "HmiTxVehicleIntroComplete"},
    {21, 2, SIGNAL, &stTxEtmGaugeTest, nullptr, HmiTxEtmGaugeTest, nullptr, "HmiTxEtmGaugeTest"},
    {22, 2, SIGNAL, &stTxEtmBulbCheckStart, nullptr, HmiTxEtmBulbCheckStart, nullptr, "HmiTxEtmBulbCheckStart"},
    {23, 2, SIGNAL, &stTxEtmBulbCheckEnd, nullptr, HmiTxEtmBulbCheckEnd, nullptr, "HmiTxEtmBulbCheckEnd"},
    {24, 2, SIGNAL, &stTxEtmStart, nullptr, HmiTxEtmStart, nullptr, "HmiTxEtmStart"},
    {25, 2, SIGNAL, &stTxEtmEnd, nullptr, HmiTxEtmEnd, nullptr, "HmiTxEtmEnd"},
    {26, 2, VALUE, &stTxSetMenuControl, HmiTxSetMenuControl, nullptr, nullptr, "HmiTxSetMenuControl"},
    {27, 2, VALUE, &stTxSetRearCameraZoom, HmiTxSetRearCameraZoom, nullptr, nullptr, "HmiTxSetRearCameraZoom"},
    {28, 2, VALUE, &stTxSetRearCameraDelay, HmiTxSetRearCameraDelay, nullptr, nullptr, "HmiTxSetRearCameraDelay"},
    {29, 2, VALUE, &stTxSetRearCameraVisualAid, HmiTxSetRearCameraVisualAid, nullptr, nullptr, "HmiTxSetRearCameraVisualAid"},
    {30, 2, VALUE, &stTxSetRearCameraGuide, HmiTxSetRearCameraGuide, nullptr, nullptr, "HmiTxSetRearCameraGuide"},
    {31, 2, VALUE, &stTxSetPowerRunningBoards, HmiTxSetPowerRunningBoards, nullptr, nullptr, "HmiTxSetPowerRunningBoards"},
    {32, 2, VALUE, &stTxSetEasyEntryExit, HmiTxSetEasyEntryExit, nullptr, nullptr, "HmiTxSetEasyEntryExit"},
    {33, 2, VALUE, &stTxWarningPlayChime, HmiTxWarningPlayChime, nullptr, nullptr, "HmiTxWarningPlayChime"},
    {34, 2, VALUE, &stTxWarningDoorDisplayed, HmiTxWarningDoorDisplayed, nullptr, nullptr, "HmiTxWarningDoorDisplayed"},
    {35, 2, VALUE, &stTxSetOilLifeReset, HmiTxSetOilLifeReset, nullptr, nullptr, "HmiTxSetOilLifeReset"},
    {36, 2, VALUE, &stTxSetDteCalculation, HmiTxSetDteCalculation, nullptr, nullptr, "HmiTxSetDteCalculation"},
    {37, 2, VALUE, &stTxSetCourtesyWipe, HmiTxSetCourtesyWipe, nullptr, nullptr, "HmiTxSetCourtesyWipe"},
    {38, 2, VALUE, &stTxSetRemoteStartDuration, HmiTxSetRemoteStartDuration, nullptr, nullptr, "HmiTxSetRemoteStartDuration"},
    {39, 2, VALUE, &stTxSetRemoteStartHeaterAc, HmiTxSetRemoteStartHeaterAc, nullptr, nullptr, "HmiTxSetRemoteStartHeaterAc"},
    {40, 2, VALUE, &stTxSetRemoteStartFrontDefrost, HmiTxSetRemoteStartFrontDefrost, nullptr, nullptr, "HmiTxSetRemoteStartFrontDefrost"},
    {41, 2, VALUE, &stTxSetRemoteStartRearDefrost, HmiTxSetRemoteStartRearDefrost, nullptr, nullptr, "HmiTxSetRemoteStartRearDefrost"},
    {42, 2, VALUE, &stTxSetRemoteStartDriverSeat, HmiTxSetRemoteStartDriverSeat, nullptr, nullptr, "HmiTxSetRemoteStartDriverSeat"},
    {43, 2, VALUE, &stTxSetRemoteStartPassSeat, HmiTxSetRemoteStartPassSeat, nullptr, nullptr, "HmiTxSetRemoteStartPassSeat"},
    {44, 2, VALUE, &stTxSetRemoteStartQuietStart, HmiTxSetRemoteStartQuietStart, nullptr, nullptr, "HmiTxSetRemoteStartQuietStart"},
    {45, 2, VALUE, &stTxSetLastActiveScreen, HmiTxSetLastActiveScreen, nullptr, nullptr, "HmiTxSetLastActiveScreen"},
    {46, 2, VALUE, &stTxSetLastGaugePage, HmiTxSetLastGaugePage, nullptr, nullptr, "HmiTxSetLastGaugePage"},
    {47, 2, VALUE, &stTxSetLastTripPage, HmiTxSetLastTripPage, nullptr, nullptr, "HmiTxSetLastTripPage"},
    {48, 2, VALUE, &stTxSetLastTruckAppsPage, HmiTxSetLastTruckAppsPage, nullptr, nullptr, "HmiTxSetLastTruckAppsPage"},
    {49, 2, VALUE, &stTxSetLastFuelPage, HmiTxSetLastFuelPage, nullptr, nullptr, "HmiTxSetLastFuelPage"},
    {50, 15, COPY, &stTxSetTaTrailerName1, nullptr, nullptr, HmiTxSetTaTrailerName1, "HmiTxSetTaTrailerName1"},
    {51, 15, COPY, &stTxSetTaTrailerName2, nullptr, nullptr, HmiTxSetTaTrailerName2, "HmiTxSetTaTrailerName2"},
    {52, 15, COPY, &stTxSetTaTrailerName3, nullptr, nullptr, HmiTxSetTaTrailerName3, "HmiTxSetTaTrailerName3"},
    {53, 15, COPY, &stTxSetTaTrailerName4, nullptr, nullptr, HmiTxSetTaTrailerName4, "HmiTxSetTaTrailerName4"},
    {54, 15, COPY, &stTxSetTaTrailerName5, nullptr, nullptr, HmiTxSetTaTrailerName5, "HmiTxSetTaTrailerName5"},
    {55, 15, COPY, &stTxSetTaTrailerName6, nullptr, nullptr, HmiTxSetTaTrailerName6, "HmiTxSetTaTrailerName6"},
    {56, 15, COPY, &stTxSetTaTrailerName7, nullptr, nullptr, HmiTxSetTaTrailerName7, "HmiTxSetTaTrailerName7"},
    {57, 15, COPY, &stTxSetTaTrailerName8, nullptr, nullptr, HmiTxSetTaTrailerName8, "HmiTxSetTaTrailerName8"},
    {58, 15, COPY, &stTxSetTaTrailerName9, nullptr, nullptr, HmiTxSetTaTrailerName9, "HmiTxSetTaTrailerName9"},
    {59, 15, COPY, &stTxSetTaTrailerName10, nullptr, nullptr, HmiTxSetTaTrailerName10, "HmiTxSetTaTrailerName10"},
    {60, 2, VALUE, &stTxSetCurrentConnectedTrailer, HmiTxSetCurrentConnectedTrailer, nullptr, nullptr, "HmiTxSetCurrentConnectedTrailer"},
    {61, 2, VALUE, &stTxTaDeleteTrailer, HmiTxTaDeleteTrailer, nullptr, nullptr, "HmiTxTaDeleteTrailer"},
    {62, 2, VALUE, &stTxTaResetTrailerMileage, HmiTxTaResetTrailerMileage, nullptr, nullptr, "HmiTxTaResetTrailerMileage"},
    {63, 2, VALUE, &stTxHmiContentOnScreen, HmiTxHmiContentOnScreen, nullptr, nullptr, "HmiTxHmiContentOnScreen"},
    {64, 2, SIGNAL, &stTxTripAReset, nullptr, HmiTxTripAReset, nullptr, "HmiTxTripAReset"},
    {65, 2, SIGNAL, &stTxTripAPause, nullptr, HmiTxTripAPause, nullptr, "HmiTxTripAPause"},
    {66, 2, SIGNAL, &stTxTripAPlay, nullptr, HmiTxTripAPlay, nullptr, "HmiTxTripAPlay"},
    {67, 2, SIGNAL, &stTxTripBReset, nullptr, HmiTxTripBReset, nullptr, "HmiTxTripBReset"},
    {68, 2, SIGNAL, &stTxTripBPause, nullptr, HmiTxTripBPause, nullptr, "HmiTxTripBPause"},
    {69, 2, SIGNAL, &stTxTripBPlay, nullptr, HmiTxTripBPlay, nullptr, "HmiTxTripBPlay"},
    {70, 2, VALUE, &stTxSetRainSensingWipers, HmiTxSetRainSensingWipers, nullptr, nullptr, "HmiTxSetRainSensingWipers"},
    {71, 24, COPY, &stTxJadeIfs1PartNumber, nullptr, nullptr, HmiTxJadeIfs1PartNumber, "HmiTxJadeIfs1PartNumber"},
    {72, 24, COPY, &stTxJadeIfs2PartNumber, nullptr, nullptr, HmiTxJadeIfs2PartNumber, "HmiTxJadeIfs2PartNumber"},
    {73, 24, COPY, &stTxJadeIfs3PartNumber, nullptr, nullptr, HmiTxJadeIfs3PartNumber, "HmiTxJadeIfs3PartNumber"},
    {74, 4, COPY, &stTxJadeIfs1RomLevel, nullptr, nullptr, HmiTxJadeIfs1RomLevel, "HmiTxJadeIfs1RomLevel"},
    {75, 4, COPY, &stTxJadeIfs2RomLevel, nullptr, nullptr, HmiTxJadeIfs2RomLevel, "HmiTxJadeIfs2RomLevel"},
    {76, 4, COPY, &stTxJadeIfs3RomLevel, nullptr, nullptr, HmiTxJadeIfs3RomLevel, "HmiTxJadeIfs3RomLevel"},
};

struct TxCase {
  TxRow r;
  // What the fake link returns to the sender: 1 for accepted, 0 for refused.
  int link_result;
};

// Pairs a row with both link results, so the 76 rows give 152 cases, with the two cases of a row
// next to each other.
std::vector<TxCase> AllCases() {
  std::vector<TxCase> out;
  for (const TxRow& r : kRows)
    for (int result : {1, 0}) out.push_back({r, result});
  return out;
}

// The cast drops only the const that the table's pointer type added; the COPY branch writes
// through the result.
uint8_t* Bytes(const TxRow& r) { return static_cast<uint8_t*>(const_cast<void*>(r.object)); }
// Returns a copy of the object's present bytes, so a later send cannot change a snapshot already
// taken. The two pointers select the vector's range constructor.
std::vector<uint8_t> Now(const TxRow& r) { return {Bytes(r), Bytes(r) + r.size}; }

class Sender : public testing::TestWithParam<TxCase> {};

// The same bytes are expected for both link results: a refused message still leaves its content in
// the object, and only the return value differs.
TEST_P(Sender, QueuesItsRowWithItsObjectBytes) {
  const TxRow& r = GetParam().r;
  const int result = GetParam().link_result;
  SCOPED_TRACE(r.sender);
  HmiRxTxInit();
  // Comes after the init and directly before the sends, so the log counted below starts with them.
  fake_mm_reset(result);

  const SbusMsgEntry& e = sbus_tx_action_msgs[r.row];
  // Compares addresses: the table must point at the very object the sender fills, or the link
  // would send other bytes.
  EXPECT_EQ(e.data, r.object);
  EXPECT_EQ(e.length, r.size);
  EXPECT_EQ(e.callback, nullptr);
  // Proves that the init cleared the object, which the VALUE and SIGNAL checks need: their zero
  // bytes are expected without being written here.
  std::vector<uint8_t> zero(r.size, 0);
  EXPECT_EQ(Now(r), zero) << "objects start zero";

  if (r.form == VALUE) {
    // The value goes into the first byte and the second stays 0. 0xA5 has its top bit set, so it
    // also shows that nothing is carried over into the second byte by sign extension.
    EXPECT_EQ(r.value(0xA5), result);
    EXPECT_EQ(Now(r), (std::vector<uint8_t>{0xA5, 0x00}));
    // A second, different value must replace the first and queue the row again; nothing is merged
    // or skipped.
    EXPECT_EQ(r.value(0x3C), result);
    ASSERT_EQ(fake_mm_calls.size(), 2u);
    EXPECT_EQ(fake_mm_calls[0].row, r.row);
    // Still 0xA5 after the second send, because the fake link stored the bytes at the time of the
    // call and not a pointer to the object.
    EXPECT_EQ(fake_mm_calls[0].bytes, (std::vector<uint8_t>{0xA5, 0x00}));
    EXPECT_EQ(fake_mm_calls[1].row, r.row);
    EXPECT_EQ(fake_mm_calls[1].bytes, (std::vector<uint8_t>{0x3C, 0x00}));
  } else if (r.form == SIGNAL) {
    EXPECT_EQ(r.signal(), result);
    ASSERT_EQ(fake_mm_calls.size(), 1u);
    EXPECT_EQ(fake_mm_calls[0].row, r.row);
    // A signal has no content: both bytes are zero, and the row number alone tells the receiver
    // what is meant.
    EXPECT_EQ(fake_mm_calls[0].bytes, (std::vector<uint8_t>{0x00, 0x00}));
  } else {
    // Fills the object with a byte that is neither zero nor a letter sent below, so untouched
    // bytes can be told from copied and from cleared ones.
    std::memset(Bytes(r), 0xEE, r.size);
    const uint8_t abc[] = {'A', 'B', 'C'};
    EXPECT_EQ(r.copy(abc, 3), result);
    // For a ROM level of 4 bytes this becomes 'A', 'B', 'C', 0xEE: a short copy neither clears the
    // rest nor adds a terminator.
    std::vector<uint8_t> want(r.size, 0xEE);
    want[0] = 'A';
    want[1] = 'B';
    want[2] = 'C';
    EXPECT_EQ(Now(r), want) << "bytes past the length keep what they held";

    // Five bytes more than the object holds, 29 for a part number. The largest length still fits
    // the uint8_t parameter, so the cut comes from the sender and not from the cast.
    std::vector<uint8_t> longer(r.size + 5);
    // Rising values from 0x10 differ from one another, so a shifted or partial copy would show.
    for (size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<uint8_t>(0x10 + i);
    EXPECT_EQ(r.copy(longer.data(), static_cast<uint8_t>(longer.size())), result);
    std::vector<uint8_t> cut(longer.begin(), longer.begin() + r.size);
    EXPECT_EQ(Now(r), cut) << "at most the object's size is copied";

    // A length of 0 copies nothing but still queues the row, so the link gets the former content
    // once more.
    EXPECT_EQ(r.copy(abc, 0), result);
    EXPECT_EQ(Now(r), cut);

    // Three sends, three log entries, the one of length 0 included. The count is fatal because the
    // entries are indexed below.
    ASSERT_EQ(fake_mm_calls.size(), 3u);
    for (const FakeMmCall& c : fake_mm_calls) EXPECT_EQ(c.row, r.row);
    // The whole object is queued, not just the 3 bytes passed in, so the 0xEE bytes are in the
    // message too.
    EXPECT_EQ(fake_mm_calls[0].bytes, want);
    EXPECT_EQ(fake_mm_calls[1].bytes, cut);
    EXPECT_EQ(fake_mm_calls[2].bytes, cut);
  }
}

INSTANTIATE_TEST_SUITE_P(VehicleData, Sender, testing::ValuesIn(AllCases()));

TEST(VehicleDataTables, RowZeroAndTheDataRows) {
  // With the loop below this proves that kRows lists rows 1 to 76 in order, without a gap or a
  // duplicate, so no row in that range escapes the sender test.
  ASSERT_EQ(std::size(kRows), 76u);
  for (size_t i = 0; i < std::size(kRows); ++i) EXPECT_EQ(kRows[i].row, static_cast<int>(i) + 1);
  // Row 0 of both tables points at the same 5-byte spare message.
  EXPECT_EQ(sbus_tx_action_msgs[0].data, stSbusSpareMsg);
  EXPECT_EQ(sbus_tx_action_msgs[0].length, 5);
  EXPECT_EQ(sbus_tx_action_msgs[0].callback, nullptr);

  struct RxRow {
    const uint8_t* data;
    uint16_t length;
  };
  // Listed in the order of the receive table, so the position is the row number. The raw trailer
  // names take 10 * 15 = 150 bytes.
  const RxRow rx[4] = {{stSbusSpareMsg, 5},
                       {stRxTrailerNameData.data, 150},
                       {stRxDisplayEtmData.data, 207},
                       {stRxDisplayPeriodicData.data, 154}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sbus_rx_data_msgs[i].data, rx[i].data) << "data row " << i;
    EXPECT_EQ(sbus_rx_data_msgs[i].length, rx[i].length) << "data row " << i;
    EXPECT_EQ(sbus_rx_data_msgs[i].callback, nullptr) << "data row " << i;
  }
}

// Fills everything with a non-zero byte first, since globals start as zero and would pass even if
// the init did nothing.
TEST(VehicleDataTables, InitClearsEveryObjectAndRawRecord) {
  // Goes through the message table itself, so the lengths used for the fill are those of the table
  // entries.
  for (int row = 0; row < SBUS_TX_ACTION_MSG_COUNT; ++row)
    std::memset(sbus_tx_action_msgs[row].data, 0x77, sbus_tx_action_msgs[row].length);
  std::memset(stRxDisplayPeriodicData.data, 0x77, sizeof(stRxDisplayPeriodicData));
  std::memset(stRxDisplayEtmData.data, 0x77, sizeof(stRxDisplayEtmData));
  std::memset(stRxTrailerNameData.data, 0x77, sizeof(stRxTrailerNameData));
  // The decoded records are filled over their full sizeof, so the check below also covers bytes
  // between or after their fields.
  std::memset(&stHmiRxDisplayPeriodicData, 0x77, sizeof(stHmiRxDisplayPeriodicData));
  std::memset(&stHmiRxDisplayEtmData, 0x77, sizeof(stHmiRxDisplayEtmData));
  std::memset(&stHmiRxTrailerNameData, 0x77, sizeof(stHmiRxTrailerNameData));
  HmiRxTxInit();
  // Uses the sizes from kRows, which the sender test has compared with the table lengths.
  for (const TxRow& r : kRows) EXPECT_EQ(Now(r), std::vector<uint8_t>(r.size, 0)) << r.sender;
  // Takes a plain pointer and a size, so one helper serves both the raw and the decoded records;
  // it stops at the first byte that is not zero.
  auto all_zero = [](const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
      if (b[i] != 0) return false;
    return true;
  };
  EXPECT_TRUE(all_zero(&stRxDisplayPeriodicData, sizeof(stRxDisplayPeriodicData)));
  EXPECT_TRUE(all_zero(&stRxDisplayEtmData, sizeof(stRxDisplayEtmData)));
  EXPECT_TRUE(all_zero(&stRxTrailerNameData, sizeof(stRxTrailerNameData)));
  // The decoded records have to be cleared as well, or the accessors would give old values between
  // an init and the next decode.
  EXPECT_TRUE(all_zero(&stHmiRxDisplayPeriodicData, sizeof(stHmiRxDisplayPeriodicData)));
  EXPECT_TRUE(all_zero(&stHmiRxDisplayEtmData, sizeof(stHmiRxDisplayEtmData)));
  EXPECT_TRUE(all_zero(&stHmiRxTrailerNameData, sizeof(stHmiRxTrailerNameData)));
}

}  // namespace
