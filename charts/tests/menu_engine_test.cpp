// The menu engine over tables of its own, through both instances: paging and
// wrap-around row by row for every count, sub-menus, climbing and the empty
// menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/hmi_menu_engine.h"
#include "platform/hmi_gfx.h"
#include "platform/tests/gfx_recorder.h"

namespace {

// Both trees read this one count, so a test sets it before the menu is opened or refreshed; the
// engine asks the checks again only at such points.
int gCount = 15;              // top entries 0..gCount-1 shown
bool gSubA[5] = {true, true, true, true, true};
bool gSubB = false;           // the empty sub-menu's one entry
bool gSubD = false;           // the innermost entry

// A menu entry holds a plain function pointer without arguments, so the index has to be part of
// the function itself. The template makes one function for each index.
template <int I>
int VisibleAt() { return I < gCount ? 1 : 0; }
template <int J>
int SubAAt() { return gSubA[J] ? 1 : 0; }
int SubB() { return gSubB ? 1 : 0; }
int SubD() { return gSubD ? 1 : 0; }

// A top entry's text id is the base plus its index: 100 to 114 for settings and 600 to 614 for
// truck apps. The ranges stay clear of the sub-menu and title ids, so a wrong line shows which
// table it came from.
constexpr uint16_t kStgText = 100;
constexpr uint16_t kTruckText = 600;

}  // namespace

// Settings test tree: 15 top entries, index 5 a sub-menu A (five items and a
// sub-menu C whose only entry is an empty sub-menu D), index 6 a sub-menu B
// whose entry is hidden.
extern const HmiMenu kMenuA;
// Parents and children point at each other, so the tables are declared before they are defined.
// The extern is required: a const at namespace scope is otherwise internal and must have its value
// at once.
extern const HmiMenu kMenuB;
extern const HmiMenu kMenuC;
extern const HmiMenu kMenuD;
// The tables are const, so each menu's position lives in a block of its own. That is how a parent
// keeps its place while a child is open.
HmiMenuCursor gTopCursor, gCursorA, gCursorB, gCursorC, gCursorD;

#define ITEM(i) {static_cast<uint16_t>(kStgText + (i)), HMI_MENU_KIND_ITEM, nullptr, VisibleAt<i>}
// The fields are the entry count, the parent (null at the top), the cursor block, the title text
// and the entries. Title 0 means no title and is drawn as the blank text.
const HmiMenu stStgMenuMain = {15, nullptr, &gTopCursor, 0,
                               {ITEM(0), ITEM(1), ITEM(2), ITEM(3), ITEM(4),
                                {kStgText + 5, HMI_MENU_KIND_SUBMENU, &kMenuA, VisibleAt<5>},
                                {kStgText + 6, HMI_MENU_KIND_SUBMENU, &kMenuB, VisibleAt<6>},
                                ITEM(7), ITEM(8), ITEM(9), ITEM(10), ITEM(11), ITEM(12), ITEM(13), ITEM(14)}};
#undef ITEM
// The last entry, C, has no check and so does not depend on gSubA. With all five items hidden, A
// still lists one entry.
const HmiMenu kMenuA = {6, &stStgMenuMain, &gCursorA, 500,
                        {{200, HMI_MENU_KIND_ITEM, nullptr, SubAAt<0>},
                         {201, HMI_MENU_KIND_ITEM, nullptr, SubAAt<1>},
                         {202, HMI_MENU_KIND_ITEM, nullptr, SubAAt<2>},
                         {203, HMI_MENU_KIND_ITEM, nullptr, SubAAt<3>},
                         {204, HMI_MENU_KIND_ITEM, nullptr, SubAAt<4>},
                         {205, HMI_MENU_KIND_SUBMENU, &kMenuC, nullptr}}};
const HmiMenu kMenuB = {1, &stStgMenuMain, &gCursorB, 501, {{210, HMI_MENU_KIND_ITEM, nullptr, SubB}}};
// C's only entry is D, which has no check of its own but holds one hidden item. D is therefore
// left out and C has nothing to show, although C itself is still listed in A.
const HmiMenu kMenuC = {1, &kMenuA, &gCursorC, 502, {{220, HMI_MENU_KIND_SUBMENU, &kMenuD, nullptr}}};
const HmiMenu kMenuD = {1, &kMenuC, &gCursorD, 503, {{230, HMI_MENU_KIND_ITEM, nullptr, SubD}}};

