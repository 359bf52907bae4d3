// The settings tree item by item: where each item is, what it offers in
// either unit system, the request each choice sends and the pop-up it shows;
// and the visibility rules.
#include <gtest/gtest.h>

#include <algorithm>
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
  // Viewed as bytes because the layout gives each field as a byte, a bit and a width.
  auto* raw = reinterpret_cast<uint8_t*>(&stRxDisplayPeriodicData);
  // Clearing first is what makes "only" true: a field not listed decodes as 0, including those set
  // by an earlier call in the same test.
  std::memset(raw, 0, sizeof(stRxDisplayPeriodicData));
  for (const auto& [name, value] : fields) {
    const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, name);
    // Leaves this helper only. The test is marked failed but continues with the data decoded
    // before, so later mismatches may just follow from the unknown name.
    ASSERT_NE(f, nullptr) << name;
    HmiRxRawPut(raw, f->byte, f->bit, f->bits, value);
  }
  // Has to come last: the tree reads the decoded structure, which the raw writes above do not
  // touch.
  HmiRxDecode();
}

void EverythingAvailable() { ReceiveOnly(kEverythingAvailable); }

// The two-line screen of `item` open: offers its choices, sends choice `i`
// and draws the pop-up into the same screen.
void WalkTwoLine(const ItemCase& item, const std::vector<Choice>& choices, size_t i) {
  // Later checks read the pair's state, which means something only while this screen is open.
  ASSERT_EQ(Chart().item, HMI_STG_ITEM_TWO_LINE);
  ASSERT_EQ(stStgPair.count, choices.size());
  for (size_t k = 0; k < choices.size(); ++k) {
    EXPECT_EQ(stStgPair.visible[k]->text, choices[k].text);
    EXPECT_EQ(stStgPair.visible[k]->value, choices[k].value);
  }
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_2_title_text), item.path.back());
  while (stStgPair.cursor != i) Press("Next");
  // Drops what opening the screen and moving the cursor sent and drew, so the checks below see the
  // confirmation alone.
  fake_mm_reset(1);
  gGfx.Clear();
  HoldOk(1, 11);
  EXPECT_EQ(Sent(), std::vector<std::string>{std::to_string(item.row) + ":" + std::to_string(choices[i].value)});
  uint16_t line4 = 0;
  for (const auto& [value, text] : kRearParkAidPopupLine4) {
    if (value == choices[i].value) line4 = text;
  }
  EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_selection), 3);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_2_line_3_text), 180);
  EXPECT_EQ(Lang(HMI_ANIM_settings_menu_2_line_4_text), line4);
  EXPECT_EQ(Value(HMI_ANIM_scroll_bar_deck), 0);
}

