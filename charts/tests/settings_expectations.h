// What the settings tree offers, item by item, and the pop-up each choice
// shows: the expectations of the tree tests, on the chart and on the board.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vehicle_data/hmi_rx.h"

namespace settings_expect {

using Field = uint8_t HmiRxDisplayPeriodicData::*;

// One line of a choice screen: the text it draws and the value its request carries. The tree test
// compares the visible choices with a list of these index by index, so the order in a list is
// itself an expectation.
struct Choice {
  // Language text id of the line. It does not identify the choice across items: 177 stands for
  // value 1 in kOff, for value 2 under Guidelines and for value 0 under Autolamp Delay.
  uint16_t text;
  // Used in both directions: the test writes it into the received field as the vehicle's report,
  // and expects it as the first byte of the action row sent.
  uint8_t value;
};

// One setting as the tree test exercises it: walk `path`, compare the choices, pick one, then
// expect a single request on `row` and the matching pop-up. The last five members steer which
// choice list, which key timing and which screen the test expects.
struct ItemCase {
  // Labels the test traces and also joins the item to its default in the tree test, which looks it
  // up by exact spelling. Renaming an item here means renaming it there too.
  const char* name;
  // Texts of the entries to confirm with OK, starting at the main menu; the last is the item
  // itself. Front Defrost, {209, 281, 282, 285}, takes three menus and then opens its choices. The
  // last text is also the expected screen title, except for 242, whose screen is titled 241.
  std::vector<uint16_t> path;
  // Pointer to member, so one loop can set a different received field for each item with
  // `Rx().*item.field`.
  Field field;
  const char* fieldName;
  // Action row of the request. It is the part before the colon in "row:value" and the first key of
  // the pop-up lookup, so a wrong number here fails both checks.
  int row;
  // Expected in order and in full; a choice missing or added on the screen fails the count check.
  std::vector<Choice> english;
  // Needed where the unit changes the texts. MAX Speed offers 334 in English and 338 in metric,
  // both with value 0, so the request stays the same while the line differs.
  std::vector<Choice> metric;  // empty: as English
  // True when a tap is not enough and OK has to stay down until the long press. The test then
  // holds OK for 52 ticks without releasing it; otherwise it releases after one tick and looks
  // after 11.
  bool hold;
  // Selects the two-line screen checks. Such an item has its pop-up expected in
  // kRearParkAidPopupLine4, since kPopups holds no entry for row 1. The default lets the other
  // items leave the member out.
  bool twoLine = false;
};

// On is 0 and off is 1, the reverse of the usual reading. Rain Sensing Wipers sends 1 for 175 and
// 0 for 177, so it has to spell out its choices instead of using these two.
inline const Choice kOn{175, 0}, kOff{177, 1};

// Fills `field` and `fieldName` from one token, so pointer and name cannot drift apart.
// FIELD(UnitSetting) becomes &HmiRxDisplayPeriodicData::UnitSetting, "UnitSetting". The comma
// makes it two initializers, which is why it only fits where those members stand side by side.
#define FIELD(f) &HmiRxDisplayPeriodicData::f, #f

// An item added here also needs a line in the tree test's kNoMatchDefault, whose size must equal
// this one, and, unless it is two-line, a kPopups entry for each value in each unit system. Give
// it at least two choices: the test reports the value of the next choice, (i + 1) % size, and with
// a single choice that would be the value being picked.
inline const std::vector<ItemCase> kItems = {
    {"Rear Park Aid", {179, 180}, FIELD(RearParkAidSetting), 1, {kOn, kOff}, {}, false, true},
    {"Camera Delay", {179, 181, 182}, FIELD(RearCameraDelaySetting), 28, {kOn, kOff}, {}, false},
    {"Visual Park Aid", {179, 181, 183}, FIELD(RearCameraVisualAidSetting), 29, {kOn, kOff}, {}, false},
    {"Guidelines", {179, 181, 184}, FIELD(RearCameraGuideSetting), 30, {{186, 0}, {188, 1}, {177, 2}}, {}, false},
    {"Trailer Brake Mode", {179, 202}, FIELD(TrailerBrkModeSetting), 2, {{203, 0}, {205, 1}}, {}, false},
    {"Trailer Sway Control", {179, 208}, FIELD(TrailerSwayCtrlSetting), 3, {kOn, kOff}, {}, false},
    {"Autolamp Delay",
     {209, 210},
     FIELD(AutoLampDelaySetting),
     4,
     {{177, 0}, {211, 1}, {213, 2}, {215, 3}, {217, 4}, {219, 5}, {221, 6}, {223, 7}},
     {},
     false},
    {"DTE Calculation", {209, 247}, FIELD(DteCalculationSetting), 36, {{248, 0}, {250, 1}}, {}, false},
    {"Easy Entry Exit", {209, 234}, FIELD(EasyEntryExitSetting), 32, {kOn, kOff}, {}, false},
    {"Autolock", {209, 225, 226}, FIELD(AutoLockSetting), 5, {kOn, kOff}, {}, false},
    {"Autounlock", {209, 225, 227}, FIELD(AutoUnlockSetting), 6, {kOn, kOff}, {}, false},
    {"Unlocking", {209, 225, 228}, FIELD(UnlockingSetting), 7, {{229, 0}, {231, 1}}, {}, false},
    {"Menu Control", {209, 236}, FIELD(MenuControlSetting), 26, {{237, 0}, {239, 1}}, {}, false},
    {"Oil Life Reset",
     {209, 259},
     FIELD(OilLifeResetSetting),
     35,
     {{260, 0}, {261, 1}, {262, 2}, {263, 3}, {264, 4}, {265, 5}, {266, 6}, {267, 7}, {268, 8}, {269, 9}},
     {},
     true},
    {"Power Running Boards",
     {209, 242},
     FIELD(PowerRunningBoardsSetting),
     31,
     {{243, 0}, {177, 1}, {245, 2}},
     {},
     false},
    {"Front Defrost", {209, 281, 282, 285}, FIELD(RemoteStartFrontDefrostSetting), 40, {{243, 0}, {177, 1}}, {}, false},
    {"Rear Defrost", {209, 281, 282, 286}, FIELD(RemoteStartRearDefrostSetting), 41, {{243, 0}, {177, 1}}, {}, false},
    {"Driver Seat", {209, 281, 282, 287}, FIELD(RemoteStartDriverSeatSetting), 42, {{243, 0}, {177, 1}}, {}, false},
    {"Passenger Seat", {209, 281, 282, 288}, FIELD(RemoteStartPassSeatSetting), 43, {{243, 0}, {177, 1}}, {}, false},
    {"Heater - A/C", {209, 281, 282, 289}, FIELD(RemoteStartHeaterAcSetting), 39, {{243, 0}, {295, 1}}, {}, false},
    {"Duration",
     {209, 281, 283},
     FIELD(RemoteStartDurationSetting),
     38,
     {{297, 0}, {298, 1}, {299, 2}, {177, 3}},
     {},
     false},
    {"Quiet Start", {209, 281, 284}, FIELD(RemoteStartQuietStartSetting), 44, {kOn, kOff}, {}, false},
    {"Courtesy Wipe", {209, 305, 306}, FIELD(CourtesyWipeSetting), 37, {kOn, kOff}, {}, false},
    {"Rain Sensing Wipers", {209, 305, 308}, FIELD(RainSensingWipersSetting), 70, {{175, 1}, {177, 0}}, {}, false},
    {"Stabilix", {312, 326}, FIELD(StabilixSetting), 9, {{327, 0}, {329, 1}}, {}, false},
    {"MAX Speed", {312, 330}, FIELD(MaxMphSetting), 10, {{334, 0}, {177, 1}}, {{338, 0}, {177, 1}}, false},
    {"Speed Warning",
     {312, 343},
     FIELD(SpeedWarnSetting),
     11,
     {{331, 0}, {332, 1}, {333, 2}, {177, 3}},
     {{335, 0}, {336, 1}, {337, 2}, {177, 3}},
     false},
    {"Volume Limiter", {312, 344}, FIELD(VolumeLimitSetting), 12, {kOn, kOff}, {}, false},
    {"Language", {345}, FIELD(LanguageSetting), 14, {{350, 0}, {352, 1}, {354, 2}}, {}, true},
    {"Units", {360}, FIELD(UnitSetting), 15, {{350, 0}, {361, 1}}, {}, false},
};
#undef FIELD

// The pop-up expected after a request. Row, value and unit system are the key, the remaining
// members are what the first settings screen must show. The order of entries matters only where
// two of them could match the same key.
struct Popup {
  // The three together must be unique for a given unit system. Speed Warning has separate entries
  // for metric 0 and 1 at values 0 to 2, and one shared entry for value 3, whose texts do not
  // depend on the unit.
  int row, value, metric;  // metric -1: either
  // Compared one by one with what was drawn. Mode does not follow from the texts: the entries with
  // mode 2 have 372 as line3, but row 4 with value 0 expects 372 together with mode 3.
  uint16_t title, line1, line2, line3, mode;
};

// From the pop-up table, English text ids.
inline const std::vector<Popup> kPopups = {
    {15, 0, -1, 360, 360, 207, 351, 3},
    {15, 1, -1, 360, 360, 207, 362, 3},
    {14, 0, -1, 345, 345, 207, 351, 3},
    {14, 1, -1, 345, 345, 207, 353, 3},
    {14, 2, -1, 345, 345, 207, 355, 3},
    {12, 0, -1, 344, 344, 176, 372, 2},
    {12, 1, -1, 344, 344, 178, 372, 2},
    {9, 0, -1, 326, 326, 328, 372, 2},
    {9, 1, -1, 326, 326, 329, 372, 2},
    {70, 0, -1, 308, 309, 311, 372, 2},
    {70, 1, -1, 308, 309, 310, 372, 2},
    {37, 0, -1, 306, 307, 176, 372, 2},
    {37, 1, -1, 306, 307, 178, 372, 2},
    {44, 0, -1, 284, 304, 176, 372, 2},
    {44, 1, -1, 284, 304, 178, 372, 2},
    {38, 0, -1, 283, 281, 303, 300, 3},
    {38, 1, -1, 283, 281, 303, 301, 3},
    {38, 2, -1, 283, 281, 303, 302, 3},
    {38, 3, -1, 283, 281, 303, 178, 3},
    {39, 0, -1, 289, 289, 294, 244, 3},
    {39, 1, -1, 289, 289, 294, 296, 3},
    {43, 0, -1, 288, 291, 292, 293, 3},
    {43, 1, -1, 288, 291, 292, 178, 3},
    {42, 0, -1, 287, 290, 207, 244, 3},
    {42, 1, -1, 287, 290, 178, 372, 2},
    {41, 0, -1, 286, 286, 207, 244, 3},
    {41, 1, -1, 286, 286, 178, 372, 2},
    {40, 0, -1, 285, 285, 207, 244, 3},
    {40, 1, -1, 285, 285, 178, 372, 2},
    {31, 0, -1, 241, 241, 207, 244, 3},
    {31, 1, -1, 241, 241, 207, 178, 3},
    {31, 2, -1, 241, 241, 207, 246, 3},
    {26, 0, -1, 236, 236, 207, 238, 3},
    {26, 1, -1, 236, 236, 207, 240, 3},
    {7, 0, -1, 228, 228, 207, 230, 3},
    {7, 1, -1, 228, 228, 207, 232, 3},
    {6, 0, -1, 227, 227, 176, 372, 2},
    {6, 1, -1, 227, 227, 178, 372, 2},
    {5, 0, -1, 226, 226, 176, 372, 2},
    {5, 1, -1, 226, 226, 178, 372, 2},
    {32, 0, -1, 234, 235, 176, 372, 2},
    {32, 1, -1, 234, 235, 178, 372, 2},
    {36, 0, -1, 247, 249, 258, 247, 3},
    {36, 1, -1, 247, 251, 258, 247, 3},
    {4, 0, -1, 210, 210, 178, 372, 3},
    {4, 1, -1, 210, 210, 207, 212, 3},
    {4, 2, -1, 210, 210, 207, 214, 3},
    {4, 3, -1, 210, 210, 207, 216, 3},
    {4, 4, -1, 210, 210, 207, 218, 3},
    {4, 5, -1, 210, 210, 207, 220, 3},
    {4, 6, -1, 210, 210, 207, 222, 3},
    {4, 7, -1, 210, 210, 207, 224, 3},
    {3, 0, -1, 208, 208, 176, 372, 2},
    {3, 1, -1, 208, 208, 178, 372, 2},
    {2, 0, -1, 202, 202, 207, 204, 3},
    {2, 1, -1, 202, 202, 207, 206, 3},
    {30, 0, -1, 184, 185, 207, 187, 3},
    {30, 1, -1, 184, 185, 207, 189, 3},
    {30, 2, -1, 184, 185, 207, 178, 3},
    {29, 0, -1, 183, 183, 176, 372, 2},
    {29, 1, -1, 183, 183, 178, 372, 2},
    {11, 0, 0, 343, 343, 207, 331, 3},
    {11, 1, 0, 343, 343, 207, 332, 3},
    {11, 2, 0, 343, 343, 207, 333, 3},
    {11, 0, 1, 343, 343, 207, 335, 3},
    {11, 1, 1, 343, 343, 207, 336, 3},
    {11, 2, 1, 343, 343, 207, 337, 3},
    {11, 3, -1, 343, 343, 178, 372, 2},
    {10, 0, 0, 330, 339, 340, 372, 2},
    {10, 0, 1, 330, 339, 341, 372, 2},
    {10, 1, -1, 330, 342, 178, 372, 2},
    {28, 0, 0, 182, 737, 176, 738, 3},
    {28, 0, 1, 182, 737, 176, 739, 3},
    {28, 1, -1, 182, 737, 178, 372, 2},
    // Oil Life Reset: "100%" (271) down to "10%" (280).
    {35, 0, -1, 259, 270, 207, 271, 3},
    {35, 1, -1, 259, 270, 207, 272, 3},
    {35, 2, -1, 259, 270, 207, 273, 3},
    {35, 3, -1, 259, 270, 207, 274, 3},
    {35, 4, -1, 259, 270, 207, 275, 3},
    {35, 5, -1, 259, 270, 207, 276, 3},
    {35, 6, -1, 259, 270, 207, 277, 3},
    {35, 7, -1, 259, 270, 207, 278, 3},
    {35, 8, -1, 259, 270, 207, 279, 3},
    {35, 9, -1, 259, 270, 207, 280, 3},
};

// Rear Park Aid draws its pop-up into the two-line screen: "Rear Park Aid"
// over this line per value.
inline const std::vector<std::pair<uint8_t, uint16_t>> kRearParkAidPopupLine4 = {{0, 176}, {1, 178}};

// Scans in table order and returns a pointer into the constant table, so the caller owns nothing.
// FindPopup(11, 2, 1) passes over {11, 2, 0, ...} because its metric differs and returns the next
// match, with 337 as line3; FindPopup(11, 3, 1) lands on the shared entry.
inline const Popup* FindPopup(int row, int value, int metric) {
  for (const Popup& p : kPopups) {
    // The first match wins, so an entry with metric -1 placed ahead of a unit-specific one for the
    // same row and value would hide it.
    if (p.row == row && p.value == value && (p.metric < 0 || p.metric == metric)) return &p;
  }
  // Reached for a pair the table does not list, such as any value of row 1. Callers have to check
  // before reading the texts.
  return nullptr;
}

// Every availability field on, the restricted-key menu complete.
inline const std::vector<std::pair<const char*, uint8_t>> kEverythingAvailable = {
    {"RearParkAidAvailable", 1},
    {"RearCameraAvailable", 1},
    {"RearCameraDelayAvailable", 1},
    {"RearCameraVisualAidAvailable", 1},
    {"RearCameraGuideActiveAvailable", 1},
    {"TrailerBrakeCtrlAvailable", 1},
    {"TrailerSwayCtrlAvailable", 1},
    {"AutoLampDelayAvailable", 1},
    {"EasyEntryExitAvailable", 1},
    {"OilLifeAvailable", 1},
    {"PowerRunningBoardsAvailable", 1},
    {"RemoteStartAvailable", 1},
    {"RemoteStartClimateAvailable", 1},
    {"RemoteStartRearDefrostAvailable", 1},
    {"RemoteStartDriverSeatAvailable", 1},
    {"RemoteStartPassSeatAvailable", 1},
    {"AutoLockAvailable", 1},
    {"AutoUnlockAvailable", 1},
    {"UnlockingAvailable", 1},
    {"CourtesyWipeAvailable", 1},
    {"RainSensingWipersAvailable", 1},
    {"SentrelAvailable", 1},
    {"SentrelKeyState", 1},
    {"AdminKeyCount", 2},
    {"SentrelCount", 1}};

// Which entries show for which fields (everything else 0).
struct VisibilityCase {
  // Goes into the test trace only, so it may be reworded freely.
  const char* name;
  // Names as in the raw layout, because the test looks each one up there; a misspelt name fails
  // the case instead of being ignored.
  std::vector<std::pair<const char*, uint8_t>> set;  // all others 0
  // Every entry on the way must itself be visible under `set`, or the walk stops with a failure.
  // An empty path checks the main menu.
  std::vector<uint16_t> path;                        // menus to enter
  // Compared as a whole, in screen order, so an entry too many or in the wrong place fails as well
  // as a missing one.
  std::vector<uint16_t> shown;
};

// These cases see a menu as the user does, with the parents' rules in force. "remote start without
// climate" sets the rear defrost field too, yet expects only {283, 284}: the climate menu 282
// stays hidden, so the defrost entry below it cannot be reached. The single-entry rules are
// checked apart from their menus in the tree test.
inline const std::vector<VisibilityCase> kVisibility = {
    {"nothing available", {}, {}, {209, 345, 360, 363}},
    {"vehicle basics (empty wipers)", {}, {209}, {247, 236}},
    {"sentrel, two admin keys",
     {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}, {"AdminKeyCount", 2}},
     {},
     {209, 312, 345, 360, 363}},
    {"sentrel, one admin key, no restricted",
     {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}, {"AdminKeyCount", 1}},
     {},
     {209, 345, 360, 363}},
    {"sentrel, key state 2",
     {{"SentrelAvailable", 1}, {"SentrelKeyState", 2}, {"AdminKeyCount", 2}, {"SentrelCount", 1}},
     {},
     {209, 345, 360, 363}},
    {"sentrel menu, only create",
     {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}, {"AdminKeyCount", 2}},
     {312},
     {313}},
    {"sentrel menu, restricted keys",
     {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}, {"AdminKeyCount", 1}, {"SentrelCount", 2}},
     {312},
     {326, 330, 343, 344, 320}},
    {"rear park aid", {{"RearParkAidAvailable", 1}}, {179}, {180}},
    {"rear park aid at key state 2",
     {{"RearParkAidAvailable", 1}, {"SentrelKeyState", 2}, {"TrailerSwayCtrlAvailable", 1}},
     {179},
     {208}},
    {"camera", {{"RearCameraAvailable", 1}}, {179, 181}, {184}},
    {"camera, all",
     {{"RearCameraAvailable", 1}, {"RearCameraDelayAvailable", 1}, {"RearCameraVisualAidAvailable", 1}},
     {179, 181},
     {182, 183, 184}},
    {"trailer", {{"TrailerBrakeCtrlAvailable", 1}, {"TrailerSwayCtrlAvailable", 1}}, {179}, {202, 208}},
    {"vehicle, all",
     {{"AutoLampDelayAvailable", 1},
      {"EasyEntryExitAvailable", 1},
      {"OilLifeAvailable", 1},
      {"PowerRunningBoardsAvailable", 1},
      {"RemoteStartAvailable", 1},
      {"AutoLockAvailable", 1}},
     {209},
     {210, 247, 234, 225, 236, 259, 242, 281}},
    {"locks", {{"AutoUnlockAvailable", 1}, {"UnlockingAvailable", 1}}, {209, 225}, {227, 228}},
    {"remote start without climate",
     {{"RemoteStartAvailable", 1}, {"RemoteStartRearDefrostAvailable", 1}},
     {209, 281},
     {283, 284}},
    {"climate",
     {{"RemoteStartAvailable", 1}, {"RemoteStartClimateAvailable", 1}, {"RemoteStartDriverSeatAvailable", 1}},
     {209, 281, 282},
     {285, 287, 289}},
    {"climate, all",
     {{"RemoteStartAvailable", 1},
      {"RemoteStartClimateAvailable", 1},
      {"RemoteStartRearDefrostAvailable", 1},
      {"RemoteStartDriverSeatAvailable", 1},
      {"RemoteStartPassSeatAvailable", 1}},
     {209, 281, 282},
     {285, 286, 287, 288, 289}},
    {"wipers", {{"RainSensingWipersAvailable", 1}}, {209, 305}, {308}},
};

}  // namespace settings_expect
