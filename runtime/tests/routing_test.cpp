/*
 * Sends values to the named animations of a test design and checks what routing leaves behind. An
 * event finds its name's functions, which change an object's fields or a custom value; a visible
 * change recomputes the box and adds damage boxes to a global list. The tests work on the design's
 * global tables and expect its starting values when they begin. Several set hmi_extents_count to 0
 * midway, which empties the damage list so that the next check sees one event alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/nuvra_extent.h"
#include "runtime/nuvra_fixed.h"
#include "runtime/nuvra_route.h"
#include "runtime/tests/design_helpers.h"

namespace {

TEST(Routing, ExactStatesMoveTheObjectAndDamageOldAndNewBoxes) {
  HmiDobj& sq = targetOf("test_spin");
  EXPECT_EQ(boxOf(sq.box), (Ext{100, 100, 120, 120, 0}));
  EXPECT_EQ(route("test_spin", 0), 1);
  EXPECT_EQ(sq.alpha, 0);
  // The box is the same before and after the event, and the list holds it once.
  EXPECT_EQ(damage(), (std::vector<Ext>{{100, 100, 120, 120, 0}}));

  hmi_extents_count = 0;
  EXPECT_EQ(route("test_spin", 2), 1);
  // A quarter turn about (10, 10) with the table's cos 90 = 2/16384: the
  // corners land 10/16384 px outside the square, so the box rounds out by one.
  EXPECT_EQ(boxOf(sq.box), (Ext{99, 99, 121, 121, 0}));
  EXPECT_EQ(sq.alpha, 255);
  // Angles are fixed-point numbers with 14 fraction bits, as are the positions.
  EXPECT_EQ(sq.world.angle, 90 << 14);
  // The new box covers the old one, so one entry is enough for both.
  EXPECT_EQ(damage(), (std::vector<Ext>{{99, 99, 121, 121, 0}}));
  EXPECT_EQ(hmi_curValue[idOf("test_spin")], 2);
}

TEST(Routing, BetweenTwoStatesTheObjectTurnsAboutItsCentreAndFades) {
  HmiDobj& sq = targetOf("test_spin");
  // Starting from state 0 with an empty damage list, value 1 lies midway between the states at 0
  // and 2, so angle and alpha both go half the way.
  route("test_spin", 0);
  hmi_extents_count = 0;
  EXPECT_EQ(route("test_spin", 1), 1);
  // Halfway, r = 16384 / 32768 = 8192: (8192 x 255 + 8192) >> 14 = 128.
  EXPECT_EQ(sq.alpha, 128);
  EXPECT_EQ(sq.world.angle, 45 << 14);
  // A 20 px square turned 45 degrees about its centre (110, 110) reaches
  // 10 sqrt 2 = 14.14 px either way: 95.86 .. 124.14, rounded outward.
  EXPECT_EQ(boxOf(sq.box), (Ext{95, 95, 125, 125, 0}));
  EXPECT_EQ(damage(), (std::vector<Ext>{{95, 95, 125, 125, 0}}));
}

TEST(Routing, InterpolatingToOpaqueLeavesNoAlpha) {
  HmiDobj& f = targetOf("test_fade");
  route("test_fade", 0);
  EXPECT_EQ(f.alpha, 254);
  route("test_fade", 1);  // 254 + ((8192 x 1 + 8192) >> 14) = 255
  // Interpolation that reaches full opacity stores -1, no alpha at all, whereas the exact state of
  // test_spin stores 255.
  EXPECT_EQ(f.alpha, -1);
}

TEST(Routing, TheSameValueTwiceRunsTheStateOnce) {
  EXPECT_EQ(route("test_spin", 0), 1);
  hmi_extents_count = 0;
  // A return of 0 says that nothing ran, and no damage is added.
  EXPECT_EQ(route("test_spin", 0), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_EQ(route("test_spin", 2), 1);
  // The comparison is with the last value alone, so 0 runs again once 2 has come in between.
  EXPECT_EQ(route("test_spin", 0), 1);
  EXPECT_EQ(targetOf("test_spin").alpha, 0);
}

TEST(Routing, EdgeStatesCatchValuesBeyondTheEnds) {
  HmiDobj& s = targetOf("test_edge");
  EXPECT_EQ(route("test_edge", 30), 1);
  EXPECT_EQ(boxOf(s.box), (Ext{50, 200, 60, 210, 0}));
  hmi_extents_count = 0;
  EXPECT_EQ(route("test_edge", 5), 1);
  EXPECT_EQ(boxOf(s.box), (Ext{10, 200, 20, 210, 0}));
  // The two boxes lie apart, so both are listed, the old one first.
  EXPECT_EQ(damage(), (std::vector<Ext>{{50, 200, 60, 210, 0}, {10, 200, 20, 210, 0}}));
}

TEST(Routing, WithoutEdgeStatesValuesBeyondTheEndsChangeNothing) {
  HmiDobj& s = targetOf("test_plain");
  // Values 5 and 25 lie outside the states at 10 and 20, and without edge states the object keeps
  // its place.
  EXPECT_EQ(route("test_plain", 5), 0);
  EXPECT_EQ(route("test_plain", 25), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  EXPECT_EQ(boxOf(s.box), (Ext{10, 200, 20, 210, 0}));
  // Halfway from 10 to 20, but the divide is low-biased: r = 5/10 = 8191,
  // so the move is 8191 x 40 = 327640 (19.9976 px) and the box rounds out.
  EXPECT_EQ(route("test_plain", 15), 1);
  // The sum is 491480, or 29.9976 px, so the left edge rounds down to 29 and the right edge, at
  // 39.9976, rounds up to 40.
  EXPECT_EQ(targetOf("test_plain").local.tx, (10 << 14) + 327640);
  EXPECT_EQ(boxOf(s.box), (Ext{29, 200, 40, 210, 0}));
  EXPECT_EQ(damage(), (std::vector<Ext>{{10, 200, 20, 210, 0}, {29, 200, 40, 210, 0}}));
}

TEST(Routing, DeckShowsOneCardAndComparesLow18Bits) {
  const int32_t deck = targetIndex("test_deck");
  HmiDobj& d = hmi_dobjs[deck];
  EXPECT_EQ(boxOf(d.box), (Ext{300, 100, 350, 120, 0}));  // card 0: 50 x 20
  // 0x40000 has the low 18 bits of the current 0: no change.
  EXPECT_EQ(route("test_deck", 0x40000), 0);
  EXPECT_EQ(hmi_extents_count, 0);
  // From 0x40000 to 1 differs: card 1 (80 x 40) replaces card 0.
  EXPECT_EQ(route("test_deck", 1), 1);
  // The deck links just the shown card as its child, so its box follows that card's size.
  EXPECT_EQ(d.childCount, 1);
  EXPECT_EQ(boxOf(d.box), (Ext{300, 100, 380, 140, 0}));
  // Card 0's box lies inside that of card 1, so a single entry covers both.
  EXPECT_EQ(damage(), (std::vector<Ext>{{300, 100, 380, 140, 0}}));

  hmi_extents_count = 0;
  EXPECT_EQ(route("test_deck", 7), 1);  // no such card: nothing shown
  EXPECT_EQ(d.firstChild, -1);
  EXPECT_EQ(d.childCount, 0);
  // With no card left, the area of the card that went away still has to be redrawn.
  EXPECT_EQ(damage(), (std::vector<Ext>{{300, 100, 380, 140, 0}}));
}

TEST(Routing, AnObjectOnACardNotShownAddsNoDamage) {
  const int32_t b = targetIndex("test_card_b_colour");
  EXPECT_EQ(nuvraObjectHidden(b, HMI_REF_DYNAMIC), 1);
  EXPECT_EQ(route("test_card_b_colour", 1), 1);
  // The colour is stored although the object is hidden, so it is right when its card comes up.
  EXPECT_EQ(hmi_dobjs[b].foreground, 0xFF0000);  // "#0000FF" as 0x00BBGGRR
  EXPECT_EQ(hmi_extents_count, 0);
  route("test_deck", 1);
  EXPECT_EQ(nuvraObjectHidden(b, HMI_REF_DYNAMIC), 0);
}

struct CustomCase {
  const char* anim;
  int32_t send;
  int32_t expected;
  uint8_t changedFlag;
};

TEST(Routing, CustomIntegersRefuseClampOrZeroOutOfRange) {
  // Rows with the same name run in order and build on each other: 0 is refused for test_clamp
  // because -3 was clamped to 0 just before.
  const CustomCase cases[] = {
      {"test_refuse", 11, 0, 0},  {"test_refuse", 7, 7, HMI_CUST_CHANGED},
      {"test_clamp", 11, 10, HMI_CUST_CHANGED},  {"test_clamp", -3, 0, HMI_CUST_CHANGED},
      {"test_clamp", 0, 0, 0},  // equal to the stored value: refused
      {"test_zero", 11, 0, HMI_CUST_CHANGED},    {"test_zero", 0x40005, 5, HMI_CUST_CHANGED},  // low 18 bits
      {"test_same", 3, 3, 0},     {"test_same_ok", 3, 3, HMI_CUST_CHANGED},
      {"test_same", 0x3FFFF, -1, HMI_CUST_CHANGED},  // bit 17 is the sign
  };
  for (const CustomCase& c : cases) {
    // The function's argument is the index of its record in hmi_custI. The changed flag is cleared
    // first, so a flag left by an earlier row can't pass for this row's result.
    HmiCustI& rec = hmi_custI[funcOf(c.anim).argument];
    rec.flags = static_cast<uint8_t>(rec.flags & ~HMI_CUST_CHANGED);
    route(c.anim, c.send);
    EXPECT_EQ(rec.value, c.expected) << c.anim << " " << c.send;
    EXPECT_EQ(rec.flags & HMI_CUST_CHANGED, c.changedFlag) << c.anim << " " << c.send;
  }
  // A group does not react to custom values: no damage, no change.
  EXPECT_EQ(hmi_extents_count, 0);
}

TEST(Routing, CustomStringsCollectCharactersUntilZero) {
  HmiCustS& s = hmi_custS[funcOf("test_string").argument];
  EXPECT_STREQ(s.string, "xy");
  // The capacity is 0 while the string is still the design's own text.
  EXPECT_EQ(s.capacity, 0);
  for (char ch : std::string("123")) route("test_string", ch);
  // The design's text was complete, so "1" started a new string.
  EXPECT_STREQ(s.string, "123");
  EXPECT_EQ(s.flags & HMI_CUSTS_COMPLETE, 0);
  // A zero closes the string: it stays readable, and the next character starts a new one, as "4"
  // does below.
  route("test_string", 0);
  EXPECT_EQ(s.flags & HMI_CUSTS_COMPLETE, HMI_CUSTS_COMPLETE);
  for (char ch : std::string("123")) route("test_string", ch);
  route("test_string", 0);
  EXPECT_STREQ(s.string, "123");
  route("test_string", '4');
  EXPECT_STREQ(s.string, "4");
  route("test_string", 0);
  for (char ch : std::string("ac")) route("test_string", ch);
  EXPECT_STREQ(s.string, "ac");
  // A cursor of 0 or more is the index to insert at; -1 appends.
  s.cursor = 1;  // insert before "c"; the cursor stays
  route("test_string", 'b');
  EXPECT_STREQ(s.string, "abc");
  EXPECT_EQ(s.cursor, 1);
  s.cursor = -1;
  // Growing well past the first buffers keeps every character.
  std::string longText(100, 'z');
  for (char ch : longText) route("test_string", ch);
  EXPECT_EQ(std::string(s.string), "abc" + longText);
  // 3 + 100 characters and the closing zero need 104 bytes.
  EXPECT_GE(s.capacity, 104);
}

void* noMemory(uint32_t) { return nullptr; }

TEST(Routing, AStringThatCannotGrowStaysAsItWas) {
  HmiCustS& s = hmi_custS[funcOf("test_string").argument];
  // Routing gets its memory through this global pointer, so replacing it makes the growth fail.
  nuvraAllocate = noMemory;
  route("test_string", 'q');
  EXPECT_STREQ(s.string, "xy");
  // The complete flag must survive as well: without it the next character would be added to "xy"
  // instead of starting a new string.
  EXPECT_EQ(s.flags & HMI_CUSTS_COMPLETE, HMI_CUSTS_COMPLETE);
}

TEST(Routing, APairedClipScrollsOnlyWhenBothOffsetsHaveCome) {
  const int32_t clip = targetIndex("test_clip_x");
  HmiDobj& k = hmi_dobjs[clip];
  const int32_t content = childOf(clip);
  EXPECT_EQ(boxOf(k.box), (Ext{200, 50, 229, 64, 0}));
  EXPECT_EQ(boxOf(hmi_dobjs[content].box), (Ext{200, 50, 240, 70, 0}));

  // The x offset alone is stored and flagged as changed, but the clip waits for its partner, so
  // the route returns 0.
  EXPECT_EQ(route("test_clip_x", 5), 0);
  EXPECT_EQ(hmi_clips[k.index].xOffset, 0);
  EXPECT_EQ(hmi_extents_count, 0);
  HmiCustI& x = hmi_custI[funcOf("test_clip_x").argument];
  EXPECT_EQ(x.flags & HMI_CUST_CHANGED, HMI_CUST_CHANGED);

  // The second offset applies both at once and clears both flags, which makes the pair ready for
  // the next two values.
  EXPECT_EQ(route("test_clip_y", 3), 1);
  EXPECT_EQ(hmi_clips[k.index].xOffset, 5);
  EXPECT_EQ(hmi_clips[k.index].yOffset, 3);
  EXPECT_EQ(x.flags & HMI_CUST_CHANGED, 0);
  EXPECT_EQ(hmi_custI[funcOf("test_clip_y").argument].flags & HMI_CUST_CHANGED, 0);
  // The content moves by the offset; the window stays where it was.
  EXPECT_EQ(boxOf(hmi_dobjs[content].box), (Ext{195, 47, 235, 67, 0}));
  EXPECT_EQ(boxOf(k.box), (Ext{200, 50, 229, 64, 0}));
  // The content now spans 195 to 235, yet the damage is the window's box, since nothing shows
  // outside it.
  EXPECT_EQ(damage(), (std::vector<Ext>{{200, 50, 229, 64, 0}}));

  // Back to (0, 0) in two steps: the content returns exactly.
  route("test_clip_x", 0);
  route("test_clip_y", 0);
  EXPECT_EQ(boxOf(hmi_dobjs[content].box), (Ext{200, 50, 240, 70, 0}));
}

TEST(Routing, DamageCarriesTheLayerOfTheOutermostAncestorWithOne) {
  const int32_t badge = targetIndex("test_badge");
  // -1 means the object has no layer of its own, so the lookup climbs to its ancestors and finds
  // 2.
  EXPECT_EQ(hmi_dobjs[badge].layer, -1);
  EXPECT_EQ(nuvraObjectLayer(badge, HMI_REF_DYNAMIC), 2);
  EXPECT_EQ(route("test_badge", 1), 1);
  EXPECT_EQ(hmi_dobjs[badge].foreground, 0x00FF00);
  // A 4 px brush grows the 10 px square by 2 on every side.
  EXPECT_EQ(damage(), (std::vector<Ext>{{398, 8, 412, 22, 2}}));
  // Without an object to start from, the layer is 0.
  EXPECT_EQ(nuvraObjectLayer(-1, HMI_REF_DYNAMIC), 0);
  EXPECT_EQ(nuvraObjectLayer(0, HMI_REF_STATIC), 0);
}

TEST(Routing, AComponentIsPlacedWhereItIsUsed) {
  HmiDobj& frame = targetOf("test_tag");
  EXPECT_EQ(boxOf(frame.box), (Ext{0, 150, 30, 160, 0}));
  EXPECT_EQ(route("test_tag", 0), 1);  // hidden: only the old box is damage
  EXPECT_EQ(frame.visible, 0);
  EXPECT_EQ(damage(), (std::vector<Ext>{{0, 150, 30, 160, 0}}));
  hmi_extents_count = 0;
  EXPECT_EQ(route("test_tag", 1), 1);
  // When the object reappears at the same place, the box it now covers is the damage.
  EXPECT_EQ(damage(), (std::vector<Ext>{{0, 150, 30, 160, 0}}));
}

TEST(Routing, NamesAreFoundByHalvingInByteOrder) {
  // A halving search needs strictly rising names; the strict comparison also rules out duplicates,
  // which would make the id of a name ambiguous.
  for (int32_t i = 0; i + 1 < hmi_funcIndex_count; ++i) {
    EXPECT_LT(std::strcmp(hmi_funcIndex[i].name, hmi_funcIndex[i + 1].name), 0);
  }
  for (int32_t i = 0; i < hmi_funcIndex_count; ++i) {
    // An id is the position in the sorted table, and the plain and cached lookups must agree on
    // it.
    EXPECT_EQ(nuvraNameToId(hmi_funcIndex[i].name), i);
    EXPECT_EQ(nuvraNameToIdCached(hmi_funcIndex[i].name), i);
    EXPECT_STREQ(nuvraIdToName(i), hmi_funcIndex[i].name);
  }
  // One letter away from test_spin: a search that stops beside a near match must still refuse it.
  EXPECT_EQ(nuvraNameToId("test_spim"), -1);
  EXPECT_EQ(nuvraNameToId(""), -1);
  EXPECT_EQ(nuvraNameToId("zzz"), -1);
  EXPECT_EQ(nuvraNameToIdCached("nuvraInitDesign"), -1);
  EXPECT_EQ(nuvraIdToName(hmi_funcIndex_count), nullptr);
  EXPECT_EQ(nuvraIdToName(-1), nullptr);
  EXPECT_EQ(nuvraCurrentValue("no_such_name"), 0);
  EXPECT_STREQ(nuvraTextValue("test_string"), "xy");
  // A name without a string gives an empty text, not a null pointer.
  EXPECT_STREQ(nuvraTextValue("test_spin"), "");
}

TEST(Routing, ANameWithoutFunctionsOrAnUnknownIdRoutesNothing) {
  EXPECT_EQ(hmi_funcIndex[idOf("test_empty")].count, 0);
  EXPECT_EQ(route("test_empty", 5), 0);
  // The value is recorded even when there is no function to run.
  EXPECT_EQ(hmi_curValue[idOf("test_empty")], 5);
  // The count itself is the first id past the table, and -1 the last one before it.
  EXPECT_EQ(nuvraRouteEventId(hmi_funcIndex_count, 1), 0);
  EXPECT_EQ(nuvraRouteEventId(-1, 1), 0);
  EXPECT_EQ(nuvraRouteEvent("no_such_name", 1), 0);
  EXPECT_EQ(hmi_extents_count, 0);
}

// The hooks are plain function pointers and carry no data of their own, so what they receive is
// kept in globals.
int32_t g_reportedId = 0, g_reportedValue = 0;
std::string g_reportedName;
void recordId(int32_t id, int32_t value) {
  g_reportedId = id;
  g_reportedValue = value;
}
void recordName(const char* name, int32_t value) {
  g_reportedName = name;
  g_reportedValue = value;
}

TEST(Routing, ReportHooksSeeEveryEventFirst) {
  NuvraReportFuncIdPtr = recordId;
  // 9999 routes nothing and returns 0, yet the hook has seen it: the report comes before the id is
  // looked up.
  EXPECT_EQ(nuvraRouteEventId(9999, 42), 0);
  EXPECT_EQ(g_reportedId, 9999);
  EXPECT_EQ(g_reportedValue, 42);
  NuvraReportFuncPtr = recordName;
  nuvraRouteEvent("unknown_name", 7);
  EXPECT_EQ(g_reportedName, "unknown_name");
  EXPECT_EQ(g_reportedValue, 7);
}

TEST(Routing, RouteStringSendsEveryByteThenZero) {
  EXPECT_EQ(nuvraRouteString("test_string", "ab"), 1);
  HmiCustS& s = hmi_custS[funcOf("test_string").argument];
  EXPECT_STREQ(s.string, "ab");
  EXPECT_EQ(s.flags & HMI_CUSTS_COMPLETE, HMI_CUSTS_COMPLETE);
  // The closing zero was the last value sent, so the current value of a string name is 0 after a
  // whole text.
  EXPECT_EQ(hmi_curValue[idOf("test_string")], 0);
}

TEST(Routing, FinderLooksUpAnObjectsCustomValuesByCode) {
  const int32_t clip = targetIndex("test_clip_x");
  // nuvraFindCustI gives the index of the record, nuvraFindCustIId the id of the name bound to it.
  // Code 16 has a record but no name, so the first succeeds and the second gives -1.
  EXPECT_EQ(nuvraFindCustI(clip, 2), funcOf("test_clip_x").argument);
  EXPECT_EQ(nuvraFindCustIId(clip, 4), idOf("test_clip_y"));
  EXPECT_EQ(nuvraFindCustIId(clip, 16), -1);  // bound to no name
  EXPECT_GE(nuvraFindCustI(clip, 16), 0);
  // Integers and strings are looked up apart: code 2 is an integer on the clip and a string on the
  // readout below.
  EXPECT_EQ(nuvraFindCustS(clip, 2), -1);
  const int32_t readout = targetIndex("test_text");
  EXPECT_EQ(nuvraFindCustSId(readout, 2), idOf("test_text"));
}

}  // namespace
