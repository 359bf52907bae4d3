// Walks every raw bit of the periodic and test-mode payloads, one bit at a time,
// and checks which decoded member changes and by how much against the raw
// positions as the message layouts give them (kept here as text, parsed here),
// and that the bits which change nothing are exactly the unused bits.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/tests/fake_mm.h"

namespace {

// A position is kept as text and parsed by ExpectedLandings, so the expected landings do not
// depend on the positions written in the .def files. The name must match the .def member exactly,
// because Walk compares it with the names in the member map.
struct LayoutRow {
  const char* name;
  // Bit 0 is the least significant bit of a raw byte. A byte range is big-endian, "b" gives one
  // bit or an inclusive bit range inside one byte, and a bare number means the whole byte.
  const char* raw;  // "1-4 BE", "7 b3", "6 b0-5", "16"
};

// Row order has no effect, since the parsed result is keyed by bit number. A bit left out here
// must appear in kPeriodicUnused or Walk reports it as unnamed. As an example, "5 b2-4" becomes
// bits 42, 43 and 44 with weights 1, 2 and 4.
const LayoutRow kPeriodicRows[] = {
    {"PowerMode", "0 b0-1"},
    {"Odometer", "1-4 BE"},
    {"OdometerStatus", "5 b0-1"},
    {"ShiftGear", "5 b2-4"},
    {"ShiftGearMask", "6 b0-5"},
    {"ShiftDisplayMode", "6 b6-7"},
    {"ShiftGearStatus", "7 b0-1"},
    {"TransTemp", "8-9 BE"},
    {"TransTempInvalid", "7 b2"},
    {"TripADistance", "10-13 BE"},
    {"PeriodicFlag24", "7 b3"},
    {"TripAHours", "14-15 BE"},
    {"TripAMinutes", "16"},
    {"TripASeconds", "17"},
    {"PeriodicFlag30", "7 b4"},
    {"TripAFuelUsed", "18-21 BE"},
    {"PeriodicFlag36", "7 b5"},
    {"TripAFuelEconomy", "22-23 BE"},
    {"PeriodicFlag40", "7 b6"},
    {"TripBDistance", "24-27 BE"},
    {"PeriodicFlag48", "7 b7"},
    {"TripBHours", "28-29 BE"},
    {"TripBMinutes", "30"},
    {"TripBSeconds", "31"},
    {"PeriodicFlag54", "32 b0"},
    {"TripBFuelUsed", "33-36 BE"},
    {"PeriodicFlag60", "32 b1"},
    {"TripBFuelEconomy", "37-38 BE"},
    {"PeriodicFlag64", "32 b2"},
    {"SteeringAngle", "39"},
    {"SteeringAngleInvalid", "32 b3"},
    {"PitchAngle", "40"},
    {"PitchAngleInvalid", "32 b4"},
    {"RollAngle", "41"},
    {"RollAngleInvalid", "32 b5"},
    {"TrailerBrakeGain", "42"},
    {"PeriodicFlag72", "32 b6"},
    {"KeyPrev", "32 b7"},
    {"KeyNext", "43 b0"},
    {"KeyBack", "43 b1"},
    {"KeyForward", "43 b2"},
    {"KeyOk", "43 b3"},
    {"PeriodicFlag78", "43 b4"},
    {"PeriodicFlag79", "43 b5"},
    {"ElockerEngaged", "44 b2"},
    {"RemoveObjectsPassengerSeat", "44 b3"},
    {"ServiceStabilix", "44 b4"},
    {"TransportMode", "44 b5"},
    {"DoorAjarBits", "45 b0-4"},
    {"CheckBrakeSystem", "46 b0"},
    {"BrakeStatusBits", "46 b1-2"},
    {"TrailerSway", "46 b3"},
    {"RearParkAidStatus", "46 b4-5"},
    {"TirePressureBits", "47-48 BE"},
    {"FuelLevelLow", "49 b0"},
    {"CheckFuelFillInlet", "50 b0"},
    {"OilChangeBits", "50 b1-2"},
    {"SentrelStatusBits", "51 b0-6"},
    {"OffRoadModeBits", "52 b0-2"},
    {"HillDescentBits", "53-54 BE"},
    {"AlarmStartVehicle", "55 b0"},
    {"KeyProgramFailed", "55 b1"},
    {"DrivelineOffBits", "55 b2-3"},
    {"StartingSystemFault", "55 b4"},
    {"PowerSteeringBits", "55 b5-7"},
    {"TrailerStatusBits", "56 b0-6"},
    {"EngineOvertemp", "57 b0"},
    {"Warning38Flag", "57 b1"},
    {"LowOilPressure", "57 b2"},
    {"Warning15Flag", "57 b3"},
    {"TellTale3Flag", "57 b4"},
    {"CheckDrivelineBits", "57 b5-6"},
    {"Shift4x4Bits", "58-59 BE"},
    {"RearParkAidSetting", "60 b0-1"},
    {"TrailerBrkModeSetting", "60 b2-3"},
    {"TrailerSwayCtrlSetting", "60 b4-5"},
    {"AutoLampDelaySetting", "61 b0-3"},
    {"AutoLockSetting", "61 b4-5"},
    {"AutoUnlockSetting", "61 b6-7"},
    {"UnlockingSetting", "62 b0-1"},
    {"StabilixSetting", "62 b2"},
    {"MaxMphSetting", "62 b3"},
    {"SpeedWarnSetting", "62 b4-5"},
    {"VolumeLimitSetting", "62 b6"},
    {"LanguageSetting", "63 b0-1"},
    {"UnitSetting", "63 b2"},
    {"SentrelCount", "64"},
    {"AdminKeyCount", "65"},
    {"SentrelDistance", "66-69 BE"},
    {"FuelHistDuration", "63 b3-4"},
    {"AvgFuelEconomy", "70-71 BE"},
    {"InstantFuelEconomy", "72-73 BE"},
    {"DistanceToEmpty", "74-75 BE"},
    {"FuelHistBar1", "76"},
    {"FuelHistBar2", "77"},
    {"FuelHistBar3", "78"},
    {"FuelHistBar4", "79"},
    {"FuelHistBar5", "80"},
    {"OilLifePercent", "81"},
    {"VehicleStateCode", "82"},
    {"CheckLockingDiff", "63 b5"},
    {"PowerReducedEngineTemp", "63 b6"},
    {"PeriodicWord154", "83-84 BE"},
    {"PeriodicWord156", "85-86 BE"},
    {"PeriodicDword160", "87-90 BE"},
    {"OilLifeInvalid", "91 b0"},
    {"MenuControlSetting", "91 b1"},
    {"RearCameraZoomSetting", "91 b2-4"},
    {"RearCameraDelaySetting", "91 b5-6"},
    {"RearCameraVisualAidSetting", "92 b0-1"},
    {"RearCameraGuideSetting", "92 b2-3"},
    {"PowerRunningBoardsSetting", "92 b4-5"},
    {"EasyEntryExitSetting", "92 b6-7"},
    {"AbVoltage", "93 b0"},
    {"FuelHistBar1Mode", "93 b1"},
    {"FuelHistBar2Mode", "93 b2"},
    {"FuelHistBar3Mode", "93 b3"},
    {"FuelHistBar4Mode", "93 b4"},
    {"FuelHistBar5Mode", "93 b5"},
    {"OilLifeResetSetting", "94 b0-3"},
    {"DteCalculationSetting", "94 b4"},
    {"CourtesyWipeSetting", "94 b5-6"},
    {"RemoteStartDurationSetting", "95 b0-2"},
    {"RemoteStartHeaterAcSetting", "95 b3-4"},
    {"RemoteStartFrontDefrostSetting", "95 b5-6"},
    {"RemoteStartRearDefrostSetting", "96 b0-1"},
    {"RemoteStartDriverSeatSetting", "96 b2-3"},
    {"RemoteStartPassSeatSetting", "96 b4-5"},
    {"RemoteStartQuietStartSetting", "96 b6-7"},
    {"FuelDataInvalid", "97 b0"},
    {"OffRoadEquipped", "97 b1"},
    {"StabilixStatusBits", "97 b2-6"},
    {"SelfTest", "97 b7"},
    {"PeriodicByte192", "98 b0-1"},
    {"SplashType", "98 b2-4"},
    {"BackgroundType", "98 b5-6"},
    {"PeriodicFlag195", "99 b0"},
    {"SentrelAvailable", "99 b1"},
    {"OilLifeAvailable", "99 b2"},
    {"TrailerBrakeCtrlAvailable", "99 b3"},
    {"HillDescentMode", "99 b4-6"},
    {"OffRoadModeOn", "99 b7"},
    {"SportMode", "100 b0-2"},
    {"DrivetrainType", "100 b3-4"},
    {"StabilixInfoType", "100 b5-6"},
    {"EldAvailable", "100 b7"},
    {"NoConfig", "101 b0"},
    {"RearParkAidAvailable", "101 b1"},
    {"RearCameraVisualAidAvailable", "101 b2"},
    {"TrailerSwayCtrlAvailable", "101 b3"},
    {"RearCameraZoomAutoAvailable", "101 b5"},
    {"RearCameraGuideActiveAvailable", "101 b6"},
    {"AutoLampDelayAvailable", "101 b7"},
    {"AutoLockAvailable", "102 b0"},
    {"AutoUnlockAvailable", "102 b1"},
    {"EasyEntryExitAvailable", "102 b2"},
    {"UnlockingAvailable", "102 b3"},
    {"PowerRunningBoardsAvailable", "102 b4"},
    {"RemoteStartAvailable", "102 b5"},
    {"RemoteStartClimateAvailable", "102 b6"},
    {"RemoteStartRearDefrostAvailable", "102 b7"},
    {"RemoteStartDriverSeatAvailable", "103 b0"},
    {"RemoteStartPassSeatAvailable", "103 b1"},
    {"CourtesyWipeAvailable", "103 b2"},
    {"RearCameraAvailable", "103 b3"},
    {"RearCameraDelayAvailable", "103 b4"},
    {"LastActiveScreen", "103 b5-7"},
    {"LastGaugePage", "104 b0"},
    {"LastTripPage", "104 b1"},
    {"LastTruckAppsPage", "104 b2-3"},
    {"LastFuelPage", "104 b4"},
    {"FuelEconKmPerL", "104 b5"},
    {"TripAPaused", "104 b6"},
    {"TripBPaused", "104 b7"},
    {"DefaultTrailerDistance", "105-108 BE"},
    {"Trailer1Distance", "109-112 BE"},
    {"Trailer2Distance", "113-116 BE"},
    {"Trailer3Distance", "117-120 BE"},
    {"Trailer4Distance", "121-124 BE"},
    {"Trailer5Distance", "125-128 BE"},
    {"Trailer6Distance", "129-132 BE"},
    {"Trailer7Distance", "133-136 BE"},
    {"Trailer8Distance", "137-140 BE"},
    {"Trailer9Distance", "141-144 BE"},
    {"Trailer10Distance", "145-148 BE"},
    {"CurrentConnectedTrailer", "149 b0-3"},
    {"PeriodicByte281", "149 b4-7"},
    {"TrailerBrakeOutput", "150"},
    {"TrailerDistanceStatus", "151 b0-1"},
    {"FourByFourMode", "151 b2-4"},
    {"RainSensingWipersSetting", "151 b5-6"},
    {"RainSensingWipersAvailable", "151 b7"},
    {"SplashRequest", "152 b0"},
    {"TrailerConnected", "152 b1"},
    {"Ifs1PartNumberAck", "152 b2"},
    {"Ifs2PartNumberAck", "152 b3"},
    {"Ifs3PartNumberAck", "152 b4"},
    {"Ifs1RomLevelAck", "152 b5"},
    {"Ifs2RomLevelAck", "152 b6"},
    {"Ifs3RomLevelAck", "152 b7"},
    {"RearParkPopupRequest", "153 b0"},
    {"SentrelKeyState", "153 b1-2"},
};

// Names only have to be distinct within one message: TransTemp is in both tables, and each table
// is checked against its own member map. A value and its status often sit far apart, such as
// VehicleSpeedMph in bytes 120-121 and its status in byte 13.
const LayoutRow kEtmRows[] = {
    {"PartNumberChar1", "0"},
    {"PartNumberChar2", "1"},
    {"PartNumberChar3", "2"},
    {"PartNumberChar4", "3"},
    {"PartNumberChar5", "4"},
    {"PartNumberChar6", "5"},
    {"PartNumberChar7", "6"},
    {"RomLevel", "7-8 BE"},
    {"RomLevelOk", "9 b0"},
    {"NvmRomLevel", "10-11 BE"},
    {"EepromLevel", "12"},
    {"EepromLevelOk", "13 b0"},
    {"Word16", "14-15 BE"},
    {"Flag18", "13 b1"},
    {"FuelLevelAdInput", "16-17 BE"},
    {"FuelLevelFlpsIn", "18-19 BE"},
    {"FuelLevelFiltFlpsIn", "20-21 BE"},
    {"FuelFiltPercent", "22-23 BE"},
    {"FuelFiltHystPercent", "24-25 BE"},
    {"FuelGaugeDutyCycle", "26-27 BE"},
    {"FuelLevelInitRef", "28-29 BE"},
    {"FuelOn", "30-31 BE"},
    {"FuelOff", "32-33 BE"},
    {"FuelSz", "34-35 BE"},
    {"FnsOn", "36-37 BE"},
    {"FnsOff", "38-39 BE"},
    {"FnsSz", "40-41 BE"},
    {"ManufactureDate", "42-43 BE"},
    {"ManufConfigByte1", "44"},
    {"ManufConfigByte2", "45"},
    {"VopsConfigByte1", "46"},
    {"VopsConfigByte2", "47"},
    {"VopsConfigByte3", "48"},
    {"VopsConfigByte4", "49"},
    {"VopsConfigByte5", "50"},
    {"VopsTankCapacity", "51-52 BE"},
    {"VopsConfigByte7Ln", "53"},
    {"VopsConfigByte8", "54"},
    {"DtcCount", "55"},
    {"Dtc1", "56-59 BE"},
    {"Dtc2", "60-63 BE"},
    {"Dtc3", "64-67 BE"},
    {"Dtc4", "68-71 BE"},
    {"Dtc5", "72-75 BE"},
    {"Dtc6", "76-79 BE"},
    {"Dtc7", "80-83 BE"},
    {"Dtc8", "84-87 BE"},
    {"Dtc9", "88-91 BE"},
    {"Dtc10", "92-95 BE"},
    {"Dtc11", "96-99 BE"},
    {"Dtc12", "100-103 BE"},
    {"Dtc13", "104-107 BE"},
    {"Dtc14", "108-111 BE"},
    {"Dtc15", "112-115 BE"},
    {"Dtc16", "116-119 BE"},
    {"VehicleSpeedMph", "120-121 BE"},
    {"VehicleSpeedMphStatus", "13 b2-3"},
    {"VehicleSpeedKmh", "122-123 BE"},
    {"VehicleSpeedKmhStatus", "13 b4-5"},
    {"SpeedometerDutyCycle", "124-125 BE"},
    {"TachometerRpm", "126-127 BE"},
    {"TachometerRpmStatus", "13 b6-7"},
    {"TachometerDutyCycle", "128-129 BE"},
    {"FuelRateMpg", "130-131 BE"},
    {"FuelRateMpgStatus", "132 b0-1"},
    {"FuelRateL100km", "133-134 BE"},
    {"FuelRateL100kmStatus", "132 b2-3"},
    {"InstantDteMiles", "135-136 BE"},
    {"InstantDteMilesStatus", "132 b4-5"},
    {"InstantDteKm", "137-138 BE"},
    {"InstantDteKmStatus", "132 b6-7"},
    {"CoolantTemp", "139-140 BE"},
    {"CoolantTempStatus", "141 b0-1"},
    {"TempGaugeDutyCycle", "142-143 BE"},
    {"FailSafeCoolMode", "144"},
    {"FailSafeCoolModeInvalid", "141 b2"},
    {"OilPressureAdMode", "141 b3"},
    {"OilPressureRad", "145-146 BE"},
    {"OilPressureLamp", "147-148 BE"},
    {"OilPressureLampInvalid", "141 b4"},
    {"OilPressureGaugeDutyCycle", "149-150 BE"},
    {"TransTemp", "151-152 BE"},
    {"TransTempStatus", "141 b5-6"},
    {"TransTempGaugeDutyCycle", "153-154 BE"},
    {"BatteryVoltage", "155-156 BE"},
    {"BatteryAdCounts", "157-158 BE"},
    {"OdometerCounts", "159-160 BE"},
    {"OdometerCountsStatus", "161 b0-1"},
    {"TripOdometerA", "162-165 BE"},
    {"TripOdometerAStatus", "161 b2-3"},
    {"TripOdometerB", "166-169 BE"},
    {"TripOdometerBStatus", "161 b4-5"},
    {"PdsInput", "161 b6"},
    {"EscSwitchInput", "161 b7"},
    {"HdcSwitchInput", "170 b0-1"},
    {"HdcLedOutput", "170 b2-3"},
    {"DimmingCmd1", "171"},
    {"DimmingCmd2", "172-173 BE"},
    {"DimmingCmdInvalid", "170 b4"},
    {"DimmingStepMode", "174"},
    {"DimmingStep", "175"},
    {"McswAdCounts", "176-177 BE"},
    {"LastChime", "178"},
    {"AdPort2", "179-180 BE"},
    {"AdPort3", "181-182 BE"},
    {"AdPort4", "183-184 BE"},
    {"AdPort5", "185-186 BE"},
    {"AdPort6", "187-188 BE"},
    {"AdPort7", "189-190 BE"},
    {"AdPort8", "191-192 BE"},
    {"AdPort9", "193-194 BE"},
    {"DigitalPortA", "195"},
    {"DigitalPortC", "196"},
    {"DigitalPortAd", "197-198 BE"},
    {"DigitalHet1", "199-202 BE"},
    {"VopsConfigByte9", "203"},
    {"VopsConfigByte10", "204"},
    {"VopsConfigByte11", "205"},
    {"VopsConfigByte12", "206"},
};

// A set mask bit marks a raw bit that must leave every decoded member at zero.
struct Unused {
  int byte;
  uint8_t mask;
};

// Each mask is the complement of the bits the rows use in that byte. Byte 44 is used in b2 to b5,
// which is 0x3C, so its mask is 0xC3; byte 101 skips only b4, so its mask is 0x10. Naming a bit in
// the rows means clearing it here as well.
const Unused kPeriodicUnused[] = {
    {0, 0xFC},  {5, 0xE0},  {43, 0xC0}, {44, 0xC3}, {45, 0xE0}, {46, 0xC0},
    {49, 0xFE}, {50, 0xF8}, {51, 0x80}, {52, 0xF8}, {56, 0x80}, {57, 0x80},
    {60, 0xC0}, {62, 0x80}, {63, 0x80}, {91, 0x80}, {93, 0xC0}, {94, 0x80},
    {95, 0x80}, {98, 0x80}, {101, 0x10}, {153, 0xF8},
};
// Same complement rule: byte 9 carries just RomLevelOk in b0, which leaves 0xFE.
const Unused kEtmUnused[] = {{9, 0xFE}, {141, 0x80}, {170, 0xE0}};

// Where one raw bit lands: the field and the weight it must add there.
struct Landing {
  std::string name;
  // Kept in 64 bits and positive even for bit 31 of a field; Walk applies the sign later, once it
  // knows the member's type.
  int64_t weight;
};

// Expected landing of every raw bit, from the layout text.
std::map<int, Landing> ExpectedLandings(const LayoutRow* rows, size_t count, size_t length) {
  std::map<int, Landing> out;
  for (size_t i = 0; i < count; ++i) {
    int first = 0, last = 0, lo = 0, hi = 0;
    char be[3] = {};
    const char* raw = rows[i].raw;
    // For "7 b3" this scan stops at the space after 7 and returns 1, so the bit forms fall through
    // to the next branches. The buffer holds the two letters plus the terminator, and a range with
    // other letters than BE is not accepted.
    if (std::sscanf(raw, "%d-%d %2s", &first, &last, be) == 3 && std::string(be) == "BE") {
      for (int b = first; b <= last; ++b) {
        for (int k = 0; k < 8; ++k) {
          int pos = (last - b) * 8 + k;  // big-endian: the last byte holds the low bits
          // For "1-4 BE", byte 1 bit 7 gets position (4 - 1) * 8 + 7 = 31 and weight 2147483648,
          // while byte 4 bit 0 gets weight 1. The 64-bit one is what keeps the weight at position
          // 31 positive.
          int64_t w = int64_t{1} << pos;
          out[b * 8 + k] = {rows[i].name, w};
        }
      }
    } else if (std::sscanf(raw, "%d b%d-%d", &first, &lo, &hi) == 3) {
      // The range form has to be tried before the single bit: "6 b0-5" would also satisfy the
      // shorter pattern, and bits 1 to 5 would be lost. Weights count from lo, so in "6 b6-7" bit
      // 6 weighs 1 and bit 7 weighs 2.
      for (int k = lo; k <= hi; ++k) out[first * 8 + k] = {rows[i].name, int64_t{1} << (k - lo)};
    } else if (std::sscanf(raw, "%d b%d", &first, &lo) == 2) {
      // A lone bit weighs 1 wherever it sits in its byte, since the decoded flag is expected to be
      // shifted down: "7 b3" is bit 59 with weight 1.
      out[first * 8 + lo] = {rows[i].name, 1};
    } else if (std::sscanf(raw, "%d", &first) == 1 && std::strchr(raw, ' ') == nullptr) {
      // The test for a space in this branch matters because "%d" alone accepts any text that
      // starts with a number; without it a mistyped range would pass as a single whole byte.
      for (int k = 0; k < 8; ++k) out[first * 8 + k] = {rows[i].name, int64_t{1} << k};
    } else {
      // Not fatal: the remaining rows are still parsed, and the bits of this row stay out of the
      // map.
      ADD_FAILURE() << "unparsed layout text " << raw;
    }
  }
  // Walk stops at the message length, so a row that points past the end of the payload has to be
  // caught here.
  for (const auto& [bit, l] : out) EXPECT_LT(bit, static_cast<int>(length * 8)) << l.name;
  return out;
}

// Says where a decoded member lies in its record and how to read it, so that one loop can inspect
// members of different types.
struct Member {
  size_t offset;
  size_t size;
  bool is_signed;
  bool whole;  // raw value fills the member: top bit is the sign
};

// Turns one .def entry into a map entry, with offset, size and signedness taken from the real
// struct and type. The byte and bit arguments are deliberately left unused here: expected
// positions come from the layout text alone. Only bits is used, to tell whether the raw value
// fills the member.
#define MEMBER_P(name, type, byte, bit, bits, shape, lo, hi) \
  {#name, {offsetof(HmiRxDisplayPeriodicData, name), sizeof(type), std::is_signed_v<type>, (bits) == 8 * sizeof(type)}},
// Differs from MEMBER_P just in the struct, which offsetof needs by name.
#define MEMBER_E(name, type, byte, bit, bits, shape, lo, hi) \
  {#name, {offsetof(HmiRxDisplayEtmData, name), sizeof(type), std::is_signed_v<type>, (bits) == 8 * sizeof(type)}},

// The .def list is expanded in place with the field macro set to MEMBER_P, so a field added there
// joins the map by itself. It then also needs a row in the layout text, or the walk fails.
const std::map<std::string, Member> kPeriodicMembers = {
#define HMI_RX_PERIODIC_FIELD MEMBER_P
#include "vehicle_data/hmi_rx_periodic.def"
#undef HMI_RX_PERIODIC_FIELD
};
const std::map<std::string, Member> kEtmMembers = {
#define HMI_RX_ETM_FIELD MEMBER_E
#include "vehicle_data/hmi_rx_etm.def"
#undef HMI_RX_ETM_FIELD
};

// Widens every member to int64_t so that signed and unsigned ones compare in one type. The byte
// 0x80 reads as -128 from a signed member and as 128 from an unsigned one. Sizes other than 1 and
// 2 are read as four bytes, so members must be 1, 2 or 4 bytes wide.
int64_t ReadMember(const uint8_t* record, const Member& m) {
  if (m.size == 1) {
    return m.is_signed ? int64_t{static_cast<int8_t>(record[m.offset])} : int64_t{record[m.offset]};
  }
  if (m.size == 2) {
    uint16_t v;
    // Copied in host byte order, because the record holds ordinary integers and no longer the
    // big-endian payload. memcpy also avoids any alignment demand on the offset.
    std::memcpy(&v, record + m.offset, 2);
    return m.is_signed ? int64_t{static_cast<int16_t>(v)} : int64_t{v};
  }
  uint32_t v;
  std::memcpy(&v, record + m.offset, 4);
  return m.is_signed ? int64_t{static_cast<int32_t>(v)} : int64_t{v};
}

// Ties a raw payload to the record decoded from it. The pointers are borrowed: Walk writes through
// raw and only reads through record.
struct Message {
  uint8_t* raw;
  size_t length;
  const uint8_t* record;
  size_t record_size;
  const std::map<std::string, Member>* members;
};

// Runs one init, write, decode and compare cycle per raw bit. It first checks that the tables
// cover the payload, then that each named bit moves its own member alone and by the right amount,
// and finally that every member was moved at least once.
void Walk(const Message& msg, const std::map<int, Landing>& expected, const Unused* unused,
          size_t unused_count) {
  // Masks are flattened to bit numbers so they can be matched with the landing keys: {44, 0xC3}
  // gives 352, 353, 358 and 359.
  std::set<int> unused_bits;
  for (size_t i = 0; i < unused_count; ++i)
    for (int k = 0; k < 8; ++k)
      if (unused[i].mask & (1u << k)) unused_bits.insert(unused[i].byte * 8 + k);

  // The layout text and the unused lists together name each raw bit exactly once.
  for (int bit = 0; bit < static_cast<int>(msg.length * 8); ++bit) {
    // Both containers count a key as 0 or 1, so the sum is 0 for a bit in neither, 1 when correct
    // and 2 for a bit that is both named and listed as unused.
    EXPECT_NE(expected.count(bit) + unused_bits.count(bit), 0u) << "raw bit " << bit << " unnamed";
    EXPECT_NE(expected.count(bit) + unused_bits.count(bit), 2u) << "raw bit " << bit << " twice";
  }

  std::set<std::string> reached;
  for (int bit = 0; bit < static_cast<int>(msg.length * 8); ++bit) {
    // Needed in every pass: the line below writes a single byte, so bits set earlier in other
    // bytes, and members decoded from them, must be gone. The checks rely on a zero baseline after
    // this call.
    HmiRxTxInit();
    // Assigned rather than OR-ed, so exactly one bit of the byte is set; bit 13 writes 0x20 to
    // byte 1.
    msg.raw[bit / 8] = static_cast<uint8_t>(1u << (bit % 8));
    HmiRxDecode();
    std::vector<std::string> changed;
    for (const auto& [name, m] : *msg.members) {
      int64_t v = ReadMember(msg.record, m);
      // With all other raw bits zero, a nonzero member is one this bit reached. The whole record
      // is scanned, not just the expected member, so a bit leaking into a neighbour is noticed
      // too.
      if (v != 0) {
        changed.push_back(name);
        auto it = expected.find(bit);
        // There is no weight to compare for a bit without a landing; the name is already in
        // changed, which the unused check below looks at.
        if (it == expected.end()) continue;
        // The weight is compared with the member as stored, so the decoder must copy raw values
        // without scaling or offset. For a 16-bit raw value in a signed 16-bit member, the top bit
        // has weight 32768 and is expected as -32768.
        int64_t w = it->second.weight;
        // The top bit of a signed member that the raw value fills is its sign.
        if (m.is_signed && m.whole && w == (int64_t{1} << (m.size * 8 - 1))) w = -w;
        EXPECT_EQ(v, w) << "raw byte " << bit / 8 << " bit " << bit % 8 << " in " << name;
      }
    }
    if (unused_bits.count(bit) != 0) {
      EXPECT_TRUE(changed.empty()) << "unused raw byte " << bit / 8 << " bit " << bit % 8
                                   << " changed " << (changed.empty() ? "" : changed[0]);
      // Unused bits must skip the check below, which demands exactly one changed member.
      continue;
    }
    // Fatal, because changed[0] is read next and needs an element. It returns from Walk, so the
    // later bits are not tried after such a failure.
    ASSERT_EQ(changed.size(), 1u) << "raw byte " << bit / 8 << " bit " << bit % 8;
    EXPECT_EQ(changed[0], expected.at(bit).name) << "raw byte " << bit / 8 << " bit " << bit % 8;
    reached.insert(changed[0]);
  }
  // Catches a member that no raw bit moves, for instance one present in the .def list but never
  // filled by the decoder. The per-bit checks alone would not show it.
  EXPECT_EQ(reached.size(), msg.members->size());
}

}  // namespace

// The payload and the record are globals shared with the other tests, so each test resets the fake
// first and Walk initialises again before every bit.
TEST(VehicleDataBitWalk, PeriodicEveryRawBitLandsInItsFieldWithItsWeight) {
  fake_mm_reset(1);
  auto expected = ExpectedLandings(kPeriodicRows, std::size(kPeriodicRows), HMI_RX_PERIODIC_LENGTH);
  // Pins the number of rows, so a field added or dropped calls for a deliberate change here as
  // well as in the table.
  ASSERT_EQ(std::size(kPeriodicRows), 202u);
  Walk({stRxDisplayPeriodicData.data, HMI_RX_PERIODIC_LENGTH,
        reinterpret_cast<const uint8_t*>(&stHmiRxDisplayPeriodicData),
        sizeof(stHmiRxDisplayPeriodicData), &kPeriodicMembers},
       expected, kPeriodicUnused, std::size(kPeriodicUnused));
}

// Follows the same steps as the periodic test, with the test-mode buffers, rows, members and
// unused bits. Both messages go through the same HmiRxDecode call.
TEST(VehicleDataBitWalk, TestModeEveryRawBitLandsInItsFieldWithItsWeight) {
  fake_mm_reset(1);
  auto expected = ExpectedLandings(kEtmRows, std::size(kEtmRows), HMI_RX_ETM_LENGTH);
  ASSERT_EQ(std::size(kEtmRows), 119u);
  Walk({stRxDisplayEtmData.data, HMI_RX_ETM_LENGTH,
        reinterpret_cast<const uint8_t*>(&stHmiRxDisplayEtmData), sizeof(stHmiRxDisplayEtmData),
        &kEtmMembers},
       expected, kEtmUnused, std::size(kEtmUnused));
}

// The exported layout (used to build payloads by name) writes each field where
// the decoder reads it: encode a distinct value into every field, decode, compare.
TEST(VehicleDataBitWalk, ExportedLayoutRoundTripsThroughTheDecoder) {
  fake_mm_reset(1);
  // Called once and not per field: all fields share one payload here, so a field that overwrites
  // another shows up as a mismatch.
  HmiRxTxInit();
  for (size_t i = 0; i < HMI_RX_PERIODIC_FIELD_COUNT; ++i) {
    const HmiRxRawField& f = kHmiRxPeriodicLayout[i];
    // The shift gives neighbouring fields different patterns: 0x5A5A5A5A, 0x2D2D2D2D and
    // 0x16969696 in turn. An 8-bit field thus gets 0x5A, 0x2D or 0x96. Bits above the field's
    // width are passed in too and must not reach the payload.
    HmiRxRawPut(stRxDisplayPeriodicData.data, f.byte, f.bit, f.bits, 0x5A5A5A5Au >> (i % 3));
  }
  HmiRxDecode();
  const uint8_t* rec = reinterpret_cast<const uint8_t*>(&stHmiRxDisplayPeriodicData);
  for (size_t i = 0; i < HMI_RX_PERIODIC_FIELD_COUNT; ++i) {
    const HmiRxRawField& f = kHmiRxPeriodicLayout[i];
    // Keeps the low f.bits of the pattern; a 3-bit field with shift 0 expects 2. Width 32 is
    // handled apart because shifting a 32-bit one by 32 is undefined.
    uint32_t want = (0x5A5A5A5Au >> (i % 3)) & (f.bits == 32 ? 0xFFFFFFFFu : ((1u << f.bits) - 1u));
    // Looked up by name, so the exported layout and the member map must agree on names; at()
    // throws if one is missing.
    const Member& m = kPeriodicMembers.at(f.name);
    int64_t got = ReadMember(rec, m);
    int64_t w = want;
    // Two's complement by hand: an 8-bit signed field holding 0x96 is 150 raw, has its top bit
    // set, and is expected as 150 - 256 = -106.
    if (f.is_signed && (want >> (f.bits - 1)) != 0) w -= int64_t{1} << f.bits;
    EXPECT_EQ(got, w) << f.name;
    // Reads the raw payload back without the decoder. If this holds while the comparison above
    // fails, the encoding is right and the decoder disagrees with the layout.
    EXPECT_EQ(HmiRxRawTake(stRxDisplayPeriodicData.data, f.byte, f.bit, f.bits), want) << f.name;
  }
  const HmiRxRawField* odo = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, "Odometer");
  // Fatal, since the pointer is dereferenced below. The expected byte 1 and 32 bits restate "1-4
  // BE" from the layout text.
  ASSERT_NE(odo, nullptr);
  EXPECT_EQ(odo->byte, 1);
  EXPECT_EQ(odo->bits, 32);
  // An unknown name yields a null pointer, so callers building payloads by name have to test the
  // result before using it.
  EXPECT_EQ(HmiRxFindField(kHmiRxEtmLayout, HMI_RX_ETM_FIELD_COUNT, "NoSuchField"), nullptr);
}
