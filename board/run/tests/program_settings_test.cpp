// Settings round trips on the board: keys from a scenario of the simulated
// vehicle controller, the requests on the wire, the vehicle's answer in the
// periodic data, and what the program then shows.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "board/devices/vehicle_controller/scenario.h"
#include "board/run/tests/program_rig.h"
#include "charts/hmi_menu_engine.h"
#include "charts/hmi_settings_model_data.h"
#include "charts/hmi_settings_tree.h"
#include "charts/hmi_system_model_data.h"
#include "charts/tests/settings_expectations.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"

// Display requests as the logic posts them, with their board time.
struct Posted {
  uint64_t ns;
  uint16_t animation;
  uint16_t value;    // value or language text id
  std::string text;  // plain texts
  uint8_t language;  // current when posted
};
namespace {
std::mutex g_mutex;
std::vector<Posted> g_posted;
void Post(uint16_t animation, uint16_t value, const char* text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_posted.push_back({board::now_ns(), animation, value, text != nullptr ? text : "", u8LngCurrentLanguageID.load()});
}
}  // namespace

extern "C" void __real__Z14HmiGfxSetValuett(uint16_t animation, uint16_t value);
extern "C" void __wrap__Z14HmiGfxSetValuett(uint16_t animation, uint16_t value) {
  Post(animation, value, nullptr);
  __real__Z14HmiGfxSetValuett(animation, value);
}
extern "C" void __real__Z21HmiGfxSetLanguageTexttt(uint16_t animation, uint16_t id);
extern "C" void __wrap__Z21HmiGfxSetLanguageTexttt(uint16_t animation, uint16_t id) {
  Post(animation, id, nullptr);
  __real__Z21HmiGfxSetLanguageTexttt(animation, id);
}
extern "C" void __real__Z13HmiGfxSetTexttPKc(uint16_t animation, const char* text);
extern "C" void __wrap__Z13HmiGfxSetTexttPKc(uint16_t animation, const char* text) {
  Post(animation, 0, text);
  __real__Z13HmiGfxSetTexttPKc(animation, text);
}

namespace {

using namespace program_rig;

// The last request to `animation` posted before `ns`, or null.
const Posted* LastBefore(uint16_t animation, uint64_t ns) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const Posted* found = nullptr;
  for (const Posted& p : g_posted) {
    if (p.ns >= ns) break;
    if (p.animation == animation) found = &p;
  }
  return found;
}

uint16_t ValueBefore(uint16_t animation, uint64_t ns) {
  const Posted* p = LastBefore(animation, ns);
  return p != nullptr ? p->value : 0xFFFF;
}

const char* French(uint16_t id) { return pstrLngTextTable[HMI_LNG_FRENCH][id]; }

struct ProgramSettings : ProgramRig {
  board::vc::Scenario scenario;
  uint64_t start = 0;

  void Play() {
    std::string error;
    ASSERT_TRUE(board::vc::load_scenario(HMI_SETTINGS_SCENARIO, &scenario, &error)) << error;
    after_tick(kMenuTick);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_posted.clear();
    }
    start = board::now_ns();
    board::vc::play_scenario(*vc, scenario, start);
  }
  // Board time of the scenario step on `line` of the file.
  uint64_t StepAt(int line) {
    for (const board::vc::ScenarioStep& s : scenario.steps) {
      if (s.line == line) return start + s.at_ns;
    }
    ADD_FAILURE() << "no step on line " << line;
    return 0;
  }
};