// Runs each item in both unit systems and through each choice, opening the chart anew each time.
// One pass therefore covers the way to the item, its list, the request and the pop-up.
TEST(SettingsTree, EveryItemOffersItsChoicesSendsItsValueAndShowsItsPopup) {
  // Once is enough: the passes write only the setting field of their item and leave the
  // availability fields alone.
  EverythingAvailable();
  for (const ItemCase& item : kItems) {
    for (uint8_t metric = 0; metric <= 1; ++metric) {
      // An item without a metric list is still run in metric and must then offer its English
      // choices unchanged.
      const std::vector<Choice>& choices = metric && !item.metric.empty() ? item.metric : item.english;
      for (size_t i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(std::string(item.name) + (metric ? " metric" : " English") + " choice " + std::to_string(i));
        // Set before the chart opens, so the screens are built for this unit system from the
        // start. With two choices the report below is simply the other one; with Autolamp Delay
        // and i = 7 it wraps around to the value of choice 0.
        gStg.metric = metric;
        // The vehicle reports another choice's value, so that this one is new.
        Rx().*item.field = choices[(i + 1) % choices.size()].value;
        // The listener clears this only between tests. Within this one, the menu left open by the
        // pass before has to be dropped here, because the paths start at the main menu.
        stStgMenuCurrent = nullptr;
        OpenSettings();
        Walk(item.path);
        if (item.twoLine) {
          // Handled apart because its pop-up appears on another screen and FindPopup would return
          // null for its row.
          WalkTwoLine(item, choices, i);
          continue;
        }
        ASSERT_EQ(Chart().item, HMI_STG_ITEM_FOUR_LINE);
        // Fatal, because the loop below indexes the visible choices up to the expected count.
        ASSERT_EQ(stStgList.pager.visibleCount, choices.size());
        for (size_t k = 0; k < choices.size(); ++k) {
          EXPECT_EQ(stStgList.visible[k]->text, choices[k].text);
          EXPECT_EQ(stStgList.visible[k]->value, choices[k].value);
        }
        // The entry 242 opens a screen with the text 241 as title, which its pop-ups in kPopups
        // use as well.
        EXPECT_EQ(Lang(HMI_ANIM_settings_menu_4_title_text), item.path.back() == 242 ? 241 : item.path.back());
        while (stStgList.pager.cursor != i) Press("Next");
        // Forgets the requests and drawings of the walk, so that the values below can only come
        // from confirming the choice.
        fake_mm_reset(1);
        gGfx.Clear();
        if (item.hold) {
          // OK stays down throughout. The long press comes on tick 41, which leaves ticks 41 to
          // 51, eleven of them, as many as the tap below gets from its press.
          HoldOk(-1, 52);
        } else {
          HoldOk(1, 11);
        }
        // Comparing the whole list also catches a request sent twice or to a second row.
        EXPECT_EQ(Sent(), std::vector<std::string>{std::to_string(item.row) + ":" + std::to_string(choices[i].value)});
        // The unit matters for a few rows only: Camera Delay with value 0 expects line3 738 in
        // English and 739 in metric.
        const Popup* p = FindPopup(item.row, choices[i].value, metric);
        ASSERT_NE(p, nullptr);
        // The four values from here on are the same for every item on the four-line screen; the
        // texts and the mode come from the table.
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

// Where the cursor starts when the reported value matches no offered choice:
// the choice of this value, or the first choice. `reportable` false: the
// field carries no value beyond the offered ones, so only the record says it.
constexpr int kFirstChoice = -1;
// The expected default of one item, tied to its ItemCase by name and not by position.
struct NoMatchCase {
  const char* name;
  // A choice's value, not its index. kFirstChoice is -1, which no uint8_t value can equal.
  int value;
  // When false, the test checks the item's record and skips the run on the chart.
  bool reportable;
};
// Each item needs exactly one line. The size check in the test catches a missing one, and the name
// lookup catches a misspelling.
const std::vector<NoMatchCase> kNoMatchDefault = {
    {"Rear Park Aid", 0, true},          {"Camera Delay", 1, true},
    {"Visual Park Aid", 1, true},        {"Guidelines", 2, true},
    {"Trailer Brake Mode", 1, true},     {"Trailer Sway Control", kFirstChoice, true},
    {"Autolamp Delay", 2, true},         {"DTE Calculation", kFirstChoice, false},
    {"Easy Entry Exit", 0, true},        {"Autolock", 0, true},
    {"Autounlock", 0, true},             {"Unlocking", 1, true},
    {"Menu Control", kFirstChoice, false}, {"Oil Life Reset", kFirstChoice, false},
    {"Power Running Boards", 0, true},   {"Front Defrost", 1, true},
    {"Rear Defrost", 1, true},           {"Driver Seat", 0, true},
    {"Passenger Seat", 0, true},         {"Heater - A/C", 0, true},
    {"Duration", 1, true},               {"Quiet Start", 1, true},
    {"Courtesy Wipe", 0, true},          {"Rain Sensing Wipers", 1, true},
    {"Stabilix", kFirstChoice, false},   {"MAX Speed", kFirstChoice, false},
    {"Speed Warning", kFirstChoice, false}, {"Volume Limiter", kFirstChoice, false},
    {"Language", kFirstChoice, true},    {"Units", kFirstChoice, false},
};

const HmiMenuEntry* EntryOf(uint16_t text);

// Checks the default twice: first as stored in the item's record, then, where the field can carry
// an unmatched value, as the cursor position after the chart has opened the item. No choice may
// count as the current one in that state.
TEST(SettingsTree, AValueMatchingNoChoiceChecksNothingAndStartsOnTheDefault) {
  EverythingAvailable();
  ASSERT_EQ(kNoMatchDefault.size(), kItems.size());
  for (const NoMatchCase& c : kNoMatchDefault) {
    SCOPED_TRACE(c.name);
    const ItemCase* item = nullptr;
    for (const ItemCase& k : kItems) {
      if (k.name == std::string(c.name)) item = &k;
    }
    ASSERT_NE(item, nullptr);
    // The last text of the path names the item's own entry; the texts before it are menus.
    const HmiMenuEntry* entry = EntryOf(item->path.back());
    ASSERT_NE(entry, nullptr);
    // Valid only because the paths in kItems end at choice items; the target of a sub-menu entry
    // is not an HmiStgItem.
    const auto* record = static_cast<const HmiStgItem*>(entry->target);
    // Without a default the flag must be 0, and the stored value is then not looked at.
    EXPECT_EQ(record->hasDefault, c.value == kFirstChoice ? 0 : 1);
    if (c.value != kFirstChoice) {
      EXPECT_EQ(record->defaultValue, c.value);
    }
    if (!c.reportable) continue;
    uint8_t unmatched = 0;
    size_t expected = 0;
    for (size_t k = 0; k < item->english.size(); ++k) {
      // One above the largest offered value, so it matches none. Guidelines offers 0, 1 and 2,
      // which gives 3.
      unmatched = std::max<uint8_t>(unmatched, static_cast<uint8_t>(item->english[k].value + 1));
      // Turns the default's value into its place in the list. For Rain Sensing Wipers the default
      // 1 is the first choice, so `expected` is 0. With kFirstChoice nothing matches and it stays
      // 0 too.
      if (item->english[k].value == c.value) expected = k;
    }
    Rx().*item->field = unmatched;
    // Makes sure the item's getter passes the value on unchanged; otherwise the chart might see an
    // offered value and the checks below would test something else.
    ASSERT_EQ(record->get(), unmatched) << "the field cannot carry a value beyond the choices";
    stStgMenuCurrent = nullptr;
    OpenSettings();
    Walk(item->path);
    if (item->twoLine) {
      ASSERT_EQ(Chart().item, HMI_STG_ITEM_TWO_LINE);
      // The cursor has a place although no choice is current; the two are kept apart.
      EXPECT_EQ(stStgPair.current, nullptr);
      EXPECT_EQ(stStgPair.cursor, expected);
      // The highlight counts from 1 and the cursor from 0.
      EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_selection), expected + 1);
      EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_line_1_check), 1);
      EXPECT_EQ(Value(HMI_ANIM_settings_menu_2_line_2_check), 1);
      continue;
    }
    ASSERT_EQ(Chart().item, HMI_STG_ITEM_FOUR_LINE);
    EXPECT_EQ(stStgList.current, nullptr);
    EXPECT_EQ(stStgList.pager.cursor, expected);
    const uint16_t checks[] = {HMI_ANIM_settings_menu_4_line_1_check, HMI_ANIM_settings_menu_4_line_2_check,
                               HMI_ANIM_settings_menu_4_line_3_check, HMI_ANIM_settings_menu_4_line_4_check};
    // The list shows four choices to a page, so this rounds down to the page holding the cursor: 2
    // gives 0, and 5 would give 4.
    const size_t first = expected / 4 * 4;
    for (size_t k = 0; k < 4; ++k) {
      // A line with a choice must show 1, a line past the end 0. Guidelines with its three choices
      // expects 1, 1, 1, 0.
      EXPECT_EQ(Value(checks[k]), first + k < item->english.size() ? 1 : 0) << "line " << k + 1;
    }
  }
}

