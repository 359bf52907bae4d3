// Checks the three language tables as shipped: the English texts byte for
// byte, the fixed Spanish and French rows, the ISO 8859-1 encoding, and every
// length and layout rule that the screens put on a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vehicle_data/hmi_lng.h"

namespace {

// Text ids run from 0 to 739 in each table. The number is written out instead of taken from
// HMI_LNG_TEXT_COUNT, so a change of that constant cannot quietly move these checks along with it.
static_assert(sizeof(tLngTextEnglish) / sizeof(tLngTextEnglish[0]) == 740);
static_assert(sizeof(tLngTextSpanish) / sizeof(tLngTextSpanish[0]) == 740);
static_assert(sizeof(tLngTextFrench) / sizeof(tLngTextFrench[0]) == 740);

// Indexed by language id, so the order must stay English 0, Spanish 1, French 2. The names appear
// in failure messages only and take no part in a comparison.
const char* const kLanguageName[HMI_LNG_LANGUAGE_COUNT] = {"English", "Spanish", "French"};

// The English display texts, in ISO 8859-1 (octal escapes for the accented letters).
const char* const kEnglish[740] = {
    "English", "Connection Checklist", "Select Type of Trailer", "Conventional", "Fifth Wheel",  // 0
    "Gooseneck", "Ball Coupler Connected", "and Locked ?", "Press OK to Confirm", "Tongue Jack Raised ?",  // 5
    "Mirrors Adjusted ?", "Electrical Wiring Connected ?", "Lights Functioning Correctly ?", " ", "Running Lights",  // 10
    "Left Turn", "Right Turn", "Brake Lights", "TBC Gain Setting Adjusted ?", "Gain",  // 15
    "Wheel Chocks Removed ?", "Safety Chains Connected ?", "Kingpin Jaws Locked ?", "Landing Gear Raised ?", "Kingpin Release Handle",  // 20
    "Locked ?", "Gooseneck Coupler Locked ?", "Safety Chains Attached ?", " ", "Information",  // 25
    "ELD", "Hill Descent Control", "4x4 System", "Traction Control", "Gauge Mode",  // 30
    "Trip A / B", "Fuel Economy", "Truck Apps", "Settings", "Information",  // 35
    "Trailer", "Accumulated Miles:", "Accumulated km:", "Gain: ", "Output:",  // 40
    "Press OK for Options", "Change Active Trailer", "Default Trailer", "< no active trailer >", "< New Trailer >",  // 45
    "Off Road", "Press OK for Info", "Cooling", "Enabled", "Disabled",  // 50
    "Sport", "Overspeed", "Ready", "Trip A", "Trip B",  // 55
    "Hold OK to Reset", "Resetting", "Reset Complete", "Reset Cancelled", "avg",  // 60
    "gal", "liters", "used", "mpg", "L/100km",  // 65
    "km/L", "Remove Objects Near", "Passenger Seat", "Service", "Stabilix",  // 70
    "Transport Mode", "Contact Dealer", "Door Ajar", "Driver Door", "Passenger Door",  // 75
    "Right Rear Door", "Left Rear Door", "AJAR", "Check", "Brake System",  // 80
    "Brake Fluid Level", "Low", "Park Brake Engaged", "Trailer Sway", "Reduce Speed",  // 85
    "Rear Park Aid", "On", "Off", "Tire Pressure Sensor", "Fault",  // 90
    "Low", "Tire Pressure", "Train Left Front Tire", "Train Right Front Tire", "Train Right Rear Tire",  // 95
    "Train Left Rear Tire", "Training Complete", "Tires Not Trained - Repeat", "Tire Pressure Monitor", "Fuel Level LOW",  // 100
    "Fuel Fill Inlet", "Oil Change", "Required", "Engine Oil", "Change Soon",  // 105
    "Sentrel Active", "Drive Safely", "Speed Limited", "to 80 mph", "to 130 km/h",  // 110
    "Check Speed", "Vehicle Near", "Top Speed", "Vehicle at Top Speed -", "Sentrel Setting",  // 115
    "Buckle Up", "to Unmute Audio", "Stabilix Always On -", "For Off Road Mode", "Slow to 5 MPH",  // 120
    "Off Road Mode", "Enabled", "Exiting", "Hill Descent Control", "ACTIVE",  // 125
    "OFF", "READY", "Select Gear", "For Hill Descent", "Hill Descent - Driver",  // 130
    "20 MPH", "or less", "Resume Control", "System", "Cooling",  // 135
    "FAULT", "To Stop Alarm,", "Start Vehicle", "Could Not Program", "Integrated Key",  // 140
    "4x4", "AWD", "Starting System Fault", "Power Steering ", "Power Steering Now",  // 145
    "Power Steering Assist", "Wiring Fault", "on Trailer", "Trailer Brake Module", "Trailer Disconnected",  // 150
    "Trailer Connected", "Trailer Brake Gain: ", "No Trailer", "Output", "Shift Delayed - Pull Forward",  // 155
    "For 4x4 LOW", "Slow to 3 MPH", "Apply Brake", "Shift to N", "Apply Clutch",  // 160
    "To Exit 4x4 LOW", "4x4 Shift in Progress", "Slow to 5 KPH", "Slow to 8 KPH", "32 KPH",  // 165
    "Check Locking", "Differential", "Power Reduced", "To Lower Engine Temp", "Settings",  // 170
    "On", "ON", "Off", "OFF", "Driver Assist",  // 175
    "Rear Park Aid", "Rear View Camera", "Camera Delay", "Visual Park Aid", "Guidelines",  // 180
    "Camera Guidelines", "Active", "ACTIVE", "Fixed", "FIXED",  // 185
    "Camera Zoom", "Zoom 1", "ZOOM 1", "Zoom 2", "ZOOM 2",  // 190
    "Zoom 3", "ZOOM 3", "Zoom 4", "ZOOM 4", "Zoom 5",  // 195
    "ZOOM 5", "Delay", "Trailer Brake Mode", "Electric", "ELECTRIC",  // 200
    "Elect. Over Hydraulic", "ELEC. OVER HYDRAULIC", "Set to", "Trailer Sway Control", "Vehicle",  // 205
    "Autolamp Delay", "10 seconds", "10 SECONDS", "20 seconds", "20 SECONDS",  // 210
    "30 seconds", "30 SECONDS", "60 seconds", "60 SECONDS", "90 seconds",  // 215
    "90 SECONDS", "120 seconds", "120 SECONDS", "180 seconds", "180 SECONDS",  // 220
    "Locks", "Autolock", "Autounlock", "Unlocking", "One Stage",  // 225
    "ONE STAGE", "Two Stage", "TWO STAGE", "Maintenance", "Easy Entry Exit",  // 230
    "Easy Entry / Easy Exit", "Menu Control", "Standard", "STANDARD", "Memory On",  // 235
    "MEMORY ON", "Power Running Boards", "Pwr Running Boards", "Auto", "AUTO",  // 240
    "Out", "OUT", "DTE Calculation", "Normal history used", "NORMAL History",  // 245
    "Towing history used", "TOWING History", "Long history used", "LONG History", "Medium history used",  // 250
    "MEDIUM History", "Short history used", "SHORT History", "Used for", "Oil Life Reset",  // 255
    "Set to 100%", "Set to 90%", "Set to 80%", "Set to 70%", "Set to 60%",  // 260
    "Set to 50%", "Set to 40%", "Set to 30%", "Set to 20%", "Set to 10%",  // 265
    "Oil Life", "100%", "90%", "80%", "70%",  // 270
    "60%", "50%", "40%", "30%", "20%",  // 275
    "10%", "Remote Start", "Climate Control", "Duration", "Quiet Start",  // 280
    "Front Defrost", "Rear Defrost", "Driver Seat", "Passenger Seat", "Heater - A/C",  // 285
    "Driver Heated / Cooled Seat", "Passenger Heated /", "Cooled Seat", "Set to AUTO", "Set to",  // 290
    "Last Setting", "LAST USER SETTING", "5 minutes", "10 minutes", "15 minutes",  // 295
    "5 MINUTES", "10 MINUTES", "15 MINUTES", "Duration Set to", "Quiet Remote Start",  // 300
    "Wipers", "Courtesy Wipe", "Courtesy Wipe after Wash", "Rain Sensing Wipers", "Rain Sensing Wipers",  // 305
    "ON", "OFF", "Sentrel", "Create Sentrel", "Hold OK to",  // 310
    "Hold OK to Create", "Creating", "Create Cancelled", "Mark this Key as Restricted.", "Key Restricted at Next Start.",  // 315
    "Clear Sentrel", "Hold OK to Clear", "Clearing", "Clear Cancelled", "All Sentrels",  // 320
    "Have Been Cleared", "Stabilix", "Always On", "Always ON", "Selectable",  // 325
    "MAX Speed", "45 MPH", "55 MPH", "65 MPH", "80 MPH",  // 330
    "75 km/h", "90 km/h", "105 km/h", "130 km/h", "Max Speed",  // 335
    "Set to 80 MPH", "Set to 130 km/h", "Speed Limit", "Speed Warning", "Volume Limiter",  // 340
    "Language", "Language", "Language", "Set to", "Set to",  // 345
    "English", "ENGLISH", "Fran\347ais", "FRAN\307AIS", "Espa\361ol",  // 350
    "ESPA\321OL", "Hold OK to Set", "Setting", "Set Complete", "Set Cancelled",  // 355
    "Units", "Metric", "METRIC", "System Reset", "Reset System to",  // 360
    "Factory Default", "Hold OK to Reset", "Resetting", "Reset Cancelled", "Reset Complete",  // 365
    "System Settings", "have been Reset", " ", "Doors", "Brakes",  // 370
    "Park Aid", "Fuel Level", "Oil Life", "Trailer Brake Ctrl.", "OK",  // 375
    "Details", "System Check", "No Warnings", "Fuel Econ.", "Fuel Hist.",  // 380
    "Duration", "Instant MPG", "Instant L/100km", "Instant km/L", "mi to E",  // 385
    "km to E", "AVG", "MPG", "L/100km", "km/L",  // 390
    "Last 5 min", "Last 10 min", "Last 30 min", "Last 5 Resets", "5 min",  // 395
    "10 min", "30 min", "Options", "Fuel Economy History", "Set to",  // 400
    "5 MINUTES", "10 MINUTES", "30 MINUTES", "LAST 5 RESETS", "Hold OK to Reset",  // 405
    "Resetting", "Reset Complete", "Reset Cancelled", "Hold OK to Set", "Setting",  // 410
    "Set Complete", "Set Cancelled", "Trip", "Distance", "Fuel Economy",  // 415
    "Fuel Used", "Gauge Detail", "Trans Temp", "Warning", "Warnings",  // 420
    "No Sentrels", "Sentrel", "Sentrels", "No Admin Keys", "Admin Key",  // 425
    "Admin Keys", "Sentrel mi", "Sentrel km", "mi to E", "km to E",  // 430
    "Traction Control", "OFF", "ON", "SPORT MODE", "ENABLED",  // 435
    "DISABLED", "4x4 System", "Stabilix", "AWD", "ELD",  // 440
    "Hill Descent Control", "Off Road Mode", "Tow / Haul", "Trailer Brake Controller", "The 4x4 system is ",  // 445
    "capable of shifting into ", "and out of 4x4 HIGH at ", "any speed. To shift into ", "or out of 4x4 LOW, the ", "vehicle speed must be ",  // 450
    "less than 3 MPH and the ", "transmission in Neutral.", " ", " ", " ",  // 455
    " ", "Pressing and releasing ", "the Stabilix button ", "for less than 5 seconds ", "will reduce the level of ",  // 460
    "intervention provided by ", "Stabilix with Roll ", "Stability Control (KVT). ", "This results in ", "unrestricted powertrain ",  // 465
    "behavior and decreased ", "brake traction control ", "activity. Stabilix ", "with KVT will remain ", "active, and intervene  ",  // 470
    "only when vehicle  ", "stability is compromised.  ", "To further disable  ", "Stabilix with KVT,  ", "press and hold the  ",  // 475
    "Stabilix button for", "greater than 5 seconds. ", "Once completed, the ", "indicator in the ", "instrument cluster will ",  // 480
    "temporarily flash. When", "the vehicle is in 4x2 &  ", "4x4 HIGH, Stabilix ", "with KVT will re-enable ", "at 35 mph. When in 4x4  ",  // 485
    "LOW, Stabilix with  ", "KVT is disabled by ", "default. Deactivating", "Stabilix with KVT ", "allows the vehicle to ",  // 490
    "maintain adequate  ", "power and momentum   ", "in off-road driving ", "environments.", " ",  // 495
    " ", " ", " ", " ", " ",  // 500
    "The AWD System ", "includes an electronically ", "controlled transfer case ", "that continually monitors ", "and adjusts torque ",  // 505
    "delivery to the front and ", "rear wheels to optimize ", "traction. The system is ", "capable of shifting from ", "4x2 to AWD or 4x4 ",  // 510
    "High at any speed.", " ", " ", " ", " ",  // 515
    " ", "The Electronic Locking ", "Differential (ELD) ", "provides maximum ", "traction by mechanically ",  // 520
    "forcing the rear wheels  ", "to turn at the same ", "speed. The feature  ", "should be used in  ", "off-road or low speed",  // 525
    "on-road conditions only. ", "The ELD can be shifted ", "on-the-fly when in 4x2 ", "(if equipped), 4x4 High  ", "or 4x4 Low. To engage,  ",  // 530
    "pull the 4x4 mode  ", "select switch outward.", "The ELD will", "automatically disengage", "above certain speeds",  // 535
    "and will reengage", "below certain speeds.", "Refer to the Owner", "Guide for more details.", " ",  // 540
    " ", " ", " ", " ", "Hill Descent Control ",  // 545
    "(HDC) is intended for ", "off-highway use only,  ", "not recommended for  ", "use with trailers. Works  ", "only below 20 mph. Use ",  // 550
    "accelerator and brake to ", "set speed, vehicle will ", "hold set speed. Press  ", "Hill Descent button again  ", "to CANCEL.",  // 555
    " ", " ", " ", " ", " ",  // 560
    "Off Road Mode changes ", "the calibrations of four ", "systems on the vehicle  ", "to enhance off road ", "performance. 1) Any ",  // 565
    "speed thresholds for the ", "ELD are lifted. The ELD ", "will remain locked up to ", "the maximum vehicle ", "speed when engaged.  ",  // 570
    "2) Off road Stabilix ", "calibrations are enabled  ", "for 4x2 and 4x4 HIGH. ", "When the Stabilix  ", "button is pressed once  ",  // 575
    "(Sport) the vehicle will  ", "have ABS, traction ", "control and yaw control  ", "settings specifically  ", "calibrated for off road  ",  // 580
    "condtions. When the  ", "Stabilix button is  ", "pressed and held (OFF),  ", "only off road calibrated", "ABS remains active. ",  // 585
    "Also, the Stabilix  ", "Off state will not revert to", "Sport state above the ", "speed threshold in place ", "when Off Road Mode is ",  // 590
    "not engaged. 3) The ", "transmission shift ", "schedule is altered for ", "improved off road ", "performance. 4) The ",  // 595
    "engine throttle  ", "calibration is altered for ", "improved off road  ", "performance.", " ",  // 600
    "Off Road Mode is ", "intended for off road use ", "only and should never  ", "be used for on road ", "conditions.",  // 605
    " ", " ", " ", " ", " ",  // 610
    " ", " ", " ", " ", " ",  // 615
    " ", "Tow/Haul mode is for ", "when the vehicle is ", "hauling or towing heavy ", "loads. It modifies the  ",  // 620
    "shift points of the ", "transmission to allow  ", "the engine to be in an ", "optimal power range for  ", "towing. It also locks up  ",  // 625
    "the torque converter  ", "clutch more frequently to  ", "improve transmission  ", "cooling. Tow/Haul  ", "automatically downshifts  ",  // 630
    "the transmission for you  ", "to help maintain speed  ", "while going down   ", "grades to provide  ", "additional engine braking   ",  // 635
    "and prevent excessive  ", "wear and tear on your   ", "brakes. Tow/Haul isn't   ", "needed on flat ground,   ", "and deactivating will ",  // 640
    "allow optimum  ", "transmission shifting that ", "can result in better fuel ", "economy.", " ",  // 645
    " ", " ", " ", "The Trailer Brake ", "Controller is designed to ",  // 650
    "provide braking power to ", "electronically activated ", "drum brakes on a trailer. ", "The braking energy ", "provided to the trailer ",  // 655
    "brake is varied with a ", "Pulse Width Modulated ", "signal that switches ", "between ~0 volts and ", "available battery voltage. ",  // 660
    "Since this output is ", "proportional to the brake ", "pressure demanded by ", "the driver, the truck and ", "the trailer decelerate ",  // 665
    "smoothly as one unit. In ", "addition the TBC is ", "integrated with the truck ", "antilock brake system ", "which allows for safer ",  // 670
    "braking on slippery ", "surfaces.", " ", "To set the TBC gain, ", "follow these steps:  ",  // 675
    "1) Set the TBC to an ", "intermediate setting, 6.5 ", "is a good starting point. ", "2) In a clear, open area, ", "accelerate to 40km/h. ",  // 680
    "accelerate to 25 mph. ", "3) Stroke the Manual ", "3) Stroke the Manual ", "apply lever fully to apply ", "the brakes to the trailer ",  // 685
    "alone. 4) If the tires lock ", "alone. 4) If the tires lock ", "up on the trailer, reduce ", "the gain value. 5) If the ", "tires do not lock up on ",  // 690
    "the trailer, increase the ", "gain value. 6) Repeat ", "steps 2-5 until the gain  ", "is set just below the  ", "point at which the tires  ",  // 695
    "on the trailer lock up, or   ", "the max value of 10 is  ", "reached. 7) If road  ", "conditions or the load on  ", "the trailer changes the  ",  // 700
    "procedure should be  ", "repeated to ensure  ", "optimum braking ", "performance.", " ",  // 705
    " ", " ", " ", " ", " ",  // 710
    " ", "Change Active Trailer", "Connection Checklist", "Delete Trailer", "Information Screen",  // 715
    "Rename Trailer", "Reset Trailer Mileage", "Name Trailer", "Options", "Confirm Delete",  // 720
    "Are you sure ?", "no stored trailers", "Press OK to Exit", "Press OK to delete", "Press",  // 725
    "to exit", "has been deleted", "Engine", "Overtemp", "Low Oil",  // 730
    "Pressure", "Press OK for Camera Options", "Rear Camera Delay", "Up to 5 MPH", "Up to 8 km/h",  // 735
};

// Reads the table directly instead of going through HmiLngGetText, so the result does not depend
// on the current language and no test here has to set or restore it. There is no bounds check:
// language must be below HMI_LNG_LANGUAGE_COUNT and id below HMI_LNG_TEXT_COUNT.
const char* T(uint8_t language, unsigned id) { return pstrLngTextTable[language][id]; }

// Counts the bytes before the terminator. In ISO 8859-1 that is also the number of characters,
// which is why the limits below can be given in either. The row must not be null, because strlen
// would read through it.
size_t Len(uint8_t language, unsigned id) { return std::strlen(T(language, id)); }

// Stops at the first character that is not a space. An empty text counts as blank too, since the
// loop then never runs.
bool IsBlank(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != ' ') {
      return false;
    }
  }
  return true;
}

