// Every screen of the engineering test mode, from raw test-mode fields through
// the decoder to both lines, with every status form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "charts/hmi_etm_vorn_model.h"
#include "charts/tests/etm_rig.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_part_numbers.h"

namespace {

// One raw field by the name the layout table knows; a name missing from the table fails the test
// inside the rig's Put.
struct Field {
  const char* name;
  uint32_t value;
};

// One expected picture of a screen. The fields are written in order over a fresh world, so what a
// row leaves out keeps its fresh value. Both lines are compared exactly, padding blanks included.
struct ScreenCase {
  int screen;
  std::vector<Field> fields;
  const char* line1;
  const char* line2;
};

// The conversion is modulo 2^32: -40 becomes 0xFFFFFFD8, whose low bits still read as -40 in a
// narrower two's complement field.
constexpr uint32_t Neg(int v) { return static_cast<uint32_t>(v); }

// Several rows share a screen when its text has more than one form. Numbers with a decimal point
// arrive in tenths: a tank capacity of 1325 shows as 132.5, and 7 as 0.7 padded to the same width.
// A status outranks the value: a speed of 653 shows 65.3 with status 0, dashes with 1, INVALID
// with 2 and, where the screen has that form, UNKNOWN with 3. On screen 48 OilPressureAdMode picks
// which of two values is shown, and on screen 62 modes 1 and 2 become letters while the other
// modes tested show their digit.
const ScreenCase kCases[] = {
    {0, {}, "ENGINEERING", "TEST MODE"},
    {1, {}, "GAUGE", "TEST"},
    {3, {}, "ALL MICRO CONT", "BULBS ON"},
    {4,
     {{"PartNumberChar1", '6'},
      {"PartNumberChar2", '8'},
      {"PartNumberChar3", '1'},
      {"PartNumberChar4", '2'},
      {"PartNumberChar5", 'A'},
      {"PartNumberChar6", 'B'},
      {"PartNumberChar7", 'C'}},
     "PART NUMBER",
     "6812 - ABC"},
    // The decoder makes a control character a blank.
    {4, {{"PartNumberChar1", '6'}, {"PartNumberChar7", '\n'}}, "PART NUMBER", "6    -    "},
    {5, {{"RomLevel", 0x1A2B}, {"RomLevelOk", 1}}, "ROM LEVEL", "$1A2B"},
    {5, {{"RomLevel", 0x1A2B}}, "ROM LEVEL", "$1A2B FAIL"},
    {6, {{"NvmRomLevel", 0xBEEF}}, "NVM ROM LEVEL", "$BEEF"},
    {7, {{"EepromLevel", 0x3C}, {"EepromLevelOk", 1}}, "EEPROM LEVEL", "$3C"},
    {7, {{"EepromLevel", 0x3C}}, "EEPROM LEVEL", "$3C FAIL"},
    {8, {}, "IFS1 $----", "--------------"},
    {9, {}, "IFS2 $----", "--------------"},
    {10, {}, "IFS3 $----", "--------------"},
    {11, {{"ManufactureDate", 0x2412}}, "MANUFACTURE", "DATE $2412"},
    {12, {{"ManufConfigByte1", 0x05}}, "MANUF CONFIG", "BYTE 1 $05"},
    {13, {{"ManufConfigByte2", 0xA0}}, "MANUF CONFIG", "BYTE 2 $A0"},
    {14, {{"VopsConfigByte1", 0x01}}, "VOPS CONFIG", "BYTE 1 $01"},
    {15, {{"VopsConfigByte2", 0x22}}, "VOPS CONFIG", "BYTE 2 $22"},
    {16, {{"VopsConfigByte3", 0x33}}, "VOPS CONFIG", "BYTE 3 $33"},
    {17, {{"VopsConfigByte4", 0xFF}}, "VOPS CONFIG", "BYTE 4 $FF"},
    {18, {}, "VOPS CONFIG", "BYTE 5 $00"},
    {19, {{"VopsTankCapacity", 1325}}, "VOPS CONFIG", "TANK CAP 132.5"},
    {19, {{"VopsTankCapacity", 7}}, "VOPS CONFIG", "TANK CAP   0.7"},
    {20, {{"VopsConfigByte7Ln", 0x0B}}, "VOPS CONFIG", "BYTE 7 LN $B"},
    {20, {{"VopsConfigByte7Ln", 0x3F}}, "VOPS CONFIG", "BYTE 7 LN $F"},  // kept to 15
    {21, {{"VopsConfigByte8", 0x08}}, "VOPS CONFIG", "BYTE 8 $08"},
    {22, {{"VopsConfigByte9", 0x09}}, "VOPS CONFIG", "BYTE 9 $09"},
    {23, {{"VopsConfigByte10", 0x10}}, "VOPS CONFIG", "BYTE 10 $10"},
    {24, {{"VopsConfigByte11", 0x11}}, "VOPS CONFIG", "BYTE 11 $11"},
    {25, {{"VopsConfigByte12", 0x12}}, "VOPS CONFIG", "BYTE 12 $12"},
    {27, {{"VehicleSpeedMph", 653}}, "VEHICLE SPEED", "   65.3 MPH"},
    {27, {{"VehicleSpeedMph", 653}, {"VehicleSpeedMphStatus", 1}}, "VEHICLE SPEED", "  ---.- MPH"},
    {27, {{"VehicleSpeedMph", 653}, {"VehicleSpeedMphStatus", 2}}, "VEHICLE SPEED", "INVALID MPH"},
    {27, {{"VehicleSpeedMph", 653}, {"VehicleSpeedMphStatus", 3}}, "VEHICLE SPEED", "UNKNOWN MPH"},
    {28, {{"VehicleSpeedKmh", 1051}}, "VEHICLE SPEED", "  105.1 km/h"},
    {28, {{"VehicleSpeedKmhStatus", 1}}, "VEHICLE SPEED", "  ---.- km/h"},
    {28, {{"VehicleSpeedKmhStatus", 2}}, "VEHICLE SPEED", "INVALID km/h"},
    {28, {{"VehicleSpeedKmhStatus", 3}}, "VEHICLE SPEED", "UNKNOWN km/h"},
    {29, {{"SpeedometerDutyCycle", 512}}, "SPEEDOMETER", "DC 0512"},
    {30, {{"TachometerRpm", 850}}, "TACHOMETER", "   0850 RPM"},
    {30, {{"TachometerRpmStatus", 1}}, "TACHOMETER", "  ---- RPM"},
    {30, {{"TachometerRpmStatus", 2}}, "TACHOMETER", "INVALID RPM"},
    {30, {{"TachometerRpmStatus", 3}}, "TACHOMETER", "UNKNOWN RPM"},
    {31, {{"TachometerDutyCycle", 4095}}, "TACHOMETER", "DC 4095"},
    {32, {{"FuelLevelAdInput", 17}}, "FUEL LEVEL", "A/D INPUT 0017"},
    {33, {{"FuelLevelFlpsIn", 300}}, "FUEL LEVEL", "FLPS IN 0300"},
    {34, {{"FuelLevelFiltFlpsIn", 2000}}, "FUEL LVL FILT", "FLPS IN 1023"},  // kept to 1023
    {35, {{"FuelFiltPercent", 55}}, "FUEL FILT", "% STATUS 0055"},
    {36, {{"FuelFiltHystPercent", 100}}, "FUEL FILT HYST", "% STATUS 0100"},
    {37, {{"FuelGaugeDutyCycle", 2048}}, "FUEL GAUGE", "DC 2048"},
    {38, {{"FuelLevelInitRef", 0xC0DE}}, "FUEL LEVEL", "INIT REF $C0DE"},
    {39, {{"FuelRateMpg", 225}}, "FUEL RAFE", "   22.5 MPG"},
    {39, {{"FuelRateMpgStatus", 1}}, "FUEL RAFE", "   ---.- MPG"},
    {39, {{"FuelRateMpgStatus", 2}}, "FUEL RAFE", "INVALID MPG"},
    {40, {{"FuelRateL100km", 87}}, "FUEL RAFE", "  8.7 L/100km"},
    {40, {{"FuelRateL100kmStatus", 1}}, "FUEL RAFE", " --.- L/100km"},
    {40, {{"FuelRateL100kmStatus", 2}}, "FUEL RAFE", "INVAL L/100km"},
    {41, {{"InstantDteMiles", 5}}, "INSTANT DTE", "  5 MILES"},
    {41, {{"InstantDteMilesStatus", 1}}, "INSTANT DTE", "--- MILES"},
    {41, {{"InstantDteMilesStatus", 2}}, "INSTANT DTE", "INV MILES"},
    {42, {{"InstantDteKm", 555}}, "INSTANT DTE", "555 km"},
    {42, {{"InstantDteKmStatus", 1}}, "INSTANT DTE", "--- km"},
    {42, {{"InstantDteKmStatus", 2}}, "INSTANT DTE", "INV km"},
    {43, {{"FuelOn", 1}, {"FuelOff", 22}, {"FuelSz", 333}}, "FUEL ON/OFF/SZ", "0001 0022 0333"},
    {44, {{"FnsOn", 9999}, {"FnsOff", 0}, {"FnsSz", 42}}, "F#S ON/OFF/SZ", "9999 0000 0042"},
    {45, {{"CoolantTemp", Neg(-40)}}, "COOLANT TEMP", "   -40 C"},
    {45, {{"CoolantTemp", 90}}, "COOLANT TEMP", "   090 C"},
    {45, {{"CoolantTemp", Neg(-40)}, {"CoolantTempStatus", 1}}, "COOLANT TEMP", "    --.- C"},
    {45, {{"CoolantTempStatus", 2}}, "COOLANT TEMP", "INVALID C"},
    {45, {{"CoolantTempStatus", 3}}, "COOLANT TEMP", "UNKNOWN C"},
    {46, {{"TempGaugeDutyCycle", 100}}, "TEMP GAUGE", "DC 0100"},
    {47, {{"FailSafeCoolMode", 0x1F}}, "FAIL SAFE", "COOL MODE 1F"},
    {47, {{"FailSafeCoolMode", 0x1F}, {"FailSafeCoolModeInvalid", 1}}, "FAIL SAFE", "COOL MODE --"},
    {48, {{"OilPressureLamp", 42}, {"OilPressureRad", 512}}, "OIL PRESSURE", "LAMP 042"},
    {48, {{"OilPressureLamp", 42}, {"OilPressureLampInvalid", 1}}, "OIL PRESSURE", "LAMP ---"},
    {48, {{"OilPressureAdMode", 1}, {"OilPressureLamp", 42}, {"OilPressureRad", 512}}, "OIL PRESSURE", "RA/D 0512"},
    {49, {{"OilPressureGaugeDutyCycle", 7}}, "OIL PRS GAUGE", "DC 0007"},
    {50, {{"TransTemp", Neg(-5)}}, "TRANS TEMP", "    -05 C"},
    {50, {{"TransTemp", 120}}, "TRANS TEMP", "    120 C"},
    {50, {{"TransTempStatus", 1}}, "TRANS TEMP", "   --.- C"},
    {50, {{"TransTempStatus", 2}}, "TRANS TEMP", "INVALID C"},
    {51, {{"TransTempGaugeDutyCycle", 300}}, "TRANS TEMP", "DC 0300"},
    {52, {{"BatteryVoltage", 138}}, "BATTERY", "13.8 VOLTS"},
    {52, {{"BatteryVoltage", 5}}, "BATTERY", " 0.5 VOLTS"},
    {53, {{"BatteryAdCounts", 2500}}, "BATTERY A/D", "COUNTS 2500"},
    {54, {{"OdometerCounts", 7}}, "ODOMETER", "007 COUNTS"},
    {54, {{"OdometerCountsStatus", 1}}, "ODOMETER", "--- COUNTS"},
    {54, {{"OdometerCountsStatus", 2}}, "ODOMETER", "INV COUNTS"},
    {55, {{"TripOdometerA", 123456}}, "TRIP ODOMETER", "A 12345.6 mi"},
    {55, {{"TripOdometerA", 9}}, "TRIP ODOMETER", "A     0.9 mi"},
    {55, {{"TripOdometerAStatus", 1}}, "TRIP ODOMETER", "A -----.- mi"},
    {55, {{"TripOdometerAStatus", 2}}, "TRIP ODOMETER", "A INVALID mi"},
    {56, {{"TripOdometerB", 999999}}, "TRIP ODOMETER", "B 99999.9 mi"},
    {56, {{"TripOdometerBStatus", 1}}, "TRIP ODOMETER", "B -----.- mi"},
    {56, {{"TripOdometerBStatus", 2}}, "TRIP ODOMETER", "B INVALID mi"},
    {57, {}, "PDS IN", "SENSE G"},
    {57, {{"PdsInput", 1}}, "PDS IN", "SENSE O"},
    {58, {}, "ESC SW IN", "SENSE G"},
    {58, {{"EscSwitchInput", 1}}, "ESC SW IN", "SENSE O"},
    {59, {}, "HDC SW IN", "SENSE G"},
    {59, {{"HdcSwitchInput", 1}}, "HDC SW IN", "SENSE O"},
    {59, {{"HdcSwitchInput", 2}}, "HDC SW IN", "SENSE -"},
    {60, {}, "HDC LED OUT", "CMD ON"},
    {60, {{"HdcLedOutput", 1}}, "HDC LED OUT", "CMD OFF"},
    {60, {{"HdcLedOutput", 2}}, "HDC LED OUT", "CMD NC"},
    {61, {{"DimmingCmd1", 3}, {"DimmingCmd2", 45}}, "DIMMING CMD", "3 045"},
    {61, {{"DimmingCmd1", 3}, {"DimmingCmd2", 45}, {"DimmingCmdInvalid", 1}}, "DIMMING CMD", "- ---"},
    {62, {{"DimmingStepMode", 1}, {"DimmingStep", 7}}, "DIMMING STEP", "N 07"},
    {62, {{"DimmingStepMode", 2}, {"DimmingStep", 12}}, "DIMMING STEP", "D 12"},
    {62, {{"DimmingStepMode", 5}, {"DimmingStep", 3}}, "DIMMING STEP", "5 03"},
    {62, {}, "DIMMING STEP", "0 00"},
    {63, {{"McswAdCounts", 1000}}, "MCSW IN", "1000 A/D CNTS"},
    {64, {{"LastChime", 9}}, "LAST CHIME", "SOUNDED 09"},
    {65, {{"AdPort2", 0x0ABC}}, "A/D PORT 2", "$ 0ABC"},
    {66, {{"AdPort3", 0x0003}}, "A/D PORT 3", "$ 0003"},
    {67, {{"AdPort4", 0xFFFF}}, "A/D PORT 4", "$ FFFF"},
    {68, {{"AdPort5", 0x1005}}, "A/D PORT 5", "$ 1005"},
    {69, {{"AdPort6", 0x0060}}, "A/D PORT 6", "$ 0060"},
    {70, {{"AdPort7", 0x0700}}, "A/D PORT 7", "$ 0700"},
    {71, {{"AdPort8", 0x8000}}, "A/D PORT 8", "$ 8000"},
    {72, {{"AdPort9", 0x0009}}, "A/D PORT 9", "$ 0009"},
    {73, {{"DigitalPortA", 0x5A}}, "DIGITAL INPUTS", "PORT A $5A"},
    {74, {{"DigitalPortC", 0x0F}}, "DIGITAL INPUTS", "PORT C $0F"},
    {75, {{"DigitalPortAd", 0x1234}}, "DIGITAL INPUTS", "PORT A/D $1234"},
    {76, {{"DigitalHet1", 0xDEADBEEF}}, "DIGITAL INPUTS", "HET1 $DEADBEEF"},
};

// Draws each row with showScreen alone: the chart is neither started nor ticked, so the lines
// depend only on the decoded record.
TEST(EtmScreens, EveryScreenShowsItsTitleAndEveryForm) {
  std::set<int> covered = {2, 26};  // patterns and trouble codes below
  for (const ScreenCase& c : kCases) {
    // A new world for each row keeps fields of the row before from leaking in; without it the
    // OilPressureAdMode of one screen 48 row would carry over to later draws of that screen.
    EtmFreshWorld();
    for (const Field& f : c.fields) EtmRaw(f.name, f.value);
    hmi_etm_vorn_model_showScreen(static_cast<uint8_t>(c.screen));
    EXPECT_EQ(Line1(), c.line1) << "screen " << c.screen;
    EXPECT_EQ(Line2(), c.line2) << "screen " << c.screen;
    // Text requests alone are not enough: the draw must also mark the display as changed.
    EXPECT_GT(gGfx.marks, 0) << "screen " << c.screen;
    covered.insert(c.screen);
  }
  // Adding a screen to HMI_ETM_SCREEN_COUNT without a row in kCases fails here and prints the
  // number of the uncovered screen.
  for (int screen = 0; screen < HMI_ETM_SCREEN_COUNT; ++screen) EXPECT_TRUE(covered.count(screen)) << screen;
}

// The code is cut to six hex digits: 0x12ABCDEF shows as ABCDEF, and 0x42 is filled up with zeros
// to 000042. The second argument of showDtc counts from 1, so 1 picks Dtc1 and 2 picks Dtc2.
TEST(EtmScreens, TroubleCodesShowTheLow24BitsOrNone) {
  EtmFreshWorld();
  EtmRaw("DtcCount", 2);
  EtmRaw("Dtc1", 0x12ABCDEF);
  EtmRaw("Dtc2", 0x00000042);
  hmi_etm_vorn_model_showDtc(2, 1);
  EXPECT_EQ(Line1(), "CONTINUOUS");
  EXPECT_EQ(Line2(), "DTC $ABCDEF");
  hmi_etm_vorn_model_showDtc(2, 2);
  EXPECT_EQ(Line2(), "DTC $000042");
  // The count argument is not used: the stored count decides.
  hmi_etm_vorn_model_showDtc(0, 1);
  EXPECT_EQ(Line2(), "DTC $ABCDEF");

  // Dtc1 still holds its code here, so the NONE text can come only from the stored count of 0,
  // even though the argument says 3.
  EtmRaw("DtcCount", 0);
  hmi_etm_vorn_model_showDtc(3, 1);
  EXPECT_EQ(Line1(), "CONTINUOUS");
  EXPECT_EQ(Line2(), "DTC $NONE  ");
  // Forgets the lines drawn above, so that AnyRequest answers for the next call alone.
  gGfx.Clear();
  hmi_etm_vorn_model_showScreen(HMI_ETM_SCREEN_DTC);  // the list draws it
  EXPECT_FALSE(gGfx.AnyRequest());
}

// Two kinds of record are checked side by side. EtmRows empties its list on every call and so
// gives the rows of the last step, while the display recorder is never cleared here and keeps
// every deck value in order.
TEST(EtmScreens, GaugeTestAndBulbCheckRequestsAndTheirDeck) {
  EtmFreshWorld();
  hmi_etm_vorn_model_showScreen(1);
  EXPECT_EQ(EtmRows(), std::vector<int>{21});
  hmi_etm_vorn_model_showScreen(2);
  // A single 3 after two screens shows that screen 1 posted no deck value and that the patterns of
  // screen 2 need deck 3.
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_etm_deck), std::vector<uint16_t>{3});
  EXPECT_EQ(Line1(), "GAUGE");  // screen 2 leaves the lines as they are
  hmi_etm_vorn_model_showScreen(3);
  // The 3 is left from screen 2; screen 3 adds the 1, which puts the deck with the two lines back.
  EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_etm_deck), (std::vector<uint16_t>{3, 1}));
  EXPECT_EQ(EtmRows(), std::vector<int>{22});
  for (int screen = 0; screen < HMI_ETM_SCREEN_COUNT; ++screen) {
    hmi_etm_vorn_model_exitScreen(static_cast<uint8_t>(screen));
    // Only leaving the bulb check queues a row, 23, which pairs with the 22 queued on entering it.
    // EtmRows sees rows 21 to 25 only, so a row outside that range would go unnoticed here.
    EXPECT_EQ(EtmRows(), screen == 3 ? std::vector<int>{23} : std::vector<int>{}) << screen;
  }
}