// Texts of the current menu in slot order, with empty slots left out, so the result can be
// compared directly with an expected list.
std::vector<uint16_t> Shown() {
  std::vector<uint16_t> out;
  for (const HmiMenuEntry* e : stStgActiveMenu) {
    if (e != nullptr) out.push_back(e->text);
  }
  return out;
}

// Checks whole menus as reached by walking, so a parent hidden by its own rule blocks the case.
TEST(SettingsTree, VisibilityRules) {
  for (const VisibilityCase& c : kVisibility) {
    SCOPED_TRACE(c.name);
    // Comes before OpenSettings, so that the menus are built from this data.
    ReceiveOnly(c.set);
    stStgMenuCurrent = nullptr;
    OpenSettings();
    Walk(c.path);
    EXPECT_EQ(Shown(), c.shown);
  }
}

// The tree's entry of this text, or null.
const HmiMenuEntry* EntryOf(uint16_t text) {
  for (const HmiMenu* menu : tStgMenus) {
    // Only the low byte of `count` gives the number of entries, so the upper bits are masked off
    // before the comparison.
    for (uint32_t i = 0; i < (menu->count & 0xFFu) && i < HMI_MENU_MAX_ENTRIES; ++i) {
      // The first entry with the text wins. The pointer refers to the tree itself and stays valid
      // when menus change.
      if (menu->entries[i].text == text) return &menu->entries[i];
    }
  }
  return nullptr;
}

// Asks the entry's own rule directly, without opening a menu, so the rules of its parents play no
// part.
bool IsShown(uint16_t text) {
  const HmiMenuEntry* e = EntryOf(text);
  // Recorded as a failure here because the false returned for an unknown entry would otherwise
  // satisfy a check that expects it hidden.
  EXPECT_NE(e, nullptr) << "entry " << text;
  // An entry without a rule is always shown.
  return e != nullptr && (e->visible == nullptr || e->visible() != 0);
}