// The other tests reach the texts through pstrLngTextTable, so this one ties each language id to
// its table. It compares addresses, not contents: a copy of a table with equal texts would fail.
TEST(LngTables, TablesAreInLanguageOrderAndHoldNoNull) {
  EXPECT_EQ(pstrLngTextTable[HMI_LNG_ENGLISH], tLngTextEnglish);
  EXPECT_EQ(pstrLngTextTable[HMI_LNG_SPANISH], tLngTextSpanish);
  EXPECT_EQ(pstrLngTextTable[HMI_LNG_FRENCH], tLngTextFrench);
  for (uint8_t l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l) {
    for (unsigned id = 0; id < HMI_LNG_TEXT_COUNT; ++id) {
      // A C++ array with fewer initializers than its declared size ends in null pointers, so rows
      // missing at the end of such a table show up here. EXPECT lets the loop go on and report
      // each null row.
      EXPECT_NE(T(l, id), nullptr) << kLanguageName[l] << " text " << id;
    }
  }
}

// kEnglish is a second, independent copy of the English texts, so an intended change of a text has
// to be made in the table and here. In either list, a comma lost between two literals joins them
// into one string and moves the later texts down by one id; the comparison then fails from that
// row on.
TEST(LngTables, EnglishIsByteIdentical) {
  for (unsigned id = 0; id < HMI_LNG_TEXT_COUNT; ++id) {
    // Must stop the test, not just record a failure: the next line builds a std::string from this
    // pointer, which is undefined for null.
    ASSERT_NE(T(HMI_LNG_ENGLISH, id), nullptr);
    // Wrapped in std::string because EXPECT_EQ on two char pointers would compare their addresses.
    EXPECT_EQ(std::string(T(HMI_LNG_ENGLISH, id)), std::string(kEnglish[id])) << "text " << id;
  }
}