#define SCREEN(i) {static_cast<uint16_t>(kTruckText + (i)), HMI_MENU_KIND_SCREEN, nullptr, VisibleAt<i>}
HmiMenuCursor gTruckCursor;
const HmiMenu stTruckAppsMenuMain = {15, nullptr, &gTruckCursor, 700,
                                     {SCREEN(0), SCREEN(1), SCREEN(2), SCREEN(3), SCREEN(4), SCREEN(5), SCREEN(6),
                                      SCREEN(7), SCREEN(8), SCREEN(9), SCREEN(10), SCREEN(11), SCREEN(12), SCREEN(13),
                                      SCREEN(14)}};
#undef SCREEN

namespace {

// What differs between the two instances is gathered here, so that one test body can drive both
// through function pointers and compare with ids computed from the same row.
struct Instance {
  const char* name;
  const HmiMenuInstance* engine;
  void (*goMain)();
  void (*draw)();
  void (*up)();
  void (*down)();
  uint16_t text;
  uint16_t title;  // drawn title of the top menu
  // The layout number the instance is expected to send with its scroll bar.
  uint16_t code;
  uint16_t selection;
  uint16_t lines[4];
};

const Instance kSettings = {"settings", &kHmiStgMenu, HmiStgMenuGoMain, HmiStgMenuDraw, HmiStgMenuUp,
                            HmiStgMenuDown, kStgText, HMI_MENU_TEXT_BLANK, 2, HMI_ANIM_settings_menu_3_selection,
                            {HMI_ANIM_settings_menu_3_line_1_text, HMI_ANIM_settings_menu_3_line_2_text,
                             HMI_ANIM_settings_menu_3_line_3_text, HMI_ANIM_settings_menu_3_line_4_text}};
const Instance kTruck = {"truck apps", &kHmiTruckAppsMenu, HmiTruckAppsMenuGoMain, HmiTruckAppsMenuDraw,
                         HmiTruckAppsMenuUp, HmiTruckAppsMenuDown, kTruckText, 700, 4,
                         HMI_ANIM_shared_menu_2_selection,
                         {HMI_ANIM_shared_menu_2_line_1_text, HMI_ANIM_shared_menu_2_line_2_text,
                          HMI_ANIM_shared_menu_2_line_3_text, HMI_ANIM_shared_menu_2_line_4_text}};

// One row: after `key` ('-' the first draw, 'D' down, 'U' up) the cursor
// block, the highlighted line and the last scroll bar (pages 0: no bar).
struct Row {
  // The page is counted from 0 but the scroll bar's page from 1, so page 1 goes with barPage 2.
  // The highlight is cursor - first + 1.
  char key;
  int cursor, page, first, highlight, barPages, barPage;
};

// Pages start at multiples of four, except that the last one is pulled back to end on the last
// entry: 9 entries start at 0, 4 and 5. Pages can therefore overlap, and the page changes only
// when the cursor leaves the four lines shown. With 5 entries, cursor 1 is on page 0 going down
// but on page 1 coming back up from the end.
struct Case {
  int count;
  std::vector<Row> rows;
};

// Hand-worked from the paging rules.
const std::vector<Case> kCases = {
    {1, {{'-', 0, 0, 0, 1, 0, 0}, {'D', 0, 0, 0, 1, 0, 0}, {'U', 0, 0, 0, 1, 0, 0}}},
    {2, {{'-', 0, 0, 0, 1, 0, 0}, {'D', 1, 0, 0, 2, 0, 0}, {'D', 0, 0, 0, 1, 0, 0}, {'U', 1, 0, 0, 2, 0, 0}}},
    {3, {{'-', 0, 0, 0, 1, 0, 0}, {'U', 2, 0, 0, 3, 0, 0}, {'D', 0, 0, 0, 1, 0, 0}}},
    {4, {{'-', 0, 0, 0, 1, 0, 0}, {'D', 1, 0, 0, 2, 0, 0}, {'D', 2, 0, 0, 3, 0, 0}, {'D', 3, 0, 0, 4, 0, 0},
         {'D', 0, 0, 0, 1, 0, 0}, {'U', 3, 0, 0, 4, 0, 0}}},
    {5, {{'-', 0, 0, 0, 1, 2, 1}, {'D', 1, 0, 0, 2, 2, 1}, {'D', 2, 0, 0, 3, 2, 1}, {'D', 3, 0, 0, 4, 2, 1},
         {'D', 4, 1, 1, 4, 2, 2}, {'D', 0, 0, 0, 1, 2, 1}, {'U', 4, 1, 1, 4, 2, 2}, {'U', 3, 1, 1, 3, 2, 2},
         {'U', 2, 1, 1, 2, 2, 2}, {'U', 1, 1, 1, 1, 2, 2}, {'U', 0, 0, 0, 1, 2, 1}}},
    {6, {{'-', 0, 0, 0, 1, 2, 1}, {'D', 1, 0, 0, 2, 2, 1}, {'D', 2, 0, 0, 3, 2, 1}, {'D', 3, 0, 0, 4, 2, 1},
         {'D', 4, 1, 2, 3, 2, 2}, {'D', 5, 1, 2, 4, 2, 2}, {'D', 0, 0, 0, 1, 2, 1}, {'U', 5, 1, 2, 4, 2, 2},
         {'U', 4, 1, 2, 3, 2, 2}, {'U', 3, 1, 2, 2, 2, 2}, {'U', 2, 1, 2, 1, 2, 2}, {'U', 1, 0, 0, 2, 2, 1},
         {'U', 0, 0, 0, 1, 2, 1}}},
    {7, {{'-', 0, 0, 0, 1, 2, 1}, {'U', 6, 1, 3, 4, 2, 2}, {'U', 5, 1, 3, 3, 2, 2}, {'U', 4, 1, 3, 2, 2, 2},
         {'U', 3, 1, 3, 1, 2, 2}, {'U', 2, 0, 0, 3, 2, 1}, {'D', 3, 0, 0, 4, 2, 1}, {'D', 4, 1, 3, 2, 2, 2}}},
    {8, {{'-', 0, 0, 0, 1, 2, 1}, {'D', 1, 0, 0, 2, 2, 1}, {'D', 2, 0, 0, 3, 2, 1}, {'D', 3, 0, 0, 4, 2, 1},
         {'D', 4, 1, 4, 1, 2, 2}, {'D', 5, 1, 4, 2, 2, 2}, {'D', 6, 1, 4, 3, 2, 2}, {'D', 7, 1, 4, 4, 2, 2},
         {'D', 0, 0, 0, 1, 2, 1}}},
    {9, {{'-', 0, 0, 0, 1, 3, 1}, {'D', 1, 0, 0, 2, 3, 1}, {'D', 2, 0, 0, 3, 3, 1}, {'D', 3, 0, 0, 4, 3, 1},
         {'D', 4, 1, 4, 1, 3, 2}, {'D', 5, 1, 4, 2, 3, 2}, {'D', 6, 1, 4, 3, 3, 2}, {'D', 7, 1, 4, 4, 3, 2},
         {'D', 8, 2, 5, 4, 3, 3}, {'D', 0, 0, 0, 1, 3, 1}, {'U', 8, 2, 5, 4, 3, 3}, {'U', 7, 2, 5, 3, 3, 3},
         {'U', 6, 2, 5, 2, 3, 3}, {'U', 5, 2, 5, 1, 3, 3}, {'U', 4, 1, 4, 1, 3, 2}, {'U', 3, 0, 0, 4, 3, 1}}},
    {10, {{'-', 0, 0, 0, 1, 3, 1}, {'U', 9, 2, 6, 4, 3, 3}, {'D', 0, 0, 0, 1, 3, 1}}},
    {11, {{'-', 0, 0, 0, 1, 3, 1}, {'U', 10, 2, 7, 4, 3, 3}, {'U', 9, 2, 7, 3, 3, 3}, {'U', 8, 2, 7, 2, 3, 3},
          {'U', 7, 2, 7, 1, 3, 3}, {'U', 6, 1, 4, 3, 3, 2}}},
    {12, {{'-', 0, 0, 0, 1, 3, 1}, {'U', 11, 2, 8, 4, 3, 3}, {'D', 0, 0, 0, 1, 3, 1}}},
    {13, {{'-', 0, 0, 0, 1, 4, 1}, {'U', 12, 3, 9, 4, 4, 4}, {'U', 11, 3, 9, 3, 4, 4}, {'U', 10, 3, 9, 2, 4, 4},
          {'U', 9, 3, 9, 1, 4, 4}, {'U', 8, 2, 8, 1, 4, 3}}},
    {14, {{'-', 0, 0, 0, 1, 4, 1}, {'U', 13, 3, 10, 4, 4, 4}, {'D', 0, 0, 0, 1, 4, 1}}},
    {15, {{'-', 0, 0, 0, 1, 4, 1}, {'D', 1, 0, 0, 2, 4, 1}, {'D', 2, 0, 0, 3, 4, 1}, {'D', 3, 0, 0, 4, 4, 1},
          {'D', 4, 1, 4, 1, 4, 2}, {'D', 5, 1, 4, 2, 4, 2}, {'D', 6, 1, 4, 3, 4, 2}, {'D', 7, 1, 4, 4, 4, 2},
          {'D', 8, 2, 8, 1, 4, 3}, {'D', 9, 2, 8, 2, 4, 3}, {'D', 10, 2, 8, 3, 4, 3}, {'D', 11, 2, 8, 4, 4, 3},
          {'D', 12, 3, 11, 2, 4, 4}, {'D', 13, 3, 11, 3, 4, 4}, {'D', 14, 3, 11, 4, 4, 4}, {'D', 0, 0, 0, 1, 4, 1},
          {'U', 14, 3, 11, 4, 4, 4}, {'U', 13, 3, 11, 3, 4, 4}, {'U', 12, 3, 11, 2, 4, 4},
          {'U', 11, 3, 11, 1, 4, 4}, {'U', 10, 2, 8, 3, 4, 3}}},
};

// The last scroll bar posted from call `from` on.
const GfxCall* LastScrollBar(size_t from) {
  // Stays null when no bar was posted, which is what the rows with up to four entries expect. The
  // result points into the recording, so it is used before the next engine call.
  const GfxCall* found = nullptr;
  for (size_t i = from; i < gGfx.calls.size(); ++i) {
    if (gGfx.calls[i].kind == GfxCall::kScrollBar) found = &gGfx.calls[i];
  }
  return found;
}

class MenuEngine : public ::testing::Test {
 protected:
  // Tables, cursors and current menus are globals shared by the tests, so each test starts from
  // all items shown, the two inner entries hidden, no menu open and zeroed cursors.
  void SetUp() override {
    gGfx.Clear();
    gCount = 15;
    for (bool& b : gSubA) b = true;
    gSubB = false;
    gSubD = false;
    stStgMenuCurrent = nullptr;
    stTruckAppsMenuCurrent = nullptr;
    for (HmiMenuCursor* c : {&gTopCursor, &gCursorA, &gCursorB, &gCursorC, &gCursorD, &gTruckCursor}) *c = {};
  }
};

TEST_F(MenuEngine, EveryCountPagesAndWrapsRowByRowInBothInstances) {
  for (const Instance* in : {&kSettings, &kTruck}) {
    for (const Case& c : kCases) {
      // The count must be in place before goMain, which builds the list of visible entries from
      // it.
      gCount = c.count;
      // The settings tree lists its sub-menus A (index 5) and B (index 6,
      // empty); B is shown in this table so that every count is reachable.
      gSubB = true;
      in->goMain();
      // Requests made by goMain are dropped, so the first row is checked against the draw alone.
      gGfx.Clear();
      in->draw();
      // The rows of a case are one continuous walk: each key acts on the state the row before left
      // behind, so rows cannot be reordered or removed singly.
      for (size_t r = 0; r < c.rows.size(); ++r) {
        const Row& row = c.rows[r];
        SCOPED_TRACE(std::string(in->name) + " count " + std::to_string(c.count) + " row " + std::to_string(r));
        // The first draw happened before the loop, so its row searches the recording from the
        // start. For a key row only calls made by that key count, which demands a new bar post on
        // every move, even within a page.
        const size_t from = row.key == '-' ? 0 : gGfx.calls.size();
        if (row.key == 'D') in->down();
        if (row.key == 'U') in->up();
        const HmiMenuCursor* cur = HmiMenuCurrentCursor(*in->engine);
        ASSERT_NE(cur, nullptr);
        EXPECT_EQ(cur->visibleCount, c.count);
        EXPECT_EQ(cur->cursor, row.cursor);
        EXPECT_EQ(cur->page, row.page);
        EXPECT_EQ(cur->first, row.first);
        EXPECT_EQ(gGfx.value[in->selection], row.highlight);
        EXPECT_EQ(gGfx.value[HMI_ANIM_scroll_bar_deck], row.barPages == 0 ? 0 : 1);
        const GfxCall* bar = LastScrollBar(from);
        if (row.barPages == 0) {
          EXPECT_EQ(bar, nullptr);
        } else {
          ASSERT_NE(bar, nullptr);
          // The recorder keeps a scroll bar's layout number in animation, the number of pages in
          // value and the current page as a string in text.
          EXPECT_EQ(bar->animation, in->code);
          EXPECT_EQ(bar->value, row.barPages);
          EXPECT_EQ(bar->text, std::to_string(row.barPage));
        }
        // Lines of the page (drawn on the first row, a wrap or a page change).
        for (int i = 0; i < 4; ++i) {
          const int index = row.first + i;
          // The recorder holds the last text of each line, so a line the key did not redraw must
          // still be right. For 3 entries the fourth line has index 3 and must be blank.
          EXPECT_EQ(gGfx.language_text[in->lines[i]],
                    index < c.count ? in->text + index : HMI_MENU_TEXT_BLANK)
              << "line " << i + 1;
        }
      }
    }
  }
}

TEST_F(MenuEngine, DrawSetsTheInstanceDecksAndTitle) {
  HmiStgMenuGoMain();
  HmiStgMenuDraw();
  // Stops the test before the indexed reads below could run past the recording.
  ASSERT_GE(gGfx.calls.size(), 3u);
  EXPECT_EQ(gGfx.calls[0].animation, HMI_ANIM_main_icons_display);
  EXPECT_EQ(gGfx.calls[0].value, 0);
  EXPECT_EQ(gGfx.calls[1].animation, HMI_ANIM_settings_deck);
  EXPECT_EQ(gGfx.calls[1].value, 4);
  EXPECT_EQ(gGfx.calls[2].animation, HMI_ANIM_settings_menu_3_icons);
  EXPECT_EQ(gGfx.calls[2].value, 5);
  EXPECT_EQ(gGfx.language_text[HMI_ANIM_settings_menu_3_title_text], HMI_MENU_TEXT_BLANK);  // no title

  gGfx.Clear();
  HmiTruckAppsMenuGoMain();
  HmiTruckAppsMenuDraw();
  // Asks whether a request was made at all; reading the value with [] would give 0 for a missing
  // one too. Truck apps must leave the settings deck and the main icons alone.
  EXPECT_EQ(gGfx.value.count(HMI_ANIM_settings_deck), 0u);
  EXPECT_EQ(gGfx.value.count(HMI_ANIM_main_icons_display), 0u);
  EXPECT_EQ(gGfx.language_text[HMI_ANIM_shared_menu_2_title_text], 700);
  uint16_t text = 0;
  EXPECT_EQ(HmiTruckAppsMenuGetCursorText(&text), 1);
  EXPECT_EQ(text, kTruckText);
  HmiTruckAppsMenuDown();
  HmiTruckAppsMenuDown();
  EXPECT_EQ(HmiTruckAppsMenuGetCursorText(&text), 1);
  EXPECT_EQ(text, kTruckText + 2);
}

TEST_F(MenuEngine, EmptySubMenuIsNotListed) {
  HmiStgMenuGoMain();
  EXPECT_EQ(gTopCursor.visibleCount, 14);
  EXPECT_EQ(stStgActiveMenu[5]->text, kStgText + 5);  // A
  // The active list is packed: with B left out, position 6 holds entry 7, and the 14 entries fill
  // positions 0 to 13 with null after them.
  EXPECT_EQ(stStgActiveMenu[6]->text, kStgText + 7);  // B skipped
  EXPECT_EQ(stStgActiveMenu[14], nullptr);
  gSubB = true;
  // A changed check has no effect on the list until the menu is refreshed.
  HmiStgMenuRefresh();
  EXPECT_EQ(gTopCursor.visibleCount, 15);
  EXPECT_EQ(stStgActiveMenu[6]->text, kStgText + 6);
  // A sub-menu whose only passing entry is an empty sub-menu is still listed.
  HmiStgMenuDown();
  HmiStgMenuDown();
  HmiStgMenuDown();
  HmiStgMenuDown();
  HmiStgMenuDown();
  HmiStgMenuEnter();
  EXPECT_EQ(stStgMenuCurrent, &kMenuA);
  // The five items and C make six. Whether a sub-menu is listed is decided by the checks of its
  // direct entries, without following them further down.
  EXPECT_EQ(gCursorA.visibleCount, 6);
  EXPECT_EQ(stStgActiveMenu[5]->text, 205);
}

TEST_F(MenuEngine, ClimbKeepsTheCursorWhenTheCountStands) {
  HmiStgMenuGoMain();
  for (int i = 0; i < 5; ++i) HmiStgMenuDown();
  EXPECT_EQ(gTopCursor.cursor, 5);
  // With 14 entries listed, the fifth Down puts the cursor on A at index 5, the second line of the
  // page that starts at 4.
  EXPECT_EQ(gTopCursor.page, 1);
  HmiStgMenuEnter();
  EXPECT_EQ(stStgMenuCurrent, &kMenuA);
  EXPECT_FALSE(HmiStgMenuIsMain());
  EXPECT_EQ(gCursorA.cursor, 0);
  // Entering draws the sub-menu by itself: title and first line are there without a call to Draw.
  EXPECT_EQ(gGfx.language_text[HMI_ANIM_settings_menu_3_title_text], 500);
  EXPECT_EQ(gGfx.language_text[HMI_ANIM_settings_menu_3_line_1_text], 200);
  // Moves A off its first entry, so that the 0 after entering it again proves a reset and not a
  // cursor that never moved.
  HmiStgMenuDown();
  HmiStgMenuGoParent();
  EXPECT_TRUE(HmiStgMenuIsMain());
  EXPECT_EQ(gTopCursor.cursor, 5);
  EXPECT_EQ(gTopCursor.page, 1);
  EXPECT_EQ(gTopCursor.first, 4);

  // Entered again from its parent, A starts on its first entry.
  HmiStgMenuEnter();
  EXPECT_EQ(gCursorA.cursor, 0);
}

TEST_F(MenuEngine, ClimbResetsTheCursorWhenTheCountChanged) {
  HmiStgMenuGoMain();
  for (int i = 0; i < 5; ++i) HmiStgMenuDown();
  HmiStgMenuEnter();
  gCount = 10;  // the top menu lost entries meanwhile
  HmiStgMenuGoParent();
  EXPECT_TRUE(HmiStgMenuIsMain());
  // Ten entries pass their checks and B is dropped, which leaves 9 where 14 were listed on
  // leaving. The saved position may not exist any more, so it starts again at 0. Nine entries take
  // three pages, hence last page 2.
  EXPECT_EQ(gTopCursor.visibleCount, 9);  // B still empty
  EXPECT_EQ(gTopCursor.cursor, 0);
  EXPECT_EQ(gTopCursor.page, 0);
  EXPECT_EQ(gTopCursor.lastPage, 2);
}

TEST_F(MenuEngine, EnteringASubMenuEmptiedMeanwhileLandsInTheNearestAncestor) {
  HmiStgMenuGoMain();
  for (int i = 0; i < 5; ++i) HmiStgMenuDown();
  HmiStgMenuEnter();  // A
  for (int i = 0; i < 5; ++i) HmiStgMenuDown();
  EXPECT_EQ(gCursorA.cursor, 5);
  EXPECT_EQ(gCursorA.page, 1);
  // With the recording empty, the title and highlight checked below can only come from the draw
  // made on landing back in A.
  gGfx.Clear();
  HmiStgMenuEnter();  // C lists only the empty D: back in A, cursor kept
  EXPECT_EQ(stStgMenuCurrent, &kMenuA);
  EXPECT_EQ(gCursorA.cursor, 5);
  EXPECT_EQ(gCursorA.page, 1);
  EXPECT_EQ(gCursorA.first, 2);
  EXPECT_EQ(gGfx.language_text[HMI_ANIM_settings_menu_3_title_text], 500);
  EXPECT_EQ(gGfx.value[HMI_ANIM_settings_menu_3_selection], 4);

  // A's items hidden: only C is left and the cursor starts again.
  for (bool& b : gSubA) b = false;
  gSubD = false;
  HmiStgMenuRefresh();
  EXPECT_EQ(stStgMenuCurrent, &kMenuA);  // C still passes through D's null check
  // The count fell from 6 to 1, so the old cursor 5 would lie outside the list.
  EXPECT_EQ(gCursorA.visibleCount, 1);
  EXPECT_EQ(gCursorA.cursor, 0);
}

// Losing the last entry of the open menu moves the user up to the parent. B disappears from the
// parent at the same time, so its count goes from 15 to 14 and its cursor is reset instead of kept
// on index 6.
TEST_F(MenuEngine, RefreshWithNothingLeftClimbs) {
  gSubB = true;
  HmiStgMenuGoMain();
  for (int i = 0; i < 6; ++i) HmiStgMenuDown();
  HmiStgMenuEnter();  // B
  EXPECT_EQ(stStgMenuCurrent, &kMenuB);
  gSubB = false;
  HmiStgMenuRefresh();
  EXPECT_TRUE(HmiStgMenuIsMain());
  EXPECT_EQ(gTopCursor.visibleCount, 14);
  EXPECT_EQ(gTopCursor.cursor, 0);
}

TEST_F(MenuEngine, EmptyMenuIgnoresKeysAndQueries) {
  // A marker value that shows whether a failed query wrote to its output; it must come back
  // unchanged.
  uint16_t text = 0xBEEF;
  EXPECT_EQ(HmiTruckAppsMenuGetCursorText(&text), 0);  // no menu yet
  EXPECT_EQ(text, 0xBEEF);
  gCount = 0;
  HmiTruckAppsMenuGoMain();
  EXPECT_EQ(gTruckCursor.visibleCount, 0);
  // An empty menu keeps last page 0, not -1.
  EXPECT_EQ(gTruckCursor.lastPage, 0);
  gGfx.Clear();
  HmiTruckAppsMenuUp();
  HmiTruckAppsMenuDown();
  HmiTruckAppsMenuEnter();
  EXPECT_FALSE(gGfx.AnyRequest());
  EXPECT_EQ(gTruckCursor.cursor, 0);
  EXPECT_EQ(HmiTruckAppsMenuGetCursorText(&text), 0);
  EXPECT_EQ(text, 0xBEEF);
  // Drawing is still allowed on an empty menu: it blanks all four lines and turns the scroll bar
  // deck off.
  HmiTruckAppsMenuDraw();
  for (uint16_t line : kTruck.lines) EXPECT_EQ(gGfx.language_text[line], HMI_MENU_TEXT_BLANK);
  EXPECT_EQ(gGfx.value[HMI_ANIM_scroll_bar_deck], 0);
  for (const HmiMenuEntry* e : stTruckAppsActiveMenu) EXPECT_EQ(e, nullptr);

  // The settings top menu with nothing visible: no key moves anything.
  HmiStgMenuGoMain();
  gGfx.Clear();
  HmiStgMenuUp();
  HmiStgMenuDown();
  HmiStgMenuEnter();
  EXPECT_FALSE(gGfx.AnyRequest());
  // There is no entry under the cursor, so callers have to expect null here.
  EXPECT_EQ(HmiStgMenuCursorEntry(), nullptr);
}

TEST_F(MenuEngine, EntryShown) {
  // A null entry is never shown, while an entry with a null check always is.
  EXPECT_EQ(HmiStgMenuEntryShown(nullptr), 0);
  const HmiMenuEntry always{1, HMI_MENU_KIND_ITEM, nullptr, nullptr};
  EXPECT_EQ(HmiStgMenuEntryShown(&always), 1);
  gCount = 3;
  // With a count of 3, indexes 0 to 2 pass, so entry 2 is the last one shown and entry 3 the first
  // one hidden.
  EXPECT_EQ(HmiTruckAppsMenuEntryShown(&stTruckAppsMenuMain.entries[2]), 1);
  EXPECT_EQ(HmiTruckAppsMenuEntryShown(&stTruckAppsMenuMain.entries[3]), 0);
}

}  // namespace