// Entries shown while one availability field is set, whatever the others.
const std::vector<std::pair<uint16_t, const char*>> kOneFieldEntries = {
    {180, "RearParkAidAvailable"},        {181, "RearCameraAvailable"},
    {202, "TrailerBrakeCtrlAvailable"},   {208, "TrailerSwayCtrlAvailable"},
    {182, "RearCameraDelayAvailable"},    {183, "RearCameraVisualAidAvailable"},
    {210, "AutoLampDelayAvailable"},      {234, "EasyEntryExitAvailable"},
    {259, "OilLifeAvailable"},            {242, "PowerRunningBoardsAvailable"},
    {281, "RemoteStartAvailable"},        {226, "AutoLockAvailable"},
    {227, "AutoUnlockAvailable"},         {228, "UnlockingAvailable"},
    {283, "RemoteStartAvailable"},        {284, "RemoteStartAvailable"},
    {306, "CourtesyWipeAvailable"},       {308, "RainSensingWipersAvailable"},
};

// Tries 18 entries against 25 fields, 450 pairs, with a single field set each time. An entry tied
// to the wrong field fails twice: hidden with its own and shown with the other.
TEST(SettingsTree, EachOneFieldEntryFollowsItsOwnFieldAndNoOther) {
  for (const auto& [text, own] : kOneFieldEntries) {
    for (const auto& [field, value] : kEverythingAvailable) {
      SCOPED_TRACE("entry " + std::to_string(text) + " with only " + field);
      ReceiveOnly({{field, value}});
      // Compares the names by content. Entry 182 must show with the camera delay field alone,
      // although its menu 181 needs RearCameraAvailable; entry 283 must not show with the climate
      // field alone.
      EXPECT_EQ(IsShown(text), std::string(field) == own);
    }
  }
}

TEST(SettingsTree, AlwaysShownEntriesNeedNoField) {
  ReceiveOnly({});
  // Some of these sit in menus that are hidden without data, such as 184 below 181. Their own rule
  // still has to pass.
  for (uint16_t text : {179, 209, 345, 360, 363, 184, 247, 225, 236, 305}) {
    EXPECT_TRUE(IsShown(text)) << "entry " << text;
  }
}

// Entries of several fields: shown with exactly `set`, or not.
struct RuleCase {
  // Entries that share the outcome; each is checked separately under the same data.
  std::vector<uint16_t> entries;
  std::vector<std::pair<const char*, uint8_t>> set;  // all others 0
  // The same value applies to all of `entries`, so entries that differ need a case of their own.
  bool shown;
};

const std::vector<RuleCase> kRules = {
    // The "Sentrel" menu: available, key state 1, and two admin keys or a restricted key.
    {{312}, {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}, {"AdminKeyCount", 2}}, true},
    {{312}, {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}, {"SentrelCount", 1}}, true},
    {{312}, {{"SentrelKeyState", 1}, {"AdminKeyCount", 2}, {"SentrelCount", 1}}, false},
    {{312}, {{"SentrelAvailable", 1}, {"AdminKeyCount", 2}, {"SentrelCount", 1}}, false},
    {{312}, {{"SentrelAvailable", 1}, {"SentrelKeyState", 2}, {"AdminKeyCount", 2}, {"SentrelCount", 1}}, false},
    {{312}, {{"SentrelAvailable", 1}, {"SentrelKeyState", 3}, {"AdminKeyCount", 2}, {"SentrelCount", 1}}, false},
    {{312}, {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}, {"AdminKeyCount", 1}}, false},
    {{312}, {{"SentrelAvailable", 1}, {"SentrelKeyState", 1}}, false},
    // "Create Sentrel": available and two admin keys; the key state does not matter.
    {{313}, {{"SentrelAvailable", 1}, {"AdminKeyCount", 2}}, true},
    {{313}, {{"SentrelAvailable", 1}, {"AdminKeyCount", 2}, {"SentrelKeyState", 2}}, true},
    {{313}, {{"SentrelAvailable", 1}, {"AdminKeyCount", 1}, {"SentrelCount", 1}, {"SentrelKeyState", 1}}, false},
    {{313}, {{"AdminKeyCount", 2}, {"SentrelCount", 1}, {"SentrelKeyState", 1}}, false},
    // The restricted-key settings and "Clear Sentrel": available and a restricted key.
    {{326, 330, 343, 344, 320}, {{"SentrelAvailable", 1}, {"SentrelCount", 1}}, true},
    {{326, 330, 343, 344, 320}, {{"SentrelAvailable", 1}, {"SentrelCount", 1}, {"SentrelKeyState", 2}}, true},
    {{326, 330, 343, 344, 320}, {{"SentrelAvailable", 1}, {"AdminKeyCount", 2}, {"SentrelKeyState", 1}}, false},
    {{326, 330, 343, 344, 320}, {{"SentrelCount", 1}, {"AdminKeyCount", 2}, {"SentrelKeyState", 1}}, false},
    // "Rear Park Aid": hidden only at key state 2.
    {{180}, {{"RearParkAidAvailable", 1}, {"SentrelKeyState", 1}}, true},
    {{180}, {{"RearParkAidAvailable", 1}, {"SentrelKeyState", 2}}, false},
    // Climate control: remote start and climate both available.
    {{282, 285, 289}, {{"RemoteStartAvailable", 1}, {"RemoteStartClimateAvailable", 1}}, true},
    {{282, 285, 289}, {{"RemoteStartClimateAvailable", 1}, {"RemoteStartRearDefrostAvailable", 1},
                       {"RemoteStartDriverSeatAvailable", 1}, {"RemoteStartPassSeatAvailable", 1}}, false},
    {{282, 285, 289}, {{"RemoteStartAvailable", 1}, {"RemoteStartRearDefrostAvailable", 1},
                       {"RemoteStartDriverSeatAvailable", 1}, {"RemoteStartPassSeatAvailable", 1}}, false},
};