TEST_F(ProgramSettings, MetricRoundTripAndFrenchHeld) {
  ASSERT_TRUE(started);
  Play();
  const uint64_t metric_ok = StepAt(15);   // OK on "Metric"
  const uint64_t reopen = StepAt(17);      // OK on "Units" again
  const uint64_t back = StepAt(18);
  const uint64_t ok_down = StepAt(23);
  const uint64_t ok_up = StepAt(24);
  run_to(start + scenario.end_ns);
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_SETTINGS);

  // "Metric" went out once as row 15, value 1, and came back.
  std::vector<board::vc::ActionRecord> units, language;
  for (const board::vc::ActionRecord& a : vc->actions()) {
    if (a.row == 15) units.push_back(a);
    if (a.row == 14) language.push_back(a);
  }
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].payload, (std::vector<uint8_t>{1, 0}));
  EXPECT_GE(units[0].ns, metric_ok);
  uint32_t value = 0;
  ASSERT_TRUE(vc->field("UnitSetting", &value));
  EXPECT_EQ(value, 1u);

  // The odometer's units follow the vehicle's answer.
  const Posted* odo_units = LastBefore(HMI_ANIM_odo_units_text, reopen);
  ASSERT_NE(odo_units, nullptr);
  EXPECT_EQ(odo_units->text, "km");
  EXPECT_GT(odo_units->ns, units[0].ns);

  // The list opened again: "English" unchecked, "Metric" checked under the cursor.
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_title_text, back), 360);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_2_text, back), 361);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_1_check, back), 1);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_2_check, back), 2);

  // "Français" held: one request after the long hold, before the release.
  ASSERT_EQ(language.size(), 1u);
  EXPECT_EQ(language[0].payload, (std::vector<uint8_t>{1, 0}));
  EXPECT_GT(language[0].ns, ok_down + 2000 * kMs);
  EXPECT_LT(language[0].ns, ok_up);
  EXPECT_EQ(u8LngCurrentLanguageID.load(), HMI_LNG_FRENCH);

  // The pop-up, posted in French: "Langue", "Réglé à", "FRANÇAIS".
  const Posted* title = LastBefore(HMI_ANIM_settings_menu_1_title_text, ok_up + 1500 * kMs);
  ASSERT_NE(title, nullptr);
  EXPECT_GT(title->ns, language[0].ns);
  EXPECT_EQ(title->language, HMI_LNG_FRENCH);
  EXPECT_STREQ(French(title->value), "Langue");
  EXPECT_STREQ(French(ValueBefore(HMI_ANIM_settings_menu_1_line_2_text, ok_up + 1500 * kMs)), "R\xe9gl\xe9 \xe0");
  EXPECT_STREQ(French(ValueBefore(HMI_ANIM_settings_menu_1_line_3_text, ok_up + 1500 * kMs)), "FRAN\xc7" "AIS");

  // Then the menu again, in French.
  const Posted* menu = LastBefore(HMI_ANIM_settings_menu_3_title_text, start + scenario.end_ns);
  ASSERT_NE(menu, nullptr);
  EXPECT_GT(menu->ns, title->ns);
  EXPECT_EQ(menu->language, HMI_LNG_FRENCH);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_deck, start + scenario.end_ns), 4);
}

}  // namespace

namespace {

// The restricted-key feature fitted, one admin key more than needed, and
// settings away from their factory values.
struct ProgramSettingsActions : ProgramSettings {
  void before_start(board::vc::VehicleController* c) override {
    ASSERT_TRUE(c->set_field("SentrelAvailable", 1));
    ASSERT_TRUE(c->set_field("SentrelKeyState", 1));
    ASSERT_TRUE(c->set_field("AdminKeyCount", 2));
    ASSERT_TRUE(c->set_field("UnitSetting", 1));
    ASSERT_TRUE(c->set_field("SpeedWarnSetting", 0));
  }
  int t = kMenuTick;
  void Key(board::vc::Key key) {
    press(key, t);
    t += 6;
    after_tick(t);
  }
  // OK held past the long hold and the completion screen.
  void Confirm() {
    after_tick(t);
    vc->set_key(board::vc::Key::Ok, true);
    after_tick(t + 45);
    vc->set_key(board::vc::Key::Ok, false);
    t += 45 + 90;
    after_tick(t);
  }
  std::vector<std::vector<uint8_t>> Row(int row) {
    std::vector<std::vector<uint8_t>> out;
    for (const board::vc::ActionRecord& a : vc->actions()) {
      if (a.row == row) out.push_back(a.payload);
    }
    return out;
  }
  uint32_t Field(const char* name) {
    uint32_t v = 0xFFFFFFFF;
    EXPECT_TRUE(vc->field(name, &v));
    return v;
  }
};

using Payloads = std::vector<std::vector<uint8_t>>;

TEST_F(ProgramSettingsActions, CreateAndClearRestrictedKeysAndSystemReset) {
  ASSERT_TRUE(started);
  for (int i = 0; i < 4; ++i) Key(board::vc::Key::Next);
  Key(board::vc::Key::Ok);
  ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_SETTINGS);
  // Top menu: Vehicle, Sentrel, Language, Units, System Reset.
  Key(board::vc::Key::Next);
  Key(board::vc::Key::Ok);  // Sentrel: Create Sentrel only
  Key(board::vc::Key::Ok);
  Confirm();
  EXPECT_EQ(Row(8), (Payloads{{1, 0}, {0, 0}}));
  EXPECT_EQ(Field("SentrelCount"), 1u);

  // The menu back after the completion screen lists the restricted-key items
  // now; Clear Sentrel is the last.
  Key(board::vc::Key::Prev);
  Key(board::vc::Key::Ok);
  Confirm();
  EXPECT_EQ(Row(13), (Payloads{{1, 0}, {0, 0}}));
  EXPECT_EQ(Field("SentrelCount"), 0u);

