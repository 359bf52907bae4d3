// Accessor clamps, one raw pattern per row: raw bytes are set at their place in
// an otherwise zero payload, decoded, and read back through the accessor.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/tests/fake_mm.h"

namespace {

// Checks how the read accessors limit and mask raw message values. A table row gives a message, a
// byte offset, the raw bytes to put there, an accessor and the value it must return. The
// parameterized test takes a row along one path: clear the records, write the raw bytes, decode,
// call the accessor. The records are globals shared by the tests, so the clearing has to come
// first, and the decode has to stand between the write and the read.
enum Msg { PERIODIC, ETM };

struct ClampCase {
  const char* what;
  Msg msg;
  int byte;
  // Multi-byte values are written high byte first: {0x00, 0x98, 0x96, 0x80} is 0x00989680 =
  // 10000000.
  std::vector<uint8_t> bytes;
  // Runs only when the test calls it after the decode; building the table reads nothing.
  std::function<int64_t()> read;
  // Signed 64 bits hold both the negative limits, such as -76, and unsigned values up to
  // 0xFFFFFFFF, so one field serves all rows.
  int64_t expected;
};

// P(Odometer) becomes a lambda that calls HmiRxGetOdometer(). The cast widens from the accessor's
// own type, so -76 stays negative and a large unsigned value stays positive.
#define P(fn) [] { return static_cast<int64_t>(HmiRxGet##fn()); }
// E(Dtc16) calls HmiRxGetEtmDtc16(); its 0xFFFFFFFF must arrive as 4294967295 and not as -1.
#define E(fn) [] { return static_cast<int64_t>(HmiRxGetEtm##fn()); }

// Numbers are held at the nearer limit, while bit sets are masked. A packed number is shifted down
// before its limit applies: 0x1C in byte 5 is 7 << 2 and reads as 6, 0x14 is 5 << 2 and reads as
// 5. A masked set drops its undefined bits: 0x8201 & 0x37F = 0x201. Two-byte temperatures are
// signed, so 0xFF9C is -100 and reads as -76. Part number characters are kept within 32 to 126.
const ClampCase kCases[] = {
    {"odometer 10000000 tenths", PERIODIC, 1, {0x00, 0x98, 0x96, 0x80}, P(Odometer), 9999999},
    {"odometer at its limit", PERIODIC, 1, {0x00, 0x98, 0x96, 0x7F}, P(Odometer), 9999999},
    {"odometer below its limit", PERIODIC, 1, {0x00, 0x98, 0x96, 0x7E}, P(Odometer), 9999998},
    {"odometer all ones", PERIODIC, 1, {0xFF, 0xFF, 0xFF, 0xFF}, P(Odometer), 9999999},
    {"trans temp -100", PERIODIC, 8, {0xFF, 0x9C}, P(TransTemp), -76},
    {"trans temp -76", PERIODIC, 8, {0xFF, 0xB4}, P(TransTemp), -76},
    {"trans temp -75", PERIODIC, 8, {0xFF, 0xB5}, P(TransTemp), -75},
    {"trans temp 32767", PERIODIC, 8, {0x7F, 0xFF}, P(TransTemp), 379},
    {"trans temp 379", PERIODIC, 8, {0x01, 0x7B}, P(TransTemp), 379},
    {"trans temp 380", PERIODIC, 8, {0x01, 0x7C}, P(TransTemp), 379},
    {"trans temp -32768", PERIODIC, 8, {0x80, 0x00}, P(TransTemp), -76},
    {"steering -128", PERIODIC, 39, {0x80}, P(SteeringAngle), -45},
    {"steering -45", PERIODIC, 39, {0xD3}, P(SteeringAngle), -45},
    {"steering -1", PERIODIC, 39, {0xFF}, P(SteeringAngle), -1},
    {"steering 46", PERIODIC, 39, {0x2E}, P(SteeringAngle), 45},
    {"pitch -128", PERIODIC, 40, {0x80}, P(PitchAngle), -45},
    {"roll 127", PERIODIC, 41, {0x7F}, P(RollAngle), 45},
    {"gear number 7 of at most 6", PERIODIC, 5, {0x1C}, P(ShiftGear), 6},
    {"gear number 5", PERIODIC, 5, {0x14}, P(ShiftGear), 5},
    {"trip A distance 100000", PERIODIC, 10, {0x00, 0x01, 0x86, 0xA0}, P(TripADistance), 99999},
    {"flag from a set bit", PERIODIC, 32, {0x80}, P(KeyPrev), 1},
    {"flag clear", PERIODIC, 32, {0x7F}, P(KeyPrev), 0},
    // Bit sets read through their defined bits: an undefined bit must not read as
    // every defined bit set.
    {"tire pressure undefined bit 10", PERIODIC, 47, {0x04, 0x00}, P(TirePressureBits), 0},
    {"tire pressure undefined bit 7", PERIODIC, 47, {0x00, 0x80}, P(TirePressureBits), 0},
    {"tire pressure all ones", PERIODIC, 47, {0xFF, 0xFF}, P(TirePressureBits), 0x37F},
    {"tire pressure monitor fault + sensor fault", PERIODIC, 47, {0x82, 0x01}, P(TirePressureBits), 0x201},
    {"4x4 shift undefined bit 11", PERIODIC, 58, {0x08, 0x00}, P(Shift4x4Bits), 0},
    {"4x4 shift undefined bit 7", PERIODIC, 58, {0x00, 0x80}, P(Shift4x4Bits), 0},
    {"4x4 shift all ones", PERIODIC, 58, {0xFF, 0xFF}, P(Shift4x4Bits), 0x77F},
    {"4x4 shift in progress", PERIODIC, 58, {0x04, 0x00}, P(Shift4x4Bits), 0x400},
    {"hill descent undefined bit 9", PERIODIC, 53, {0x02, 0x00}, P(HillDescentBits), 0},
    {"hill descent high byte undefined", PERIODIC, 53, {0xFE, 0x41}, P(HillDescentBits), 0x41},
    {"hill descent all ones", PERIODIC, 53, {0xFF, 0xFF}, P(HillDescentBits), 0x1FF},
    // 7-bit status sets: bit 6 is a status bit, not a sign.
    {"sentrel status bit 6", PERIODIC, 51, {0x40}, P(SentrelStatusBits), 64},
    {"sentrel status all seven bits", PERIODIC, 51, {0x7F}, P(SentrelStatusBits), 127},
    {"sentrel status with unused bit 7", PERIODIC, 51, {0xC1}, P(SentrelStatusBits), 65},
    {"trailer status connected", PERIODIC, 56, {0x40}, P(TrailerStatusBits), 64},
    {"trailer status wiring fault", PERIODIC, 56, {0x01}, P(TrailerStatusBits), 1},
    {"check driveline 3 of at most 2", PERIODIC, 57, {0x60}, P(CheckDrivelineBits), 2},
    {"vehicle state 255", PERIODIC, 82, {0xFF}, P(VehicleStateCode), 14},
    {"connected trailer 15", PERIODIC, 149, {0x0F}, P(CurrentConnectedTrailer), 11},
    {"part number char 0x00", ETM, 0, {0x00}, E(PartNumberChar1), 32},
    {"part number char 0x1F", ETM, 0, {0x1F}, E(PartNumberChar1), 32},
    {"part number char 0x20", ETM, 0, {0x20}, E(PartNumberChar1), 32},
    {"part number char 0x41", ETM, 3, {0x41}, E(PartNumberChar4), 65},
    {"part number char 0x7E", ETM, 6, {0x7E}, E(PartNumberChar7), 126},
    {"part number char 0x7F", ETM, 0, {0x7F}, E(PartNumberChar1), 126},
    {"part number char 0xFF", ETM, 6, {0xFF}, E(PartNumberChar7), 126},
    {"trouble code 1", ETM, 56, {0x00, 0x00, 0x01, 0x02}, E(Dtc1), 258},
    {"trouble code 16 all ones", ETM, 116, {0xFF, 0xFF, 0xFF, 0xFF}, E(Dtc16), 0xFFFFFFFF},
    {"coolant -500", ETM, 139, {0xFE, 0x0C}, E(CoolantTemp), -76},
    {"coolant 400", ETM, 139, {0x01, 0x90}, E(CoolantTemp), 379},
    {"trans temp -1", ETM, 151, {0xFF, 0xFF}, E(TransTemp), -1},
    {"trouble code count 255", ETM, 55, {0xFF}, E(DtcCount), 16},
    {"rom level as is", ETM, 7, {0xBE, 0xEF}, E(RomLevel), 0xBEEF},
    {"HET1 inputs as is", ETM, 199, {0x80, 0x00, 0x00, 0x01}, E(DigitalHet1), 0x80000001},
    {"fuel level A/D 0xFFFF", ETM, 16, {0xFF, 0xFF}, E(FuelLevelAdInput), 1023},
    {"byte 7 low nibble 0xFF", ETM, 53, {0xFF}, E(VopsConfigByte7Ln), 15},
    {"tachometer status", ETM, 13, {0xC0}, E(TachometerRpmStatus), 3},
};

class Clamp : public testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, AccessorReadsItsLimit) {
  const ClampCase& c = GetParam();
  fake_mm_reset(1);
  // Clears what an earlier row wrote; without it the payload around this row's bytes would not be
  // zero.
  HmiRxTxInit();
  uint8_t* raw = c.msg == PERIODIC ? stRxDisplayPeriodicData.data : stRxDisplayEtmData.data;
  for (size_t i = 0; i < c.bytes.size(); ++i) raw[c.byte + i] = c.bytes[i];
  // The accessor must see this row's bytes, so the decode comes after the last raw write.
  HmiRxDecode();
  // The table text goes into the failure message, since the generated test names carry only an
  // index.
  EXPECT_EQ(c.read(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(VehicleData, Clamp, testing::ValuesIn(kCases));

TEST(VehicleDataClamp, AllZeroRawReadsZeroBlanksAndEmptyNames) {
  fake_mm_reset(1);
  HmiRxTxInit();
  HmiRxDecode();
  EXPECT_EQ(HmiRxGetOdometer(), 0u);
  EXPECT_EQ(HmiRxGetTransTemp(), 0);
  EXPECT_EQ(HmiRxGetIfs2RomLevelAck(), 0u);
  EXPECT_EQ(HmiRxGetSentrelStatusBits(), 0);
  // The lower limit works on an untouched payload too: character 0 is raised to 32, a space.
  EXPECT_EQ(HmiRxGetEtmPartNumberChar1(), 32u);
  EXPECT_EQ(HmiRxGetEtmDtc1(), 0u);
  const uint8_t* name = nullptr;
  // The length is the fixed field width of 15, even when the name holds only zero bytes.
  EXPECT_EQ(HmiRxGetTrailerName10(&name), 15u);
  // Stops the test here on null, because the loop below dereferences the pointer.
  ASSERT_NE(name, nullptr);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(name[i], 0);
}

}  // namespace
