// The decoder: part-number offers on every second call, gated by the
// acknowledgement bits and by the values the files gave; stale raw data decode
// to the same values on every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vehicle_data/hmi_part_numbers.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/tests/fake_mm.h"

namespace {

// Drives the decoder call by call and looks at two results: the rows it queues on the fake link,
// and the values the accessors give afterwards. The fixture clears the records, sets the offer
// counter to 0 and gives the three images their part numbers and ROM levels, so the first Decode()
// of a test is an offering call. Tests then change the acknowledgement byte, the value pointers or
// the raw records, and compare the queued rows with the expected list. The counter carries over
// from call to call, so the number of Decode() calls before a check matters.
constexpr int ROW_SW1 = 71, ROW_SW2 = 72, ROW_SW3 = 73, ROW_ROM1 = 74, ROW_ROM2 = 75, ROW_ROM3 = 76;
constexpr int ACK_BYTE = 152;  // bits 2-4 part numbers of images 1-3, bits 5-7 ROM levels

char sw1[] = "SW-ONE", sw2[] = "SW-TWO", sw3[] = "SW-THREE";
char rom1[] = "R1", rom2[] = "R2", rom3[] = "R3";

class Decoder : public testing::Test {
 protected:
  // The counter is set by hand because HmiRxTxInit() leaves it as it is; a value left by an
  // earlier test would shift which calls offer.
  void SetUp() override {
    HmiRxTxInit();
    fake_mm_reset(1);
    u8HmiDisplayUpdateIfsCounter = 0;
    char* sw[3] = {sw1, sw2, sw3};
    char* rom[3] = {rom1, rom2, rom3};
    for (int i = 0; i < 3; ++i) {
      pstrIfsSwPartNumber[i] = sw[i];
      pstrIfsRomPartNumber[i] = rom[i];
    }
  }
  // Rows queued by one decoder call.
  std::vector<int> Decode() {
    // Drops the rows of earlier calls, so the result and fake_mm_calls describe this call alone.
    fake_mm_calls.clear();
    HmiRxDecode();
    std::vector<int> rows;
    for (const FakeMmCall& c : fake_mm_calls) rows.push_back(c.row);
    return rows;
  }
};

// The queue order is part of the check: the three software part numbers first, then the three ROM
// levels.
const std::vector<int> kAll = {ROW_SW1, ROW_SW2, ROW_SW3, ROW_ROM1, ROW_ROM2, ROW_ROM3};
const std::vector<int> kNone = {};

// The link accepts the offers here, yet they come again on calls three and five: acceptance by the
// link does not end them, only the acknowledgement bits do.
TEST_F(Decoder, OffersOnCallsOneThreeFiveInImageOrder) {
  EXPECT_EQ(Decode(), kAll);
  EXPECT_EQ(Decode(), kNone);
  EXPECT_EQ(Decode(), kAll);
  EXPECT_EQ(Decode(), kNone);
  EXPECT_EQ(Decode(), kAll);
}

// The fake link records a call even when it refuses it, so the first result is still the full
// list. The refusal does not turn call two into an offering call.
TEST_F(Decoder, RefusedOfferWaitsForTheNextOfferingCall) {
  fake_mm_result = 0;
  EXPECT_EQ(Decode(), kAll);
  fake_mm_result = 1;
  EXPECT_EQ(Decode(), kNone);
  EXPECT_EQ(Decode(), kAll);
}

struct AckCase {
  const char* what;
  uint8_t ack_byte;
  std::vector<int> rows;
};

// Joins the fixture with a parameter, so SetUp() still runs before the acknowledgement byte is
// written.
class DecoderAck : public Decoder, public testing::WithParamInterface<AckCase> {};

// One call is enough: the byte is decoded before the offers are chosen, so it already counts in
// the same call.
TEST_P(DecoderAck, OffersOnlyUnacknowledgedImages) {
  stRxDisplayPeriodicData.data[ACK_BYTE] = GetParam().ack_byte;
  EXPECT_EQ(Decode(), GetParam().rows) << GetParam().what;
}

// Example: 0x48 is bit 3 plus bit 6, image 2's part number and ROM level, so rows 72 and 75 drop
// out. 0x03 sets only bits 0 and 1, which gate no offer.
INSTANTIATE_TEST_SUITE_P(
    VehicleData, DecoderAck,
    testing::Values(AckCase{"none acknowledged", 0x00, kAll},
                    AckCase{"image 2 part number", 0x08, {ROW_SW1, ROW_SW3, ROW_ROM1, ROW_ROM2, ROW_ROM3}},
                    AckCase{"image 2 both", 0x48, {ROW_SW1, ROW_SW3, ROW_ROM1, ROW_ROM3}},
                    AckCase{"all part numbers", 0x1C, {ROW_ROM1, ROW_ROM2, ROW_ROM3}},
                    AckCase{"all ROM levels", 0xE0, {ROW_SW1, ROW_SW2, ROW_SW3}},
                    AckCase{"everything", 0xFC, {}},
                    AckCase{"neighbours only", 0x03, kAll}));

// The middle call is a non-offering one, so the cleared bit is seen on call three, the next that
// offers.
TEST_F(Decoder, AcknowledgementClearedAgainIsOfferedAgain) {
  stRxDisplayPeriodicData.data[ACK_BYTE] = 0xFC;
  EXPECT_EQ(Decode(), kNone);
  EXPECT_EQ(Decode(), kNone);
  stRxDisplayPeriodicData.data[ACK_BYTE] = 0xFC & ~0x04;  // image 1 part number no longer acknowledged
  EXPECT_EQ(Decode(), (std::vector<int>{ROW_SW1}));
}

TEST_F(Decoder, ImagesWithoutValuesAreNotOffered) {
  pstrIfsSwPartNumber[1] = nullptr;
  pstrIfsSwPartNumber[2] = nullptr;
  pstrIfsRomPartNumber[0] = nullptr;
  pstrIfsRomPartNumber[1] = nullptr;
  EXPECT_EQ(Decode(), (std::vector<int>{ROW_SW1, ROW_ROM3}));
}

// The part number field is 24 bytes, so 30 characters end at 'X' and leave no room for a zero
// byte. The ROM level field is 4 bytes, so "7Q" gets two zeros.
TEST_F(Decoder, LongPartNumberIsCutAndShortRomLevelIsZeroPadded) {
  char thirty[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  char two[] = "7Q";
  pstrIfsSwPartNumber[0] = thirty;
  pstrIfsRomPartNumber[2] = two;
  Decode();
  // The checks below index up to entry 5, so a shorter log must end the test.
  ASSERT_EQ(fake_mm_calls.size(), 6u);
  EXPECT_EQ(fake_mm_calls[0].row, ROW_SW1);
  EXPECT_EQ(std::string(fake_mm_calls[0].bytes.begin(), fake_mm_calls[0].bytes.end()),
            "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(fake_mm_calls[5].row, ROW_ROM3);
  EXPECT_EQ(fake_mm_calls[5].bytes, (std::vector<uint8_t>{'7', 'Q', 0, 0}));
  // The other part numbers are padded with zero bytes to 24.
  std::vector<uint8_t> sw2_bytes(24, 0);
  std::memcpy(sw2_bytes.data(), "SW-TWO", 6);
  EXPECT_EQ(fake_mm_calls[1].bytes, sw2_bytes);
}

TEST_F(Decoder, StaleRawDataKeepTheirValues) {
  // 0x0001E240 = 65536 + 226 * 256 + 64 = 123456.
  stRxDisplayPeriodicData.data[1] = 0x00;  // odometer 123456
  stRxDisplayPeriodicData.data[2] = 0x01;
  stRxDisplayPeriodicData.data[3] = 0xE2;
  stRxDisplayPeriodicData.data[4] = 0x40;
  stRxDisplayEtmData.data[56 + 3] = 0x42;  // trouble code 1 = 0x42
  // The tenth name starts at byte 135 and fills its 15 bytes without a terminator, hence the
  // memcmp below.
  std::memcpy(&stRxTrailerNameData.data[15 * 9], "BOAT TRAILER 15", 15);
  // Four calls cover offering and non-offering ones alike.
  for (int call = 0; call < 4; ++call) {
    Decode();
    EXPECT_EQ(HmiRxGetOdometer(), 123456u) << "call " << call;
    EXPECT_EQ(HmiRxGetEtmDtc1(), 0x42u) << "call " << call;
    const uint8_t* name = nullptr;
    EXPECT_EQ(HmiRxGetTrailerName10(&name), 15u);
    EXPECT_EQ(std::memcmp(name, "BOAT TRAILER 15", 15), 0) << "call " << call;
  }
  // A new message replaces the values on the next call.
  stRxDisplayPeriodicData.data[4] = 0x41;
  Decode();
  EXPECT_EQ(HmiRxGetOdometer(), 123457u);
}

TEST_F(Decoder, TrailerNamesAreCopiedNameByNameIntoTheDecodedRecord) {
  // Name k starts with 'a' + k, so a name taken from the wrong slot differs from its first
  // character on.
  for (int k = 0; k < 10; ++k)
    for (int i = 0; i < 15; ++i) stRxTrailerNameData.data[15 * k + i] = static_cast<uint8_t>('a' + k + i);
  Decode();
  uint32_t (*getters[10])(const uint8_t**) = {
      HmiRxGetTrailerName1, HmiRxGetTrailerName2, HmiRxGetTrailerName3, HmiRxGetTrailerName4,
      HmiRxGetTrailerName5, HmiRxGetTrailerName6, HmiRxGetTrailerName7, HmiRxGetTrailerName8,
      HmiRxGetTrailerName9, HmiRxGetTrailerName10};
  for (int k = 0; k < 10; ++k) {
    const uint8_t* name = nullptr;
    EXPECT_EQ(getters[k](&name), 15u);
    // Compares addresses, not text: the getter hands out a pointer into the global record, not a
    // copy.
    EXPECT_EQ(name, stHmiRxTrailerNameData.name[k]) << "names point into the decoded record";
    for (int i = 0; i < 15; ++i) EXPECT_EQ(name[i], 'a' + k + i) << "trailer " << k + 1;
  }
  // The decoded record does not follow the raw record until the next call.
  stRxTrailerNameData.data[0] = 'Z';
  EXPECT_EQ(stHmiRxTrailerNameData.name[0][0], 'a');
}

// The first call offers; if init set the counter back to 0, the second would offer again.
TEST_F(Decoder, InitLeavesTheOfferCounterAlone) {
  Decode();  // counter now 1
  HmiRxTxInit();
  EXPECT_EQ(u8HmiDisplayUpdateIfsCounter, 1);
  EXPECT_EQ(Decode(), kNone);
}

}  // namespace
