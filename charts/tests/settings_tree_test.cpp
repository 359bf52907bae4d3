// The settings tree item by item: where each item is, what it offers in
// either unit system, the request each choice sends and the pop-up it shows;
// and the visibility rules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "charts/tests/settings_expectations.h"
#include "charts/tests/settings_rig.h"
#include "vehicle_data/hmi_rx_layout.h"
#include "vehicle_data/hmi_rx_raw.h"

namespace {

using namespace settings_expect;

// Only these fields set, written into the raw periodic data by name and
// decoded, as the vehicle would send them.
void ReceiveOnly(const std::vector<std::pair<const char*, uint8_t>>& fields) {
  auto* raw = reinterpret_cast<uint8_t*>(&stRxDisplayPeriodicData);
  std::memset(raw, 0, sizeof(stRxDisplayPeriodicData));
  for (const auto& [name, value] : fields) {
    const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, name);
    ASSERT_NE(f, nullptr) << name;
    HmiRxRawPut(raw, f->byte, f->bit, f->bits, value);
  }
  HmiRxDecode();
}

void EverythingAvailable() { ReceiveOnly(kEverythingAvailable); }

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

TEST(SettingsTree, VisibilityRules) {
  for (const VisibilityCase& c : kVisibility) {
    SCOPED_TRACE(c.name);
    ReceiveOnly(c.set);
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