// Pins the exact wording of selected rows in each language, including abbreviations such as "Econ.
// Comb" that a fresh translation would not reproduce. The row number goes into the message because
// the expressions alone do not show it.
TEST(LngTables, FixedRowsInAllThreeLanguages) {
  struct Row {
    unsigned id;
    const char* english;
    const char* spanish;
    const char* french;
  };
  // Accented letters are written as octal escapes, which end after three digits at most. A hex
  // escape would run on into following letters that are hex digits: in "Fran\347ais" the "a" after
  // the escape stays a letter, while after \xE7 it would be read as part of the number.
  const Row rows[] = {
      {0, "English", "Spanish", "French"},
      {34, "Gauge Mode", "Panel Modo", "Mode instrum"},
      {35, "Trip A / B", "Viaje A/B", "Trajet A / B"},
      {36, "Fuel Economy", "Econ. Comb", "Consom"},
      {37, "Truck Apps", "Apps Veh\355cul", "Appl camions"},
      {38, "Settings", "Preferencias", "R\351glages"},
      {39, "Information", "Informaci\363n", "Information"},
      {60, "Hold OK to Reset", "Presionar OK p/ajuste", "Tenir OK r\351init"},
      {62, "Reset Complete", "Ajuste hecho", "R\351initial term"},
      {63, "Reset Cancelled", "Ajuste parado", "R\351initial annu"},
      {352, "Fran\347ais", "Franc\351s", "Fran\347ais"},
      {354, "Espa\361ol", "Espa\361ol", "Espa\361ol"},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(T(HMI_LNG_ENGLISH, r.id), r.english) << "text " << r.id;
    EXPECT_STREQ(T(HMI_LNG_SPANISH, r.id), r.spanish) << "text " << r.id;
    EXPECT_STREQ(T(HMI_LNG_FRENCH, r.id), r.french) << "text " << r.id;
  }
}