  // Back to the top menu on "Sentrel"; System Reset is the last entry.
  Key(board::vc::Key::Back);
  Key(board::vc::Key::Prev);
  Key(board::vc::Key::Prev);
  Key(board::vc::Key::Ok);
  Confirm();
  EXPECT_EQ(Row(16), (Payloads{{1, 0}, {0, 0}}));
  EXPECT_EQ(Field("UnitSetting"), 0u);
  EXPECT_EQ(Field("SpeedWarnSetting"), 3u);
  EXPECT_EQ(Field("AutoLampDelaySetting"), 2u);
  EXPECT_EQ(Field("LanguageSetting"), 0u);
}

}  // namespace

// ---- the whole tree on the board -------------------------------------------


namespace {

using namespace settings_expect;

struct ProgramSettingsWalk : ProgramSettingsActions {
  void before_start(board::vc::VehicleController* c) override {
    for (const auto& [name, v] : kEverythingAvailable) ASSERT_TRUE(c->set_field(name, v)) << name;
  }
  void Tap(board::vc::Key key) {
    press(key, t, 2);
    t += 4;
    after_tick(t);
  }
  void Settle(int ticks) {
    t += ticks;
    after_tick(t);
  }
  const HmiMenuCursor* Cursor() { return HmiMenuCurrentCursor(kHmiStgMenu); }
  int IndexOf(uint16_t text) {
    for (int i = 0; i < HMI_MENU_MAX_ENTRIES; ++i) {
      if (stStgActiveMenu[i] != nullptr && stStgActiveMenu[i]->text == text) return i;
    }
    return -1;
  }
  // Down the menus by their entry texts, from the top menu.
  bool Walk(const std::vector<uint16_t>& path) {
    for (uint16_t text : path) {
      const int index = IndexOf(text);
      if (index < 0) return false;
      for (int guard = 0; Cursor()->cursor != index && guard < 16; ++guard) Tap(board::vc::Key::Next);
      Tap(board::vc::Key::Ok);
    }
    return true;
  }
  void BackToTop() {
    for (int guard = 0; guard < 6 && stHmiSettingsModel.shown == HMI_STG_SHOWN_ITEM; ++guard) Tap(board::vc::Key::Back);
    for (int guard = 0; guard < 6 && !HmiStgMenuIsMain(); ++guard) Tap(board::vc::Key::Back);
  }
  // The display's frame for action row `row` with `value`, as on the wire.
  bool FrameOnWire(int row, uint8_t value, size_t from) {
    for (const board::vc::WireTransfer& x : vc->transfers_from(from)) {
      const std::vector<uint16_t>& f = x.display_frame;
      if (f.size() >= 4 && x.display_frame_ok && f[0] == 4 && f[1] == (0x0100 | (row + 1)) &&
          f[2] == (value << 8)) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(ProgramSettingsWalk, EveryChoiceInBothUnitSystemsOnTheWireWithItsPopup) {
  ASSERT_TRUE(started);
  for (int i = 0; i < 4; ++i) Key(board::vc::Key::Next);
  Key(board::vc::Key::Ok);
  ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_SETTINGS);
  for (uint8_t metric = 0; metric <= 1; ++metric) {
    for (const ItemCase& item : kItems) {
      const std::vector<Choice>& choices = metric && !item.metric.empty() ? item.metric : item.english;
      for (size_t i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(std::string(item.name) + (metric ? " metric" : " English") + " choice " + std::to_string(i));
        ASSERT_TRUE(vc->set_field("UnitSetting", metric));
        // The vehicle reports another choice's value, so that this one is new.
        ASSERT_TRUE(vc->set_field(item.fieldName, choices[(i + 1) % choices.size()].value));
        Settle(2);
        BackToTop();
        ASSERT_TRUE(Walk(item.path));
        if (item.twoLine) {
          ASSERT_EQ(stHmiSettingsModel.item, HMI_STG_ITEM_TWO_LINE);
          ASSERT_EQ(stStgPair.count, choices.size());
          for (int guard = 0; stStgPair.cursor != i && guard < 4; ++guard) Tap(board::vc::Key::Next);
        } else {
          ASSERT_EQ(stHmiSettingsModel.item, HMI_STG_ITEM_FOUR_LINE);
          ASSERT_EQ(stStgList.pager.visibleCount, choices.size());
          for (int guard = 0; stStgList.pager.cursor != i && guard < 16; ++guard) Tap(board::vc::Key::Next);
        }
        const size_t from = vc->transfer_count();
        const size_t actions = vc->actions().size();
        after_tick(t);
        vc->set_key(board::vc::Key::Ok, true);
        Settle(item.hold ? 44 : 2);
        vc->set_key(board::vc::Key::Ok, false);
        Settle(14);
        // Sent once, byte for byte, and applied by the vehicle.
        std::vector<board::vc::ActionRecord> sent = vc->actions();
        ASSERT_EQ(sent.size(), actions + 1);
        EXPECT_EQ(sent.back().row, item.row);
        EXPECT_EQ(sent.back().payload, (std::vector<uint8_t>{choices[i].value, 0}));
        EXPECT_TRUE(FrameOnWire(item.row, choices[i].value, from));
        uint32_t now = 0xFF;
        ASSERT_TRUE(vc->field(item.fieldName, &now));
        EXPECT_EQ(now, choices[i].value);
        // Its pop-up.
        if (item.twoLine) {
          const uint64_t at = board::now_ns();
          uint16_t line4 = 0;
          for (const auto& [value, text] : kRearParkAidPopupLine4) {
            if (value == choices[i].value) line4 = text;
          }
          EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_2_selection, at), 3);
          EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_2_line_3_text, at), 180);
          EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_2_line_4_text, at), line4);
          Tap(board::vc::Key::Prev);  // a key ends the pop-up
          ASSERT_EQ(stHmiSettingsModel.shown, HMI_STG_SHOWN_MENU);
          continue;
        }
        const Popup* p = FindPopup(item.row, choices[i].value, metric);
        ASSERT_NE(p, nullptr);
        const uint64_t at = board::now_ns();
        EXPECT_EQ(ValueBefore(HMI_ANIM_settings_deck, at), 2);
        EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_1_popup_display, at), 1);
        EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_1_title_text, at), p->title);
        EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_1_line_1_text, at), p->line1);
        EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_1_line_2_text, at), p->line2);
        EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_1_line_3_text, at), p->line3);
        EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_1_mode, at), p->mode);
        Tap(board::vc::Key::Prev);  // a key ends the pop-up
        ASSERT_EQ(stHmiSettingsModel.shown, HMI_STG_SHOWN_MENU);
        if (item.name == std::string("Language")) {
          ASSERT_TRUE(vc->set_field("LanguageSetting", 0));
        }
      }
    }
  }
}

}  // namespace