// Each climate entry of its own field: shown with climate and that field.
const std::vector<std::pair<uint16_t, const char*>> kClimateEntries = {
    {286, "RemoteStartRearDefrostAvailable"},
    {287, "RemoteStartDriverSeatAvailable"},
    {288, "RemoteStartPassSeatAvailable"},
};

// Works through the listed cases first, then builds the combinations for the three climate entries
// that need a third field, to show that each field is necessary and that the neighbours' fields
// cannot replace it.
TEST(SettingsTree, RulesOfSeveralFieldsOneFieldAtATime) {
  for (const RuleCase& c : kRules) {
    ReceiveOnly(c.set);
    for (uint16_t text : c.entries) {
      std::string fields;
      // Lists the fields set, so a failure can be told apart from the other cases for the same
      // entry.
      for (const auto& [name, value] : c.set) fields += std::string(" ") + name + "=" + std::to_string(value);
      EXPECT_EQ(IsShown(text), c.shown) << "entry " << text << " with" << fields;
    }
  }
  const std::vector<std::pair<const char*, uint8_t>> climate = {{"RemoteStartAvailable", 1},
                                                                {"RemoteStartClimateAvailable", 1}};
  for (const auto& [text, own] : kClimateEntries) {
    SCOPED_TRACE("entry " + std::to_string(text));
    std::vector<std::pair<const char*, uint8_t>> all = climate;
    // The full set for this entry. For 287 that is remote start, climate and the driver seat.
    all.emplace_back(own, 1);
    ReceiveOnly(all);
    EXPECT_TRUE(IsShown(text));
    // Takes one of the three fields away at a time; the entry must vanish each time, so none of
    // them is optional.
    for (size_t drop = 0; drop < all.size(); ++drop) {
      std::vector<std::pair<const char*, uint8_t>> less = all;
      less.erase(less.begin() + static_cast<long>(drop));
      ReceiveOnly(less);
      EXPECT_FALSE(IsShown(text)) << "without " << all[drop].first;
    }
    // Climate with the other two entries' fields only.
    std::vector<std::pair<const char*, uint8_t>> others = climate;
    for (const auto& [other, field] : kClimateEntries) {
      // For 286 this adds the two seat fields, leaving out only its own, so it catches an entry
      // that follows a neighbour's field.
      if (other != text) others.emplace_back(field, 1);
    }
    ReceiveOnly(others);
    EXPECT_FALSE(IsShown(text)) << "with the other seats' and defrost's fields";
  }
}

// Relies on the listener's zeroed data: the main menu then holds Vehicle, Language, Units and
// System Reset in that order, and each Next moves one entry on. Walks the queries about the entry
// under the cursor without opening anything until the last.
TEST(SettingsTree, CursorQueriesAndOpenItem) {
  OpenSettings();
  // "Vehicle": a sub-menu.
  EXPECT_EQ(HmiStgMenuItemScreenType(), 0);
  EXPECT_EQ(HmiStgMenuItemHoldKind(), 0);
  // Zero on a sub-menu, which this call does not open as an item; on System Reset below it returns
  // 1.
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
  // Read after the call above has opened the reset, so it is the figure for that action.
  EXPECT_EQ(HmiStgActionDoneTicks(), 40);
}

}  // namespace