// Printable ISO 8859-1 only: no control bytes, no C1 range, and no pair that
// reads as a UTF-8 sequence (a lead byte followed by a continuation byte).
TEST(LngTables, TextsAreIso88591NotUtf8) {
  for (uint8_t l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l) {
    for (unsigned id = 0; id < HMI_LNG_TEXT_COUNT; ++id) {
      // Plain char may be signed, and 0xE9 would then read as -23 and fail the range check below.
      // The cast gives byte values from 0 to 255.
      const auto* p = reinterpret_cast<const unsigned char*>(T(l, id));
      for (size_t i = 0; p[i] != 0; ++i) {
        const unsigned b = p[i];
        // Lets through 0x20 to 0x7E and 0xA0 to 0xFF. A newline (0x0A), the delete code 0x7F and a
        // byte such as 0x91 fail.
        EXPECT_TRUE(b >= 0x20 && b != 0x7F && (b < 0x80 || b >= 0xA0))
            << kLanguageName[l] << " text " << id << " byte " << i << " = " << b;
        // Stays inside the string: p[i] is not the terminator, so p[i + 1] is at worst the
        // terminator, and 0 is no continuation byte.
        const unsigned next = p[i + 1];
        // The range check alone does not find all UTF-8. An e with acute accent is the pair 0xC3
        // 0xA9 there, and each byte passes as a printable character; only the pair gives it away.
        // The rule also turns down a genuine accented letter followed directly by a sign from 0xA0
        // to 0xBF, such as 0xE9 before an inverted question mark (0xBF), so texts must avoid that
        // order.
        EXPECT_FALSE(b >= 0xC2 && b <= 0xF4 && next >= 0x80 && next <= 0xBF)
            << kLanguageName[l] << " text " << id << " holds UTF-8 at byte " << i;
      }
    }
  }
}

