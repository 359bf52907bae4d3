// The 77 screens of the engineering test mode as one table: title, the line-2
// forms, the accessors they read. Live screens (27 on) are drawn again when a
// value or status they show differs from the screen cache. Texts are the
// service texts as they are, not translated.
#include <cstdarg>
#include <cstdio>

#include "charts/hmi_etm_vorn_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_part_numbers.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

HmiEtmScreenCache stHmiEtmScreenCache;

namespace {

HmiEtmScreenCache& C = stHmiEtmScreenCache;

using Read = uint32_t (*)(void);
using ReadSigned = int32_t (*)(void);

// The form decides twice: ReadScreen fills the Reading by it and Line2 formats by it. A new form
// that goes through Draw needs a case in both, since the default cases give an all-zero Reading
// and an empty line.
enum Form : uint8_t {
  kText,        // fixed line 2
  kGauge,       // fixed, starts the gauge sweep
  kPatterns,    // test patterns through etm_deck
  kBulbs,       // fixed, starts the bulb check
  kPartNumber,  // seven characters
  kCheck,       // value, then "FAIL" form when the check flag (read 1) is 0
  kNumber,      // one value
  kTenths,      // one value in tenths
  kImage,       // software image part numbers
  kDtc,         // trouble code list
  kStatus,      // value (read 0) and status (read 1): text[status]
  kTriple,      // three values
  kFlagged,     // value, or text 1 when the invalid flag (read 1) is set
  kOil,         // mode flag, lamp, lamp invalid, RA/D
  kChoice,      // text by value, the last text for every value beyond
  kDimCommand,  // command 1, command 2, invalid flag
  kDimStep,     // mode, step
};

// Option bits.
constexpr uint8_t kInTenths = 1;
// The flag moves the value out of the unsigned fields into temperature, so -5 keeps its sign and
// "%03i" prints it as "-05".
constexpr uint8_t kSigned = 2;  // the value is a signed temperature (signed read)
// Without this bit the value is cut to 16 bits. A trip odometer in tenths would then wrap above
// 65535, which is 6553.5 miles.
constexpr uint8_t kWide = 4;    // 32-bit value

// What text and read mean depends on the form, and unused entries stay null. The conversions in a
// format text must match the number and type of the arguments Line2 passes for that form; the
// formats are chosen at run time, so the compiler does not check them against the arguments.
struct EtmScreen {
  const char* title;
  Form form;
  const char* text[4];
  Read read[4];
  uint8_t options;
  // Used in place of read[0] by kStatus rows with kSigned; those rows leave read[0] null and keep
  // the status in read[1].
  ReadSigned read_signed;
};

// Refreshing leaves the rows before this one as they were shown, except the pattern screen, which
// is handled ahead of this limit.
constexpr uint8_t kFirstLiveScreen = 27;
constexpr int kLineSize = 31;  // 30 characters and the terminator

// Shortens the table: ETM(RomLevel) becomes HmiRxGetEtmRomLevel. It is undefined again after the
// last accessor table.
#define ETM(name) HmiRxGetEtm##name

// The row's position is the screen number. Code below relies on some positions: row 3 is the bulb
// check, rows 8 to 10 are the images, and live rows begin at 27. Inserting or moving a row means
// changing those numbers as well.
const EtmScreen kScreens[HMI_ETM_SCREEN_COUNT] = {
    /*  0 */ {"ENGINEERING", kText, {"TEST MODE"}, {}, 0, nullptr},
    /*  1 */ {"GAUGE", kGauge, {"TEST"}, {}, 0, nullptr},
    /*  2 */ {nullptr, kPatterns, {}, {}, 0, nullptr},
    /*  3 */ {"ALL MICRO CONT", kBulbs, {"BULBS ON"}, {}, 0, nullptr},
    /*  4 */ {"PART NUMBER", kPartNumber, {"%c%c%c%c - %c%c%c"}, {}, 0, nullptr},
    /*  5 */ {"ROM LEVEL", kCheck, {"$%04X", "$%04X FAIL"}, {ETM(RomLevel), ETM(RomLevelOk)}, 0, nullptr},
    /*  6 */ {"NVM ROM LEVEL", kNumber, {"$%04X"}, {ETM(NvmRomLevel)}, 0, nullptr},
    /*  7 */ {"EEPROM LEVEL", kCheck, {"$%02X", "$%02X FAIL"}, {ETM(EepromLevel), ETM(EepromLevelOk)}, 0, nullptr},
    /*  8 */ {"IFS1", kImage, {}, {}, 0, nullptr},
    /*  9 */ {"IFS2", kImage, {}, {}, 0, nullptr},
    /* 10 */ {"IFS3", kImage, {}, {}, 0, nullptr},
    /* 11 */ {"MANUFACTURE", kNumber, {"DATE $%04X"}, {ETM(ManufactureDate)}, 0, nullptr},
    /* 12 */ {"MANUF CONFIG", kNumber, {"BYTE 1 $%02X"}, {ETM(ManufConfigByte1)}, 0, nullptr},
    /* 13 */ {"MANUF CONFIG", kNumber, {"BYTE 2 $%02X"}, {ETM(ManufConfigByte2)}, 0, nullptr},
    /* 14 */ {"VOPS CONFIG", kNumber, {"BYTE 1 $%02X"}, {ETM(VopsConfigByte1)}, 0, nullptr},
    /* 15 */ {"VOPS CONFIG", kNumber, {"BYTE 2 $%02X"}, {ETM(VopsConfigByte2)}, 0, nullptr},
    /* 16 */ {"VOPS CONFIG", kNumber, {"BYTE 3 $%02X"}, {ETM(VopsConfigByte3)}, 0, nullptr},
    /* 17 */ {"VOPS CONFIG", kNumber, {"BYTE 4 $%02X"}, {ETM(VopsConfigByte4)}, 0, nullptr},
    /* 18 */ {"VOPS CONFIG", kNumber, {"BYTE 5 $%02X"}, {ETM(VopsConfigByte5)}, 0, nullptr},
    /* 19 */ {"VOPS CONFIG", kTenths, {"TANK CAP %3u.%1u"}, {ETM(VopsTankCapacity)}, 0, nullptr},
    /* 20 */ {"VOPS CONFIG", kNumber, {"BYTE 7 LN $%1X"}, {ETM(VopsConfigByte7Ln)}, 0, nullptr},
    /* 21 */ {"VOPS CONFIG", kNumber, {"BYTE 8 $%02X"}, {ETM(VopsConfigByte8)}, 0, nullptr},
    /* 22 */ {"VOPS CONFIG", kNumber, {"BYTE 9 $%02X"}, {ETM(VopsConfigByte9)}, 0, nullptr},
    /* 23 */ {"VOPS CONFIG", kNumber, {"BYTE 10 $%02X"}, {ETM(VopsConfigByte10)}, 0, nullptr},
    /* 24 */ {"VOPS CONFIG", kNumber, {"BYTE 11 $%02X"}, {ETM(VopsConfigByte11)}, 0, nullptr},
    /* 25 */ {"VOPS CONFIG", kNumber, {"BYTE 12 $%02X"}, {ETM(VopsConfigByte12)}, 0, nullptr},
    /* 26 */ {"CONTINUOUS", kDtc, {"DTC $%06X", "DTC $NONE  "}, {}, 0, nullptr},
    /* 27 */ {"VEHICLE SPEED", kStatus, {"  %3u.%1u MPH", "  ---.- MPH", "INVALID MPH", "UNKNOWN MPH"},
              {ETM(VehicleSpeedMph), ETM(VehicleSpeedMphStatus)}, kInTenths, nullptr},
    /* 28 */ {"VEHICLE SPEED", kStatus, {"  %3u.%1u km/h", "  ---.- km/h", "INVALID km/h", "UNKNOWN km/h"},
              {ETM(VehicleSpeedKmh), ETM(VehicleSpeedKmhStatus)}, kInTenths, nullptr},
    /* 29 */ {"SPEEDOMETER", kNumber, {"DC %04u"}, {ETM(SpeedometerDutyCycle)}, 0, nullptr},
    /* 30 */ {"TACHOMETER", kStatus, {"   %04u RPM", "  ---- RPM", "INVALID RPM", "UNKNOWN RPM"},
              {ETM(TachometerRpm), ETM(TachometerRpmStatus)}, 0, nullptr},
    /* 31 */ {"TACHOMETER", kNumber, {"DC %04u"}, {ETM(TachometerDutyCycle)}, 0, nullptr},
    /* 32 */ {"FUEL LEVEL", kNumber, {"A/D INPUT %04d"}, {ETM(FuelLevelAdInput)}, 0, nullptr},
    /* 33 */ {"FUEL LEVEL", kNumber, {"FLPS IN %04d"}, {ETM(FuelLevelFlpsIn)}, 0, nullptr},
    /* 34 */ {"FUEL LVL FILT", kNumber, {"FLPS IN %04d"}, {ETM(FuelLevelFiltFlpsIn)}, 0, nullptr},
    /* 35 */ {"FUEL FILT", kNumber, {"%% STATUS %04d"}, {ETM(FuelFiltPercent)}, 0, nullptr},
    /* 36 */ {"FUEL FILT HYST", kNumber, {"%% STATUS %04d"}, {ETM(FuelFiltHystPercent)}, 0, nullptr},
    /* 37 */ {"FUEL GAUGE", kNumber, {"DC %04d"}, {ETM(FuelGaugeDutyCycle)}, 0, nullptr},
    /* 38 */ {"FUEL LEVEL", kNumber, {"INIT REF $%04X"}, {ETM(FuelLevelInitRef)}, 0, nullptr},
    /* 39 */ {"FUEL RAFE", kStatus, {"   %2u.%1u MPG", "   ---.- MPG", "INVALID MPG"},
              {ETM(FuelRateMpg), ETM(FuelRateMpgStatus)}, kInTenths, nullptr},
    /* 40 */ {"FUEL RAFE", kStatus, {" %2u.%1u L/100km", " --.- L/100km", "INVAL L/100km"},
              {ETM(FuelRateL100km), ETM(FuelRateL100kmStatus)}, kInTenths, nullptr},
    /* 41 */ {"INSTANT DTE", kStatus, {"%3u MILES", "--- MILES", "INV MILES"},
              {ETM(InstantDteMiles), ETM(InstantDteMilesStatus)}, 0, nullptr},
    /* 42 */ {"INSTANT DTE", kStatus, {"%3u km", "--- km", "INV km"}, {ETM(InstantDteKm), ETM(InstantDteKmStatus)}, 0,
              nullptr},
    /* 43 */ {"FUEL ON/OFF/SZ", kTriple, {"%04d %04d %04d"}, {ETM(FuelOn), ETM(FuelOff), ETM(FuelSz)}, 0, nullptr},
    /* 44 */ {"F#S ON/OFF/SZ", kTriple, {"%04d %04d %04d"}, {ETM(FnsOn), ETM(FnsOff), ETM(FnsSz)}, 0, nullptr},
    /* 45 */ {"COOLANT TEMP", kStatus, {"   %03i C", "    --.- C", "INVALID C", "UNKNOWN C"},
              {nullptr, ETM(CoolantTempStatus)}, kSigned, ETM(CoolantTemp)},
    /* 46 */ {"TEMP GAUGE", kNumber, {"DC %04u"}, {ETM(TempGaugeDutyCycle)}, 0, nullptr},
    /* 47 */ {"FAIL SAFE", kFlagged, {"COOL MODE %02X", "COOL MODE --"},
              {ETM(FailSafeCoolMode), ETM(FailSafeCoolModeInvalid)}, 0, nullptr},
    /* 48 */ {"OIL PRESSURE", kOil, {"LAMP %03d", "LAMP ---", "RA/D %04d"},
              {ETM(OilPressureAdMode), ETM(OilPressureLamp), ETM(OilPressureLampInvalid), ETM(OilPressureRad)}, 0,
              nullptr},
    /* 49 */ {"OIL PRS GAUGE", kNumber, {"DC %04d"}, {ETM(OilPressureGaugeDutyCycle)}, 0, nullptr},
    /* 50 */ {"TRANS TEMP", kStatus, {"    %03i C", "   --.- C", "INVALID C"}, {nullptr, ETM(TransTempStatus)}, kSigned,
              ETM(TransTemp)},
    /* 51 */ {"TRANS TEMP", kNumber, {"DC %04d"}, {ETM(TransTempGaugeDutyCycle)}, 0, nullptr},
    /* 52 */ {"BATTERY", kTenths, {"%2u.%1u VOLTS"}, {ETM(BatteryVoltage)}, 0, nullptr},
    /* 53 */ {"BATTERY A/D", kNumber, {"COUNTS %04d"}, {ETM(BatteryAdCounts)}, 0, nullptr},
    /* 54 */ {"ODOMETER", kStatus, {"%03d COUNTS", "--- COUNTS", "INV COUNTS"},
              {ETM(OdometerCounts), ETM(OdometerCountsStatus)}, 0, nullptr},
    /* 55 */ {"TRIP ODOMETER", kStatus, {"A %5d.%1d mi", "A -----.- mi", "A INVALID mi"},
              {ETM(TripOdometerA), ETM(TripOdometerAStatus)}, kInTenths | kWide, nullptr},
    /* 56 */ {"TRIP ODOMETER", kStatus, {"B %5d.%1d mi", "B -----.- mi", "B INVALID mi"},
              {ETM(TripOdometerB), ETM(TripOdometerBStatus)}, kInTenths | kWide, nullptr},
    /* 57 */ {"PDS IN", kChoice, {"SENSE G", "SENSE O"}, {ETM(PdsInput)}, 0, nullptr},
    /* 58 */ {"ESC SW IN", kChoice, {"SENSE G", "SENSE O"}, {ETM(EscSwitchInput)}, 0, nullptr},
    /* 59 */ {"HDC SW IN", kChoice, {"SENSE G", "SENSE O", "SENSE -"}, {ETM(HdcSwitchInput)}, 0, nullptr},
    /* 60 */ {"HDC LED OUT", kChoice, {"CMD ON", "CMD OFF", "CMD NC"}, {ETM(HdcLedOutput)}, 0, nullptr},
    /* 61 */ {"DIMMING CMD", kDimCommand, {"%01d %03d", "- ---"},
              {ETM(DimmingCmd1), ETM(DimmingCmd2), ETM(DimmingCmdInvalid)}, 0, nullptr},
    /* 62 */ {"DIMMING STEP", kDimStep, {"N %02d", "D %02d", "%01d %02d"}, {ETM(DimmingStepMode), ETM(DimmingStep)}, 0,
              nullptr},
    /* 63 */ {"MCSW IN", kNumber, {"%04d A/D CNTS"}, {ETM(McswAdCounts)}, 0, nullptr},
    /* 64 */ {"LAST CHIME", kNumber, {"SOUNDED %02d"}, {ETM(LastChime)}, 0, nullptr},
    /* 65 */ {"A/D PORT 2", kNumber, {"$ %04X"}, {ETM(AdPort2)}, 0, nullptr},
    /* 66 */ {"A/D PORT 3", kNumber, {"$ %04X"}, {ETM(AdPort3)}, 0, nullptr},
    /* 67 */ {"A/D PORT 4", kNumber, {"$ %04X"}, {ETM(AdPort4)}, 0, nullptr},
    /* 68 */ {"A/D PORT 5", kNumber, {"$ %04X"}, {ETM(AdPort5)}, 0, nullptr},
    /* 69 */ {"A/D PORT 6", kNumber, {"$ %04X"}, {ETM(AdPort6)}, 0, nullptr},
    /* 70 */ {"A/D PORT 7", kNumber, {"$ %04X"}, {ETM(AdPort7)}, 0, nullptr},
    /* 71 */ {"A/D PORT 8", kNumber, {"$ %04X"}, {ETM(AdPort8)}, 0, nullptr},
    /* 72 */ {"A/D PORT 9", kNumber, {"$ %04X"}, {ETM(AdPort9)}, 0, nullptr},
    /* 73 */ {"DIGITAL INPUTS", kNumber, {"PORT A $%02X"}, {ETM(DigitalPortA)}, 0, nullptr},
    /* 74 */ {"DIGITAL INPUTS", kNumber, {"PORT C $%02X"}, {ETM(DigitalPortC)}, 0, nullptr},
    /* 75 */ {"DIGITAL INPUTS", kNumber, {"PORT A/D $%04X"}, {ETM(DigitalPortAd)}, 0, nullptr},
    /* 76 */ {"DIGITAL INPUTS", kNumber, {"HET1 $%08X"}, {ETM(DigitalHet1)}, kWide, nullptr},
};

// Every entry is filled, so ShowPartNumber calls them directly and not through the null check in
// Call.
const Read kPartNumberChars[7] = {ETM(PartNumberChar1), ETM(PartNumberChar2), ETM(PartNumberChar3),
                                  ETM(PartNumberChar4), ETM(PartNumberChar5), ETM(PartNumberChar6),
                                  ETM(PartNumberChar7)};
// Trouble codes are counted from 1 by the caller, so code n is read through entry n - 1.
const Read kDtcs[16] = {ETM(Dtc1),  ETM(Dtc2),  ETM(Dtc3),  ETM(Dtc4),  ETM(Dtc5),  ETM(Dtc6),
                        ETM(Dtc7),  ETM(Dtc8),  ETM(Dtc9),  ETM(Dtc10), ETM(Dtc11), ETM(Dtc12),
                        ETM(Dtc13), ETM(Dtc14), ETM(Dtc15), ETM(Dtc16)};

#undef ETM

// The values a live screen shows, laid out as the cache.
struct Reading {
  // Zero defaults matter: a field the form does not read is 0 in every Reading of that screen, so
  // it cannot cause a redraw.
  uint8_t first = 0;
  uint8_t second = 0;
  uint16_t value = 0;
  uint16_t value2 = 0;
  uint16_t value3 = 0;
  uint32_t wide = 0;
  int16_t temperature = 0;

