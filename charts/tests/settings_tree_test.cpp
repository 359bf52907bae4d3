// The settings tree item by item: where each item is, what it offers in
// either unit system, the request each choice sends and the pop-up it shows;
// and the visibility rules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "charts/tests/settings_rig.h"

namespace {

using Field = uint8_t HmiRxDisplayPeriodicData::*;

struct Choice {
  uint16_t text;
  uint8_t value;
};

struct ItemCase {
  const char* name;
  std::vector<uint16_t> path;
  Field field;
  int row;
  std::vector<Choice> english;
  std::vector<Choice> metric;  // empty: as English
  bool hold;
};

const Choice kOn{175, 0}, kOff{177, 1};

const std::vector<ItemCase> kItems = {
    {"Camera Delay", {179, 181, 182}, &HmiRxDisplayPeriodicData::RearCameraDelaySetting, 28, {kOn, kOff}, {}, false},
    {"Visual Park Aid", {179, 181, 183}, &HmiRxDisplayPeriodicData::RearCameraVisualAidSetting, 29, {kOn, kOff}, {},
     false},
    {"Guidelines", {179, 181, 184}, &HmiRxDisplayPeriodicData::RearCameraGuideSetting, 30,
     {{186, 0}, {188, 1}, {177, 2}}, {}, false},
    {"Trailer Brake Mode", {179, 202}, &HmiRxDisplayPeriodicData::TrailerBrkModeSetting, 2, {{203, 0}, {205, 1}}, {},
     false},
    {"Trailer Sway Control", {179, 208}, &HmiRxDisplayPeriodicData::TrailerSwayCtrlSetting, 3, {kOn, kOff}, {}, false},
    {"Autolamp Delay", {209, 210}, &HmiRxDisplayPeriodicData::AutoLampDelaySetting, 4,
     {{177, 0}, {211, 1}, {213, 2}, {215, 3}, {217, 4}, {219, 5}, {221, 6}, {223, 7}}, {}, false},
    {"DTE Calculation", {209, 247}, &HmiRxDisplayPeriodicData::DteCalculationSetting, 36, {{248, 0}, {250, 1}}, {},
     false},
    {"Easy Entry Exit", {209, 234}, &HmiRxDisplayPeriodicData::EasyEntryExitSetting, 32, {kOn, kOff}, {}, false},
    {"Autolock", {209, 225, 226}, &HmiRxDisplayPeriodicData::AutoLockSetting, 5, {kOn, kOff}, {}, false},
    {"Autounlock", {209, 225, 227}, &HmiRxDisplayPeriodicData::AutoUnlockSetting, 6, {kOn, kOff}, {}, false},
    {"Unlocking", {209, 225, 228}, &HmiRxDisplayPeriodicData::UnlockingSetting, 7, {{229, 0}, {231, 1}}, {}, false},
    {"Menu Control", {209, 236}, &HmiRxDisplayPeriodicData::MenuControlSetting, 26, {{237, 0}, {239, 1}}, {}, false},
    {"Oil Life Reset", {209, 259}, &HmiRxDisplayPeriodicData::OilLifeResetSetting, 35,
     {{260, 0}, {261, 1}, {262, 2}, {263, 3}, {264, 4}, {265, 5}, {266, 6}, {267, 7}, {268, 8}, {269, 9}}, {}, true},
    {"Power Running Boards", {209, 242}, &HmiRxDisplayPeriodicData::PowerRunningBoardsSetting, 31,
     {{243, 0}, {177, 1}, {245, 2}}, {}, false},
    {"Front Defrost", {209, 281, 282, 285}, &HmiRxDisplayPeriodicData::RemoteStartFrontDefrostSetting, 40,
     {{243, 0}, {177, 1}}, {}, false},
    {"Rear Defrost", {209, 281, 282, 286}, &HmiRxDisplayPeriodicData::RemoteStartRearDefrostSetting, 41,
     {{243, 0}, {177, 1}}, {}, false},
    {"Driver Seat", {209, 281, 282, 287}, &HmiRxDisplayPeriodicData::RemoteStartDriverSeatSetting, 42,
     {{243, 0}, {177, 1}}, {}, false},
    {"Passenger Seat", {209, 281, 282, 288}, &HmiRxDisplayPeriodicData::RemoteStartPassSeatSetting, 43,
     {{243, 0}, {177, 1}}, {}, false},
    {"Heater - A/C", {209, 281, 282, 289}, &HmiRxDisplayPeriodicData::RemoteStartHeaterAcSetting, 39,
     {{243, 0}, {295, 1}}, {}, false},
    {"Duration", {209, 281, 283}, &HmiRxDisplayPeriodicData::RemoteStartDurationSetting, 38,
     {{297, 0}, {298, 1}, {299, 2}, {177, 3}}, {}, false},
    {"Quiet Start", {209, 281, 284}, &HmiRxDisplayPeriodicData::RemoteStartQuietStartSetting, 44, {kOn, kOff}, {},
     false},
    {"Courtesy Wipe", {209, 305, 306}, &HmiRxDisplayPeriodicData::CourtesyWipeSetting, 37, {kOn, kOff}, {}, false},
    {"Rain Sensing Wipers", {209, 305, 308}, &HmiRxDisplayPeriodicData::RainSensingWipersSetting, 70,
     {{175, 1}, {177, 0}}, {}, false},
    {"Stabilix", {312, 326}, &HmiRxDisplayPeriodicData::StabilixSetting, 9, {{327, 0}, {329, 1}}, {}, false},
    {"MAX Speed", {312, 330}, &HmiRxDisplayPeriodicData::MaxMphSetting, 10, {{334, 0}, {177, 1}},
     {{338, 0}, {177, 1}}, false},
    {"Speed Warning", {312, 343}, &HmiRxDisplayPeriodicData::SpeedWarnSetting, 11,
     {{331, 0}, {332, 1}, {333, 2}, {177, 3}}, {{335, 0}, {336, 1}, {337, 2}, {177, 3}}, false},
    {"Volume Limiter", {312, 344}, &HmiRxDisplayPeriodicData::VolumeLimitSetting, 12, {kOn, kOff}, {}, false},
    {"Language", {345}, &HmiRxDisplayPeriodicData::LanguageSetting, 14, {{350, 0}, {352, 1}, {354, 2}}, {}, true},
    {"Units", {360}, &HmiRxDisplayPeriodicData::UnitSetting, 15, {{350, 0}, {361, 1}}, {}, false},
};

struct Popup {
  int row, value, metric;  // metric -1: either
  uint16_t title, line1, line2, line3, mode;
};

// From the pop-up table, English text ids.
const std::vector<Popup> kPopups = {
    {15, 0, -1, 360, 360, 207, 351, 3},     {15, 1, -1, 360, 360, 207, 362, 3},
    {14, 0, -1, 345, 345, 207, 351, 3},     {14, 1, -1, 345, 345, 207, 353, 3},
    {14, 2, -1, 345, 345, 207, 355, 3},     {12, 0, -1, 344, 344, 176, 372, 2},
    {12, 1, -1, 344, 344, 178, 372, 2},     {9, 0, -1, 326, 326, 328, 372, 2},
    {9, 1, -1, 326, 326, 329, 372, 2},      {70, 0, -1, 308, 309, 311, 372, 2},
    {70, 1, -1, 308, 309, 310, 372, 2},     {37, 0, -1, 306, 307, 176, 372, 2},
    {37, 1, -1, 306, 307, 178, 372, 2},     {44, 0, -1, 284, 304, 176, 372, 2},
    {44, 1, -1, 284, 304, 178, 372, 2},     {38, 0, -1, 283, 281, 303, 300, 3},
    {38, 1, -1, 283, 281, 303, 301, 3},     {38, 2, -1, 283, 281, 303, 302, 3},
    {38, 3, -1, 283, 281, 303, 178, 3},     {39, 0, -1, 289, 289, 294, 244, 3},
    {39, 1, -1, 289, 289, 294, 296, 3},     {43, 0, -1, 288, 291, 292, 293, 3},
    {43, 1, -1, 288, 291, 292, 178, 3},     {42, 0, -1, 287, 290, 207, 244, 3},
    {42, 1, -1, 287, 290, 178, 372, 2},     {41, 0, -1, 286, 286, 207, 244, 3},
    {41, 1, -1, 286, 286, 178, 372, 2},     {40, 0, -1, 285, 285, 207, 244, 3},
    {40, 1, -1, 285, 285, 178, 372, 2},     {31, 0, -1, 241, 241, 207, 244, 3},
    {31, 1, -1, 241, 241, 207, 178, 3},     {31, 2, -1, 241, 241, 207, 246, 3},
    {26, 0, -1, 236, 236, 207, 238, 3},     {26, 1, -1, 236, 236, 207, 240, 3},
    {7, 0, -1, 228, 228, 207, 230, 3},      {7, 1, -1, 228, 228, 207, 232, 3},
    {6, 0, -1, 227, 227, 176, 372, 2},      {6, 1, -1, 227, 227, 178, 372, 2},
    {5, 0, -1, 226, 226, 176, 372, 2},      {5, 1, -1, 226, 226, 178, 372, 2},
    {32, 0, -1, 234, 235, 176, 372, 2},     {32, 1, -1, 234, 235, 178, 372, 2},
    {36, 0, -1, 247, 249, 258, 247, 3},     {36, 1, -1, 247, 251, 258, 247, 3},
    {4, 0, -1, 210, 210, 178, 372, 3},      {4, 1, -1, 210, 210, 207, 212, 3},
    {4, 2, -1, 210, 210, 207, 214, 3},      {4, 3, -1, 210, 210, 207, 216, 3},
    {4, 4, -1, 210, 210, 207, 218, 3},      {4, 5, -1, 210, 210, 207, 220, 3},
    {4, 6, -1, 210, 210, 207, 222, 3},      {4, 7, -1, 210, 210, 207, 224, 3},
    {3, 0, -1, 208, 208, 176, 372, 2},      {3, 1, -1, 208, 208, 178, 372, 2},
    {2, 0, -1, 202, 202, 207, 204, 3},      {2, 1, -1, 202, 202, 207, 206, 3},
    {30, 0, -1, 184, 185, 207, 187, 3},     {30, 1, -1, 184, 185, 207, 189, 3},
    {30, 2, -1, 184, 185, 207, 178, 3},     {29, 0, -1, 183, 183, 176, 372, 2},
    {29, 1, -1, 183, 183, 178, 372, 2},     {11, 0, 0, 343, 343, 207, 331, 3},
    {11, 1, 0, 343, 343, 207, 332, 3},      {11, 2, 0, 343, 343, 207, 333, 3},
    {11, 0, 1, 343, 343, 207, 335, 3},      {11, 1, 1, 343, 343, 207, 336, 3},
    {11, 2, 1, 343, 343, 207, 337, 3},      {11, 3, -1, 343, 343, 178, 372, 2},
    {10, 0, 0, 330, 339, 340, 372, 2},      {10, 0, 1, 330, 339, 341, 372, 2},
    {10, 1, -1, 330, 342, 178, 372, 2},     {28, 0, 0, 182, 737, 176, 738, 3},
    {28, 0, 1, 182, 737, 176, 739, 3},      {28, 1, -1, 182, 737, 178, 372, 2},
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

const Popup* FindPopup(int row, int value, int metric) {
  for (const Popup& p : kPopups) {
    if (p.row == row && p.value == value && (p.metric < 0 || p.metric == metric)) return &p;
  }
  return nullptr;
}

void EverythingAvailable() {
  HmiRxDisplayPeriodicData& r = Rx();
  r.RearParkAidAvailable = r.RearCameraAvailable = r.RearCameraDelayAvailable = r.RearCameraVisualAidAvailable = 1;
  r.RearCameraGuideActiveAvailable = r.TrailerBrakeCtrlAvailable = r.TrailerSwayCtrlAvailable = 1;
  r.AutoLampDelayAvailable = r.EasyEntryExitAvailable = r.OilLifeAvailable = r.PowerRunningBoardsAvailable = 1;
  r.RemoteStartAvailable = r.RemoteStartClimateAvailable = r.RemoteStartRearDefrostAvailable = 1;
  r.RemoteStartDriverSeatAvailable = r.RemoteStartPassSeatAvailable = 1;
  r.AutoLockAvailable = r.AutoUnlockAvailable = r.UnlockingAvailable = 1;
  r.CourtesyWipeAvailable = r.RainSensingWipersAvailable = 1;
  r.SentrelAvailable = 1;
  r.SentrelKeyState = 1;
  r.AdminKeyCount = 2;
  r.SentrelCount = 1;
}

TEST(SettingsTree, EveryItemOffersItsChoicesSendsItsValueAndShowsItsPopup) {
  EverythingAvailable();
  for (const ItemCase& item : kItems) {
    for (uint8_t metric = 0; metric <= 1; ++metric) {
      const std::vector<Choice>& choices = metric && !item.metric.empty() ? item.metric : item.english;
      for (size_t i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(std::string(item.name) + (metric ? " metric" : " English") + " choice " + std::to_string(i));
        gStg.metric = metric;
        // The vehicle reports another choice's value, so that this one is new.
        Rx().*item.field = choices[(i + 1) % choices.size()].value;
        stStgMenuCurrent = nullptr;
        OpenSettings();
        Walk(item.path);
        ASSERT_EQ(Chart().item, HMI_STG_ITEM_FOUR_LINE);
        ASSERT_EQ(stStgList.pager.visibleCount, choices.size());
        for (size_t k = 0; k < choices.size(); ++k) {
          EXPECT_EQ(stStgList.visible[k]->text, choices[k].text);
          EXPECT_EQ(stStgList.visible[k]->value, choices[k].value);
        }
        EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_title_text), item.path.back() == 242 ? 241 : item.path.back());
        while (stStgList.pager.cursor != i) Press("Next");
        fake_mm_reset(1);
        gGfx.Clear();
        if (item.hold) {
          HoldOk(-1, 52);
        } else {
          HoldOk(1, 11);
        }
        EXPECT_EQ(Sent(), std::vector<std::string>{std::to_string(item.row) + ":" + std::to_string(choices[i].value)});
        const Popup* p = FindPopup(item.row, choices[i].value, metric);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Value(HMI_ANIM_settings_deck), 2);
        EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_icons), 5);
        EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_popup_display), 1);
        EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_set_deck), 4);
        EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_title_text), p->title);
        EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_1_text), p->line1);
        EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_2_text), p->line2);
        EXPECT_EQ(Lang(HMI_ANIM_settings_menu_1_line_3_text), p->line3);
        EXPECT_EQ(Value(HMI_ANIM_settings_menu_1_mode), p->mode);
      }
    }
  }
}