// Checks length and byte value together. Saved as UTF-8, "Información" would have 12 bytes instead
// of 11, and the byte at index 9 would be the lead byte 0xC3 instead of 0xF3.
TEST(LngTables, AccentedLettersAreSingleBytes) {
  // "Información", "Réglages", "FRANÇAIS", "ESPAÑOL" as one byte per letter.
  EXPECT_EQ(Len(HMI_LNG_SPANISH, 39), 11u);
  EXPECT_EQ(static_cast<unsigned char>(T(HMI_LNG_SPANISH, 39)[9]), 0xF3u);
  EXPECT_EQ(Len(HMI_LNG_FRENCH, 38), 8u);
  EXPECT_EQ(static_cast<unsigned char>(T(HMI_LNG_FRENCH, 38)[1]), 0xE9u);
  // The capital forms have codes of their own: 0xC7 and 0xD1 here, against 0xE7 and 0xF1 in the
  // small-letter rows 352 and 354.
  EXPECT_STREQ(T(HMI_LNG_ENGLISH, 353), "FRAN\307AIS");
  EXPECT_STREQ(T(HMI_LNG_ENGLISH, 355), "ESPA\321OL");
}

// The longest text of each language is what callers size their buffers by.
TEST(LngTables, LongestTextPerLanguage) {
  // Lengths without the terminator, in language id order. English reaches 30 with text 12, "Lights
  // Functioning Correctly ?".
  const size_t longest[HMI_LNG_LANGUAGE_COUNT] = {30, 35, 33};
  for (uint8_t l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l) {
    size_t max = 0;
    for (unsigned id = 0; id < HMI_LNG_TEXT_COUNT; ++id) {
      max = std::max(max, Len(l, id));
    }
    // An exact match, so shortening the longest text fails as well as lengthening it. Change the
    // figure above together with the text.
    EXPECT_EQ(max, longest[l]) << kLanguageName[l];
    // Strictly less, because the copied text also needs its terminator: the 35 characters of the
    // longest Spanish text take 36 bytes.
    EXPECT_LT(max, HMI_LNG_MAX_TEXT_BYTES) << kLanguageName[l];
  }
}