// Part-number files as the build writes them: the last value keeps the line end.
class EtmImageScreens : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() / ("etm_ifs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The program keeps its values for good; the test gives them back.
    for (int i = 0; i < HMI_IFS_IMAGE_COUNT; ++i) {
      // std::free requires that the strings came from malloc or its relatives; it accepts null, so
      // an image whose value was never read needs no check. The pointers are then set to null so
      // that later tests, which draw the same screens, find no part number instead of freed
      // memory.
      std::free(pstrIfsSwPartNumber[i]);
      std::free(pstrIfsRomPartNumber[i]);
      pstrIfsSwPartNumber[i] = nullptr;
      pstrIfsRomPartNumber[i] = nullptr;
    }
    std::filesystem::remove_all(dir_);
  }
  std::string File(const char* name, const char* text) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is handed to the reader.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
};

// The first line takes at most 4 characters of the ROM number and the second at most 14 of the
// software number: ABCDEFG becomes ABCD, and the 20 digits end after the 14th. The line end after
// R7 is not shown. The second file has its two keys the other way round, so their order must not
// matter.
TEST_F(EtmImageScreens, ShowAtMost4And14PrintableCharacters) {
  const std::string one = File("1.txt", "sw_part_number=12345678901234567890,rom_part_number=R7\n");
  const std::string two = File("2.txt", "rom_part_number=ABCDEFG,sw_part_number=SW-9\n");
  const std::string three = File("3.txt", "sw_part_number=\n,rom_part_number=\tX\n");
  // The array only borrows the characters of the three strings, which must stay alive until the
  // files have been read.
  const char* paths[HMI_IFS_IMAGE_COUNT] = {one.c_str(), two.c_str(), three.c_str()};
  HmiLogicReadPartNumbersFrom(paths);
  // The part numbers live in globals of their own, so making the records fresh after the reading
  // does not lose them.
  EtmFreshWorld();
  const struct {
    uint8_t screen;
    const char* line1;
    const char* line2;
  } cases[] = {
      {8, "IFS1 $R7", "12345678901234"},
      {9, "IFS2 $ABCD", "SW-9"},
      // Values that start with a control character show as none.
      {10, "IFS3 $----", "--------------"},
  };
  for (const auto& c : cases) {
    hmi_etm_vorn_model_showScreen(c.screen);
    EXPECT_EQ(Line1(), c.line1);
    EXPECT_EQ(Line2(), c.line2);
  }
}

// All ones asks for the largest number each of these fields can hold, which gives the widest text.
// The bound of 30 is the same one the random test holds the two lines to.
TEST(EtmScreens, LinesStayWithin30Characters) {
  EtmFreshWorld();
  for (const char* field : {"TripOdometerA", "DigitalHet1", "FuelOn", "FuelOff", "FuelSz", "VopsTankCapacity"}) {
    EtmRaw(field, 0xFFFFFFFF);
  }
  for (int screen = 0; screen < HMI_ETM_SCREEN_COUNT; ++screen) {
    // Cleared for each screen, so a text that is too long is reported under the number of the
    // screen that drew it.
    gGfx.Clear();
    hmi_etm_vorn_model_showScreen(static_cast<uint8_t>(screen));
    for (const GfxCall& call : gGfx.calls) {
      if (call.kind == GfxCall::kText) {
        EXPECT_LE(call.text.size(), 30u) << screen;
      }
    }
  }
}

}  // namespace