std::vector<uint16_t> Shown() {
  std::vector<uint16_t> out;
  for (const HmiMenuEntry* e : stStgActiveMenu) {
    if (e != nullptr) out.push_back(e->text);
  }
  return out;
}

struct VisibilityCase {
  const char* name;
  std::function<void(HmiRxDisplayPeriodicData&)> set;
  std::vector<uint16_t> path;  // menus to enter
  std::vector<uint16_t> shown;
};

const std::vector<VisibilityCase> kVisibility = {
    {"nothing available", [](HmiRxDisplayPeriodicData&) {}, {}, {209, 345, 360, 363}},
    {"vehicle basics (empty wipers)", [](HmiRxDisplayPeriodicData&) {}, {209}, {247, 236}},
    {"sentrel, two admin keys", [](HmiRxDisplayPeriodicData& r) {
       r.SentrelAvailable = 1; r.SentrelKeyState = 1; r.AdminKeyCount = 2; }, {}, {209, 312, 345, 360, 363}},
    {"sentrel, one admin key, no restricted", [](HmiRxDisplayPeriodicData& r) {
       r.SentrelAvailable = 1; r.SentrelKeyState = 1; r.AdminKeyCount = 1; }, {}, {209, 345, 360, 363}},
    {"sentrel, key state 2", [](HmiRxDisplayPeriodicData& r) {
       r.SentrelAvailable = 1; r.SentrelKeyState = 2; r.AdminKeyCount = 2; r.SentrelCount = 1; }, {},
     {209, 345, 360, 363}},
    {"sentrel menu, only create", [](HmiRxDisplayPeriodicData& r) {
       r.SentrelAvailable = 1; r.SentrelKeyState = 1; r.AdminKeyCount = 2; }, {312}, {313}},
    {"sentrel menu, restricted keys", [](HmiRxDisplayPeriodicData& r) {
       r.SentrelAvailable = 1; r.SentrelKeyState = 1; r.AdminKeyCount = 1; r.SentrelCount = 2; }, {312},
     {326, 330, 343, 344, 320}},
    {"rear park aid", [](HmiRxDisplayPeriodicData& r) { r.RearParkAidAvailable = 1; }, {179}, {180}},
    {"rear park aid at key state 2", [](HmiRxDisplayPeriodicData& r) {
       r.RearParkAidAvailable = 1; r.SentrelKeyState = 2; r.TrailerSwayCtrlAvailable = 1; }, {179}, {208}},
    {"camera", [](HmiRxDisplayPeriodicData& r) { r.RearCameraAvailable = 1; }, {179, 181}, {184}},
    {"camera, all", [](HmiRxDisplayPeriodicData& r) {
       r.RearCameraAvailable = 1; r.RearCameraDelayAvailable = 1; r.RearCameraVisualAidAvailable = 1; },
     {179, 181}, {182, 183, 184}},
    {"trailer", [](HmiRxDisplayPeriodicData& r) {
       r.TrailerBrakeCtrlAvailable = 1; r.TrailerSwayCtrlAvailable = 1; }, {179}, {202, 208}},
    {"vehicle, all", [](HmiRxDisplayPeriodicData& r) {
       r.AutoLampDelayAvailable = 1; r.EasyEntryExitAvailable = 1; r.OilLifeAvailable = 1;
       r.PowerRunningBoardsAvailable = 1; r.RemoteStartAvailable = 1; r.AutoLockAvailable = 1; },
     {209}, {210, 247, 234, 225, 236, 259, 242, 281}},
    {"locks", [](HmiRxDisplayPeriodicData& r) { r.AutoUnlockAvailable = 1; r.UnlockingAvailable = 1; }, {209, 225},
     {227, 228}},
    {"remote start without climate", [](HmiRxDisplayPeriodicData& r) {
       r.RemoteStartAvailable = 1; r.RemoteStartRearDefrostAvailable = 1; }, {209, 281}, {283, 284}},
    {"climate", [](HmiRxDisplayPeriodicData& r) {
       r.RemoteStartAvailable = 1; r.RemoteStartClimateAvailable = 1; r.RemoteStartDriverSeatAvailable = 1; },
     {209, 281, 282}, {285, 287, 289}},
    {"climate, all", [](HmiRxDisplayPeriodicData& r) {
       r.RemoteStartAvailable = 1; r.RemoteStartClimateAvailable = 1; r.RemoteStartRearDefrostAvailable = 1;
       r.RemoteStartDriverSeatAvailable = 1; r.RemoteStartPassSeatAvailable = 1; },
     {209, 281, 282}, {285, 286, 287, 288, 289}},
    {"wipers", [](HmiRxDisplayPeriodicData& r) { r.RainSensingWipersAvailable = 1; }, {209, 305}, {308}},
};