// Limits that come from where a text goes, in every language.
TEST(LngTables, TextsFitWhereTheyAreShown) {
  // One row per place a text goes to: the ids shown there, the most characters the text itself may
  // have, and a description for the failure message. The terminator is not counted in max.
  struct Limit {
    std::vector<unsigned> ids;
    size_t max;
    const char* where;
  };
  // Each max is the room at the destination less what the format adds. For the gain line, a space,
  // two digits, a point and one digit make 5, and 25 - 5 = 20, which the English text 156 uses in
  // full. "%2u " takes 3 of 30 and leaves 27; "%6u.%1u " takes 9 and leaves 21; "%3u " takes 4
  // and, with a terminator in the 13 bytes, leaves 8. The widths in a format are minimums, so the
  // sums hold only for numbers that fit them.
  const Limit limits[] = {
      {{47, 48, 49}, 24, "24-byte name field of a trailer list row"},
      {{156}, 20, "\"%s %2u.%1u\" trailer brake gain line of at most 25 characters"},
      {{423, 424, 426, 427, 429, 430}, 27, "\"%2u \" + text, a queued text of at most 30 characters"},
      {{431, 432}, 21, "\"%6u.%1u \" + text, a queued text of at most 30 characters"},
      {{433, 434}, 8, "\"%3u \" + text in the 13-byte value of a system check line"},
  };
  for (const Limit& limit : limits) {
    for (unsigned id : limit.ids) {
      for (uint8_t l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l) {
        // Uses EXPECT, so one run lists each text that is too long, with its language, its length
        // and the place it has to fit.
        EXPECT_LE(Len(l, id), limit.max)
            << kLanguageName[l] << " text " << id << " \"" << T(l, id) << "\": " << limit.where;
      }
    }
  }
}