  // Compares every member. A field added to Reading must also be added to CachedReading and Store;
  // if it were left out, a non-zero value in it would differ from the cached side on each refresh
  // and redraw the screen each time.
  bool operator==(const Reading&) const = default;
};

// The values are matched to the members by position, so their order must follow the declaration
// order in Reading.
Reading CachedReading(void) {
  return Reading{C.first, C.second, C.value, C.value2, C.value3, C.wide, C.temperature};
}
// Writes the reading fields only and leaves patternCounter alone. Fields the screen does not use
// are overwritten with 0, so nothing of an earlier screen remains to be compared.
void Store(const Reading& r) {
  C.first = r.first;
  C.second = r.second;
  C.value = r.value;
  C.value2 = r.value2;
  C.value3 = r.value3;
  C.wide = r.wide;
  C.temperature = r.temperature;
}

// A table row without the accessor reads as 0.
uint32_t Call(Read read) { return read != nullptr ? read() : 0; }

// The main value of a screen, in whichever cache field holds it.
void PutValue(const EtmScreen& s, uint32_t v, Reading* r) {
  if (s.options & kWide) {
    r->wide = v;
  } else {
    r->value = static_cast<uint16_t>(v);
  }
}
// Must test the same bit as PutValue, or the line would be formatted from the field that was left
// at 0.
uint32_t MainValue(const EtmScreen& s, const Reading& r) { return (s.options & kWide) ? r.wide : r.value; }

// Takes one snapshot of all a screen shows, so the comparison with the cache and the drawing use
// the same values and the accessors are not called again between them.
Reading ReadScreen(const EtmScreen& s) {
  Reading r;
  switch (s.form) {
    case kNumber:
    case kTenths:
    case kChoice: PutValue(s, Call(s.read[0]), &r); break;
    case kCheck:
    case kFlagged:
      PutValue(s, Call(s.read[0]), &r);
      r.first = static_cast<uint8_t>(Call(s.read[1]));
      break;
    case kStatus:
      // The signed value goes to temperature and the main value stays 0; Line2 makes the same
      // choice when it formats.
      if (s.options & kSigned) {
        r.temperature = static_cast<int16_t>(s.read_signed != nullptr ? s.read_signed() : 0);
      } else {
        PutValue(s, Call(s.read[0]), &r);
      }
      r.first = static_cast<uint8_t>(Call(s.read[1]));
      break;
    case kTriple:
      r.value = static_cast<uint16_t>(Call(s.read[0]));
      r.value2 = static_cast<uint16_t>(Call(s.read[1]));
      r.value3 = static_cast<uint16_t>(Call(s.read[2]));
      break;
    case kOil:
      // The mode flag is compared too: a switch of form alone is drawn.
      r.first = static_cast<uint8_t>(Call(s.read[0]) != 0);
      // Only the values of the current mode are read. With the flag set, the lamp and its invalid
      // flag are left out, so a change in them does not redraw the RA/D form. The flag is reduced
      // to 0 or 1, so two different non-zero values count as the same mode.
      if (r.first == 0) {
        r.value = static_cast<uint16_t>(Call(s.read[1]));
        r.second = static_cast<uint8_t>(Call(s.read[2]) != 0);
      } else {
        r.value = static_cast<uint16_t>(Call(s.read[3]));
      }
      break;
    case kDimCommand:
      r.first = static_cast<uint8_t>(Call(s.read[0]));
      r.value = static_cast<uint16_t>(Call(s.read[1]));
      r.second = static_cast<uint8_t>(Call(s.read[2]));
      break;
    case kDimStep:
      r.first = static_cast<uint8_t>(Call(s.read[0]));
      r.second = static_cast<uint8_t>(Call(s.read[1]));
      break;
    default: break;
  }
  return r;
}

// Bounded formatting: a line never holds more than 30 characters.
void Format(char (&line)[kLineSize], const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Longer text is cut at 30 characters and still terminated. A negative result means the
  // formatting failed, and the line is then made empty so that no undefined buffer content is
  // shown.
  if (std::vsnprintf(line, sizeof line, format, args) < 0) line[0] = '\0';
  va_end(args);
}

// Formats from the Reading alone and calls no accessor. Text that holds no value is passed through
// "%s", so a percent sign in it would not be taken as a conversion.
void Line2(const EtmScreen& s, const Reading& r, char (&line)[kLineSize]) {
  const unsigned v = MainValue(s, r);
  switch (s.form) {
    case kNumber: Format(line, s.text[0], v); break;
    // The value is split into whole and tenth: 126 on the battery screen gives 12 and 6, printed
    // as "12.6 VOLTS".
    case kTenths: Format(line, s.text[0], v / 10u, v % 10u); break;
    // The flag works the opposite way to kFlagged: here 0 selects the second text, there any
    // non-zero value does.
    case kCheck: Format(line, s.text[r.first != 0 ? 0 : 1], v); break;
    case kFlagged: Format(line, s.text[r.first != 0 ? 1 : 0], v); break;
    case kStatus:
      if (r.first == 0) {
        if (s.options & kSigned) {
          Format(line, s.text[0], static_cast<int>(r.temperature));
        } else if (s.options & kInTenths) {
          Format(line, s.text[0], v / 10u, v % 10u);
        } else {
          Format(line, s.text[0], v);
        }
      } else if (r.first == 1) {
        Format(line, "%s", s.text[1]);
      } else {
        // Status 3 has its own text only where the row gives a fourth one. Status 3 on screen 41,
        // which has three texts, shows "INV MILES", as do status 2 and anything above 3.
        Format(line, "%s", r.first == 3 && s.text[3] != nullptr ? s.text[3] : s.text[2]);
      }
      break;
    case kTriple: Format(line, s.text[0], unsigned{r.value}, unsigned{r.value2}, unsigned{r.value3}); break;
    case kOil:
      if (r.first != 0) {
        Format(line, s.text[2], unsigned{r.value});
      } else if (r.second != 0) {
        Format(line, "%s", s.text[1]);
      } else {
        Format(line, s.text[0], unsigned{r.value});
      }
      break;
    case kChoice: {
      // Finds the index of the row's last text; the bound is tested before the entry is read, so a
      // row with all four texts stops at 3. Screen 59 has three texts, so last is 2 and a value of
      // 7 shows "SENSE -".
      uint8_t last = 0;
      while (last + 1 < 4 && s.text[last + 1] != nullptr) ++last;
      Format(line, "%s", s.text[v < last ? v : last]);
      break;
    }
    case kDimCommand:
      if (r.second != 0) {
        Format(line, "%s", s.text[1]);
      } else {
        Format(line, s.text[0], unsigned{r.first}, unsigned{r.value});
      }
      break;
    case kDimStep:
      // Modes 1 and 2 have a letter in their text and print only the step, so mode 2 with step 7
      // gives "D 07". Any other mode is printed as a number before the step: mode 3 gives "3 07".
      if (r.first == 1 || r.first == 2) {
        Format(line, s.text[r.first - 1], unsigned{r.second});
      } else {
        Format(line, s.text[2], unsigned{r.first}, unsigned{r.second});
      }
      break;
    default: line[0] = '\0'; break;
  }
}

// The change is marked once, after both texts are set.
void SetLines(const char* line1, const char* line2) {
  HmiGfxSetText(HMI_ANIM_etm_line_1_text, line1);
  HmiGfxSetText(HMI_ANIM_etm_line_2_text, line2);
  HmiGfxMarkChanged();
}

// Up to `max` characters of a part-number value, stopping at the first one that
// is not printable (the file's line end); `dashes` when nothing is left.
void PartNumber(const char* value, int max, const char* dashes, char* out) {
  // The buffer at out needs max + 1 bytes, and dashes may hold no more than max characters,
  // because the copy of dashes is not limited by max. A null value is treated like an empty one.
  int n = 0;
  if (value != nullptr) {
    while (n < max && value[n] >= 0x20 && value[n] <= 0x7E) {
      out[n] = value[n];
      ++n;
    }
  }
  if (n == 0) {
    for (; dashes[n] != '\0'; ++n) out[n] = dashes[n];
  }
  out[n] = '\0';
}

void ShowImage(uint8_t screen) {
  // Rows 8 to 10 map to images 0 to 2, while the title counts from 1: screen 9 reads image 1 and
  // shows "IFS2 $" and its ROM part number. The title in the table is not used.
  const uint32_t index = static_cast<uint32_t>(screen - 8);
  char rom[5];
  char sw[15];
  PartNumber(HmiLogicGetIfsRomPartNumber(index), 4, "----", rom);
  PartNumber(HmiLogicGetIfsSwPartNumber(index), 14, "--------------", sw);
  char line1[kLineSize];
  Format(line1, "IFS%u $%s", static_cast<unsigned>(index + 1), rom);
  SetLines(line1, sw);
}

void ShowPartNumber(const EtmScreen& s) {
  int c[7];
  for (int i = 0; i < 7; ++i) {
    const uint32_t v = kPartNumberChars[i]();
    // An unprintable character becomes a space, so the other characters keep their places around
    // the dash. PartNumber, in contrast, ends the text at such a character.
    c[i] = v >= 0x20 && v <= 0x7E ? static_cast<int>(v) : ' ';
  }
  char line2[kLineSize];
  Format(line2, s.text[0], c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
  SetLines(s.title, line2);
}

// Stores the reading before drawing it, so the next refresh compares against what is on the
// display.
void Draw(const EtmScreen& s, const Reading& r) {
  Store(r);
  char line2[kLineSize];
  Line2(s, r, line2);
  SetLines(s.title, line2);
}

}  // namespace

void hmi_etm_vorn_model_showScreen(uint8_t screen) {
  if (screen >= HMI_ETM_SCREEN_COUNT) return;
  const EtmScreen& s = kScreens[screen];
  switch (s.form) {
    case kText: SetLines(s.title, s.text[0]); break;
    case kGauge:
      SetLines(s.title, s.text[0]);
      HmiTxEtmGaugeTest();
      break;
    case kPatterns:
      HmiGfxSetValue(HMI_ANIM_etm_deck, 3);
      HmiGfxMarkChanged();
      break;
    case kBulbs:
      // The pattern cycle is set back here, so the counter starts from 0 the next time the pattern
      // screen is refreshed.
      C.patternCounter = 0;
      HmiGfxSetValue(HMI_ANIM_etm_deck, 1);
      SetLines(s.title, s.text[0]);
      HmiTxEtmBulbCheckStart();
      break;
    case kPartNumber: ShowPartNumber(s); break;
    case kImage: ShowImage(screen); break;
    case kDtc: break;  // the trouble code list draws it
    // Draws without looking at the cache. Another screen may have left equal values there, and its
    // title and text would otherwise stay on the display.
    default: Draw(s, ReadScreen(s)); break;
  }
}

void hmi_etm_vorn_model_refreshScreen(uint8_t screen) {
  if (screen >= HMI_ETM_SCREEN_COUNT) return;
  const EtmScreen& s = kScreens[screen];
  if (s.form == kPatterns) {
    // Counts the refreshes of the pattern screen, so the pace of the patterns is that of the
    // caller. Counts 1 to 19 show deck value 3, 20 to 39 show 4, and 40 to 59 show 5. The 60th
    // call only sets the counter to 0 and leaves 5 in place for that call.
    C.patternCounter = static_cast<uint16_t>(C.patternCounter + 1);
    if (C.patternCounter <= 19) {
      HmiGfxSetValue(HMI_ANIM_etm_deck, 3);
    } else if (C.patternCounter <= 39) {
      HmiGfxSetValue(HMI_ANIM_etm_deck, 4);
    } else if (C.patternCounter <= 59) {
      HmiGfxSetValue(HMI_ANIM_etm_deck, 5);
    } else {
      C.patternCounter = 0;
    }
    HmiGfxMarkChanged();
    return;
  }
  if (screen < kFirstLiveScreen) return;
  const Reading r = ReadScreen(s);
  // An unchanged live screen ends here without setting a text or marking the display as changed.
  if (r == CachedReading()) return;
  Draw(s, r);
}

void hmi_etm_vorn_model_showDtc(uint8_t /*count*/, uint8_t index) {
  const EtmScreen& s = kScreens[HMI_ETM_SCREEN_DTC];
  // The index counts from 1. With an index outside 1 to 16 no accessor is called and C.wide keeps
  // its value, which is then what gets formatted.
  if (index >= 1 && index <= 16) C.wide = kDtcs[index - 1]();
  char line2[kLineSize];
  // The count read here, not the parameter, decides between a code and the text for none.
  if (HmiRxGetEtmDtcCount() != 0) {
    // The mask keeps the low 24 bits, so the number never needs more than the six digits of the
    // format: 0x01123456 prints as "DTC $123456".
    Format(line2, s.text[0], static_cast<unsigned>(C.wide & 0xFFFFFFu));
  } else {
    Format(line2, "%s", s.text[1]);
  }
  SetLines(s.title, line2);
}

void hmi_etm_vorn_model_exitScreen(uint8_t screen) {
  // Ends what showing screen 3 started. The caller must report leaving that screen, since showing
  // another one does not end the bulb check; the other screens need nothing here.
  if (screen == 3) HmiTxEtmBulbCheckEnd();
}