TEST(SettingsTree, VisibilityRules) {
  for (const VisibilityCase& c : kVisibility) {
    SCOPED_TRACE(c.name);
    std::memset(&Rx(), 0, sizeof(Rx()));
    c.set(Rx());
    stStgMenuCurrent = nullptr;
    OpenSettings();
    Walk(c.path);
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST(SettingsTree, CursorQueriesAndOpenItem) {
  OpenSettings();
  // "Vehicle": a sub-menu.
  EXPECT_EQ(HmiStgMenuItemScreenType(), 0);
  EXPECT_EQ(HmiStgMenuItemHoldKind(), 0);
  EXPECT_EQ(HmiStgMenuOpenItem(), 0);
  Press("Next");  // Language
  EXPECT_EQ(HmiStgMenuItemScreenType(), HMI_STG_SCREEN_FOUR_LINE);
  EXPECT_EQ(HmiStgMenuItemHoldKind(), HMI_STG_HOLD_SET);
  Press("Next");  // Units
  EXPECT_EQ(HmiStgMenuItemHoldKind(), HMI_STG_HOLD_NONE);
  Press("Next");  // System Reset
  EXPECT_EQ(HmiStgMenuItemScreenType(), HMI_STG_SCREEN_ACTION);
  EXPECT_EQ(HmiStgMenuItemHoldKind(), HMI_STG_ACTION_SYSTEM_RESET);
  EXPECT_EQ(HmiStgMenuOpenItem(), 1);
  EXPECT_EQ(HmiStgActionDoneTicks(), 40);
}

}  // namespace