// Keeps the edge case of the 24-byte name field in the data: this text fills it to the last byte
// and leaves no room for a terminator. A shorter text would still fit the field but would fail
// here.
TEST(LngTables, FrenchNoActiveTrailerFillsTheNameField) {
  EXPECT_EQ(Len(HMI_LNG_FRENCH, 48), 24u) << T(HMI_LNG_FRENCH, 48);
}

// Empty menu and list lines are drawn with these single blanks.
TEST(LngTables, LineClearingTextsAreOneBlank) {
  // Exactly one space is required. An empty text or two spaces would fail, although IsBlank
  // accepts both.
  for (uint8_t l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l) {
    EXPECT_STREQ(T(l, 28), " ") << kLanguageName[l];
    EXPECT_STREQ(T(l, 372), " ") << kLanguageName[l];
  }
}

// Pages of four lines a help text needs: up to its last line that is not blank.
unsigned PagesOf(uint8_t language, const std::vector<unsigned>& ids) {
  size_t last = 0;
  bool any = false;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!IsBlank(T(language, ids[i]))) {
      // Overwritten at each line with text, so the last one wins. Blank lines between two
      // paragraphs therefore count towards the pages, and only trailing blanks are dropped.
      last = i;
      any = true;
    }
  }
  // Indexes 0 to 3 are page 1, 4 to 7 page 2, and so on. The English 4x4 text starts at 449 and
  // ends at 456, index 7, and 7 / 4 + 1 = 2 pages; a line at index 8 would make it 3.
  return any ? static_cast<unsigned>(last / 4 + 1) : 0;
}

// Takes a start and a count, not an end: IdRun(449, 12) gives 449 to 460. A count of 0 gives an
// empty list.
std::vector<unsigned> IdRun(unsigned first, unsigned count) {
  std::vector<unsigned> ids;
  for (unsigned i = 0; i < count; ++i) {
    ids.push_back(first + i);
  }
  return ids;
}

// The brake controller help as listed for metric or English units.
std::vector<unsigned> BrakeControllerHelp(bool english_units) {
  // Three lines exist twice in a row, the metric one first: 684/685, 686/687 and 690/691. The list
  // is built with the metric ids, so 685, 687 and 691 are left out here.
  std::vector<unsigned> ids = IdRun(653, 32);  // 653..684
  ids.insert(ids.end(), {686, 688, 689, 690});
  for (unsigned id = 692; id <= 715; ++id) {
    ids.push_back(id);
  }
  if (english_units) {
    // Moves each metric id to its English-unit neighbour in place. The loop visits an element
    // once, so 684 becomes 685 and is not moved again. Order and length stay the same for both
    // unit systems.
    for (unsigned& id : ids) {
      if (id == 684 || id == 686 || id == 690) {
        ++id;
      }
    }
  }
  return ids;
}

// Pins the page count of each help text in each language, so a changed translation that gains or
// loses a page is noticed. Changes that stay on the same last page pass.
TEST(LngTables, HelpTextsKeepTheirPageCounts) {
  struct Help {
    const char* name;
    std::vector<unsigned> ids;
    // Indexed by language id in the loop below, so the order is fixed.
    unsigned pages[HMI_LNG_LANGUAGE_COUNT];  // English, Spanish, French
  };
  // The runs follow one another without a gap: 449 + 12 = 461, 461 + 44 = 505, and so on up to
  // 653, where the brake controller help begins. Each length is a multiple of four, so it is also
  // the upper limit of pages: 56 ids for Off Road Mode allow 14, which French uses up. In every
  // help at least one language reaches that limit, so a longer translation there has no spare
  // page.
  const Help helps[] = {
      {"4x4 System", IdRun(449, 12), {2, 3, 2}},
      {"Stabilix", IdRun(461, 44), {10, 11, 10}},
      {"AWD", IdRun(505, 16), {3, 4, 4}},
      {"ELD", IdRun(521, 28), {6, 7, 7}},
      {"Hill Descent Control", IdRun(549, 16), {3, 3, 4}},
      {"Off Road Mode", IdRun(565, 56), {12, 12, 14}},
      {"Tow / Haul", IdRun(621, 32), {7, 8, 8}},
      {"Trailer Brake Controller, metric", BrakeControllerHelp(false), {14, 14, 15}},
      {"Trailer Brake Controller, English units", BrakeControllerHelp(true), {14, 14, 15}},
  };
  // 32 lines up to 684, the 4 picked ones and 24 from 692 to 715 make 60, or 15 full pages. The
  // English-unit list needs no check of its own, because it differs in values only.
  ASSERT_EQ(BrakeControllerHelp(false).size(), 60u);
  for (const Help& h : helps) {
    for (uint8_t l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l) {
      EXPECT_EQ(PagesOf(l, h.ids), h.pages[l]) << h.name << " in " << kLanguageName[l];
    }
  }
}