namespace {

std::vector<uint16_t> ShownEntries() {
  std::vector<uint16_t> out;
  for (const HmiMenuEntry* e : stStgActiveMenu) {
    if (e != nullptr) out.push_back(e->text);
  }
  return out;
}

// Nothing fitted at power-up; each case sets its fields through the vehicle.
struct ProgramSettingsVisibility : ProgramSettingsWalk {
  void before_start(board::vc::VehicleController*) override {}
  void Reopen() {
    BackToTop();
    Tap(board::vc::Key::Back);  // the main menu, its cursor on Settings
    Tap(board::vc::Key::Ok);
  }
};

TEST_F(ProgramSettingsVisibility, EveryRuleThroughTheFieldsItReads) {
  ASSERT_TRUE(started);
  for (int i = 0; i < 4; ++i) Key(board::vc::Key::Next);
  Key(board::vc::Key::Ok);
  for (const VisibilityCase& c : kVisibility) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, v] : kEverythingAvailable) ASSERT_TRUE(vc->set_field(name, 0)) << name;
    for (const auto& [name, v] : c.set) ASSERT_TRUE(vc->set_field(name, v)) << name;
    Settle(2);
    Reopen();
    ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_SETTINGS);
    ASSERT_TRUE(Walk(c.path));
    EXPECT_EQ(ShownEntries(), c.shown);
  }
}

TEST_F(ProgramSettingsWalk, SpeedWarningAcrossAUnitsChangeAndAValueTheVehicleChanged) {
  ASSERT_TRUE(started);
  ASSERT_TRUE(vc->set_field("SpeedWarnSetting", 1));
  for (int i = 0; i < 4; ++i) Key(board::vc::Key::Next);
  Key(board::vc::Key::Ok);
  ASSERT_TRUE(Walk({312, 343}));
  ASSERT_EQ(stStgList.pager.visibleCount, 4);
  Tap(board::vc::Key::Next);
  Tap(board::vc::Key::Next);  // cursor on "Off"
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_2_text, board::now_ns()), 332);  // "55 MPH"
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_2_check, board::now_ns()), 3);

  // The vehicle switches to metric: the same value checked, the cursor kept.
  ASSERT_TRUE(vc->set_field("UnitSetting", 1));
  Settle(4);
  EXPECT_EQ(stStgList.pager.visibleCount, 4);
  EXPECT_EQ(stStgList.pager.cursor, 3);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_2_text, board::now_ns()), 336);  // "90 km/h"
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_2_check, board::now_ns()), 3);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_selection, board::now_ns()), 4);

  // The vehicle reports "105 km/h": the check moves, the cursor stays.
  ASSERT_TRUE(vc->set_field("SpeedWarnSetting", 2));
  Settle(4);
  EXPECT_EQ(stStgList.pager.cursor, 3);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_2_check, board::now_ns()), 1);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_line_3_check, board::now_ns()), 3);
  EXPECT_EQ(ValueBefore(HMI_ANIM_settings_menu_4_selection, board::now_ns()), 4);
}

}  // namespace