// The unit choice swaps whole lines, so the speed must sit on the swapped line.
TEST(LngTables, BrakeControllerHelpSpeedLineFollowsUnits) {
  for (uint8_t l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l) {
    // 684 is the line that the unit choice swaps for 685. If a translation moved the speed to a
    // neighbouring line, both unit systems would show the same speed.
    const std::string metric = T(l, 684);
    const std::string english = T(l, 685);
    EXPECT_NE(metric.find("km/h"), std::string::npos) << kLanguageName[l] << ": " << metric;
    // Two spellings are accepted because a translation may write miles per hour either way.
    EXPECT_TRUE(english.find("mph") != std::string::npos || english.find("mi/h") != std::string::npos)
        << kLanguageName[l] << ": " << english;
  }
}

// Both ends are included: 449 is the first line of the 4x4 help and 715 the last of the brake
// controller help. If help rows are added or moved, this range has to move with the runs in the
// page test.
bool InHelpText(unsigned id) { return id >= 449 && id <= 715; }

// Outside the help texts every row is translated, except units, product
// names, numbers and words that read the same in the language.
TEST(LngTables, TranslationsLeaveOnlyLanguageNeutralRowsInEnglish) {
  // Ids that may equal the English text. Being listed is a permission, not a demand: a listed row
  // that differs passes as well. The blanks 28 and 372 have to be here, since
  // LineClearingTextsAreOneBlank makes them equal in each language. Text 13 is a blank in English
  // and is not listed, so the Spanish row 13 must hold something else.
  const std::vector<unsigned> same_in_spanish = {
      28, 30, 65, 68, 69, 70, 74, 135, 145, 146, 191, 192, 193, 194, 195, 196, 197, 198, 199,
      200, 243, 244, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 312, 326, 331, 332, 333,
      334, 335, 336, 337, 338, 354, 355, 372, 379, 392, 393, 394, 399, 400, 401, 426, 442, 443, 444};
  // A list of its own, because different words coincide in French: "Information" (29 and 39) is
  // the same there but not in Spanish, where text 39 is pinned as "Informaci\363n". A newly
  // translated table row that rightly equals the English one has to be added here.
  const std::vector<unsigned> same_in_french = {
      13, 19, 28, 29, 30, 39, 55, 65, 69, 70, 74, 145, 146, 191, 192, 193, 194, 195, 196, 197,
      198, 199, 200, 237, 238, 243, 244, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 297,
      298, 299, 300, 301, 302, 312, 326, 335, 336, 337, 338, 350, 351, 352, 353, 354, 355, 372,
      379, 393, 394, 399, 400, 401, 402, 405, 406, 407, 418, 426, 442, 443, 444, 723};
  // Holds pointers, so the two lists are not copied; they live until the end of the test and so
  // outlast the loop.
  const std::pair<uint8_t, const std::vector<unsigned>*> languages[] = {
      {HMI_LNG_SPANISH, &same_in_spanish}, {HMI_LNG_FRENCH, &same_in_french}};
  for (const auto& [l, same] : languages) {
    for (unsigned id = 0; id < HMI_LNG_TEXT_COUNT; ++id) {
      // Help texts are broken into lines separately for each language, and their trailing rows can
      // be blank in more than one, so a comparison row by row says nothing there.
      if (InHelpText(id)) {
        continue;
      }
      // A linear search, so the lists work in any order; ascending ids are only easier to read.
      if (std::find(same->begin(), same->end(), id) == same->end()) {
        // Compares characters, not addresses, and against the copy in this file, so the result
        // does not depend on the shipped English table. Row 0 passes without being listed:
        // "Spanish" and "French" both differ from "English".
        EXPECT_STRNE(T(l, id), kEnglish[id]) << kLanguageName[l] << " text " << id << " left in English";
      }
    }
  }
}

}  // namespace
