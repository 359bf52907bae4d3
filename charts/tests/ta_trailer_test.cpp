// The trailer table, its list rows and the truck apps value helpers, over the
// real accessors, senders and language tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/hmi_ta_trailer.h"
#include "charts/tests/truck_rig.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"

namespace {

using Strings = std::vector<std::string>;

// The rig's fields, the trailer table and the recorder are shared globals, so SetUp resets them
// before a test starts. Tests that loop over cases with different stored names call RigReset again
// inside the loop, because a name left from the previous case would change the count.
class TrailerHelpers : public testing::Test {
 protected:
  void SetUp() override { RigReset(); }
};

// The buffer is one byte longer than the name field, so that a text filling the whole field still
// gets its terminator.
std::string Row(uint8_t row) {
  char text[HMI_TA_NAME_FIELD + 1];
  HmiTaRowText(row, text);
  return text;
}

// Reads the table from the first row to the last, so a comparison also catches text left behind
// the last row in use.
Strings Rows() {
  Strings out;
  for (uint8_t r = 0; r < HMI_TA_TABLE_ROWS; ++r) out.push_back(Row(r));
  return out;
}

// Sets the received names, not the table. The table follows when HmiTaRebuildTrailerTable or a
// list builder reads them.
void StoreTrailers(std::initializer_list<int> numbers) {
  for (int k : numbers) SetTrailerName(k, "Trailer " + std::to_string(k));
}

// Checks both list builders against the same stored names. Each writes its own rows directly
// behind the number of stored names, so that count decides where they land.
TEST_F(TrailerHelpers, RebuildCountsStoredNamesAndTheListBuildersWriteBehindThem) {
  const std::string d = "Default Trailer", none = "< no active trailer >", add = "< New Trailer >";
  const std::string t1 = "Trailer 1", t3 = "Trailer 3";
  struct Case {
    std::vector<int> stored;
    uint8_t count;
    // The whole table after HmiTaBuildSelectList: names, default trailer, no active trailer, new
    // trailer. With nine names the three extra rows just fit into twelve; with ten names the last
    // one finds no row and the count stays 12.
    Strings select_rows;
    uint8_t select_count;
    Strings reset_rows;  // rebuild, then the default row appended
    uint8_t reset_count;
  } cases[] = {
      {{}, 0, {d, none, add, "", "", "", "", "", "", "", "", ""}, 3, {d, "", "", "", "", "", "", "", "", "", "", ""}, 1},
      // Counted, not located: the default row lands on trailer 3's name.
      {{1, 3}, 2, {t1, "", d, none, add, "", "", "", "", "", "", ""}, 5, {t1, "", d, "", "", "", "", "", "", "", "", ""}, 3},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9},
       9,
       {"Trailer 1", "Trailer 2", "Trailer 3", "Trailer 4", "Trailer 5", "Trailer 6", "Trailer 7", "Trailer 8",
        "Trailer 9", d, none, add},
       12,
       {"Trailer 1", "Trailer 2", "Trailer 3", "Trailer 4", "Trailer 5", "Trailer 6", "Trailer 7", "Trailer 8",
        "Trailer 9", d, "", ""},
       10},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       10,
       {"Trailer 1", "Trailer 2", "Trailer 3", "Trailer 4", "Trailer 5", "Trailer 6", "Trailer 7", "Trailer 8",
        "Trailer 9", "Trailer 10", d, none},
       12,
       {"Trailer 1", "Trailer 2", "Trailer 3", "Trailer 4", "Trailer 5", "Trailer 6", "Trailer 7", "Trailer 8",
        "Trailer 9", "Trailer 10", d, ""},
       11},
  };
  for (const Case& c : cases) {
    RigReset();
    for (int k : c.stored) SetTrailerName(k, "Trailer " + std::to_string(k));
    // Trailer k gets the distance 100 * k, so a distance that moved to another row is noticed.
    for (int k = 1; k <= 10; ++k) SetField("Trailer" + std::to_string(k) + "Distance", 100u * k);
    SetField("DefaultTrailerDistance", 4242);
    HmiTaRebuildTrailerTable();
    EXPECT_EQ(HmiTaGetStoredTrailerCount(), c.count) << c.stored.size();
    // Distances stay with their slot whether or not the slot has a name. Row 10 carries the
    // default trailer's distance and row 11 has none, so it reads 0.
    for (uint8_t r = 0; r < 10; ++r) EXPECT_EQ(trailer_table[r].distance, 100u * (r + 1));
    EXPECT_EQ(trailer_table[10].distance, 4242u);
    EXPECT_EQ(trailer_table[11].distance, 0u);
    // The default row is checked before the select list is built, because the select list writes
    // further rows that would spoil this comparison.
    EXPECT_EQ(HmiTaAppendDefaultTrailerRow(), c.reset_count);
    EXPECT_EQ(Rows(), c.reset_rows) << c.stored.size();
    // Runs over a table that already holds an appended default row. That row must not be counted
    // as a trailer: with names 1 and 3 the result is 2 + 3 = 5.
    EXPECT_EQ(HmiTaBuildSelectList(), c.select_count);
    EXPECT_EQ(Rows(), c.select_rows) << c.stored.size();
  }
}

TEST_F(TrailerHelpers, AFullFieldListTextReadsBackWholeAndLeavesTheDistance) {
  HmiLngSetLanguage(HMI_LNG_FRENCH);
  StoreTrailers({1, 2, 3, 4, 5, 6, 7, 8, 9});
  SetField("DefaultTrailerDistance", 777);
  // No rebuild is called first, so the builder has to fetch the nine names itself.
  EXPECT_EQ(HmiTaBuildSelectList(), 12);
  // Row 10 holds the default trailer's distance and now the 24-character text.
  EXPECT_EQ(Row(9), "Remorque par d\xE9" "faut");
  EXPECT_EQ(Row(10), "< aucune remorque act. >");
  // Reads the field by its length and not as a C string, since the 24 characters leave no room for
  // a terminator inside it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(trailer_table[10].name), HMI_TA_NAME_FIELD),
            "< aucune remorque act. >");
  // A text written past the end of the name field could spill into the distance of the same entry.
  EXPECT_EQ(trailer_table[10].distance, 777u);
  EXPECT_EQ(Row(11), "< Nouvelle remorque >");
  EXPECT_EQ(trailer_table[11].distance, 0u);
}

// A name goes out as a fixed block of 15 bytes: shorter names are filled up with zeros, and a name
// of 15 characters is sent without a terminator.
TEST_F(TrailerHelpers, NamesGoOutFifteenBytesOnTheirOwnRowOnly) {
  SetTrailerName(1, "Boat");
  SetTrailerName(10, "ABCDEFGHIJKLMNO");
  HmiTaRebuildTrailerTable();
  fake_mm_calls.clear();
  // Rows 0 to 9 are trailers 1 to 10. Row 10, the default trailer's, and row 255 have no name to
  // send and must be ignored.
  HmiTaSendTrailerName(0);
  HmiTaSendTrailerName(9);
  HmiTaSendTrailerName(10);
  HmiTaSendTrailerName(255);
  const std::vector<uint8_t> boat = {'B', 'o', 'a', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(SentBytes(kRowTrailerName1), (std::vector<std::vector<uint8_t>>{boat}));
  const std::string full = "ABCDEFGHIJKLMNO";
  EXPECT_EQ(SentBytes(kRowTrailerName1 + 9),
            (std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(full.begin(), full.end())}));
  // SentBytes takes the sends it returns out of the record, so anything still here would come from
  // row 10 or 255.
  EXPECT_TRUE(fake_mm_calls.empty());

  // A request changes the local number at once and sends it. The received number replaces it at
  // the next HmiTaReadConnectedTrailer, so a new choice is not overwritten merely because the
  // field differs.
  HmiTaRequestConnectedTrailer(11);
  EXPECT_EQ(u8CurrentConnectedTrailer, 11);
  EXPECT_EQ(Sent(kRowConnectedTrailer), std::vector<int>{11});
  SetField("CurrentConnectedTrailer", 3);
  EXPECT_EQ(u8CurrentConnectedTrailer, 11);  // until the next read
  EXPECT_EQ(HmiTaReadConnectedTrailer(), 3);
  EXPECT_EQ(u8CurrentConnectedTrailer, 3);
}

// Mode 0 steps a cell position and stops at 0 and 14; the other modes tried here step a character
// index and wrap between 0 and 103. Values out of range are pulled back: 20 going up gives 14 as a
// position, while 200 as a character gives 0 going up and 103 going down. A nonzero `up` of any
// size counts as up, as with 7.
TEST_F(TrailerHelpers, StepIndexClampsPositionsAndWrapsCharacters) {
  const struct {
    uint8_t mode, up, value, result;
  } cases[] = {
      {0, 1, 3, 4},    {0, 1, 14, 14}, {0, 1, 20, 14}, {0, 0, 0, 0},   {0, 0, 14, 13},  {0, 7, 13, 14},
      {1, 1, 5, 6},    {1, 1, 103, 0}, {1, 0, 0, 103}, {1, 0, 1, 0},   {9, 1, 102, 103}, {2, 0, 66, 65},
      {1, 1, 200, 0},  {1, 0, 200, 103},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HmiTaStepIndex(c.mode, c.up, c.value), c.result) << int(c.mode) << " " << int(c.up) << " " << int(c.value);
  }
  // Fixes the places in the character map that the expected indices in the next tests rest on.
  // Index 103 is the last entry, so stepping up from it leads back to 'A'.
  EXPECT_EQ(u8TaAvailCharMap[0], 'A');
  EXPECT_EQ(u8TaAvailCharMap[26], 'a');
  EXPECT_EQ(u8TaAvailCharMap[52], '0');
  EXPECT_EQ(u8TaAvailCharMap[65], ' ');
  EXPECT_EQ(u8TaAvailCharMap[66], 0xC0);
  EXPECT_EQ(u8TaAvailCharMap[89], 0xE9);
  EXPECT_EQ(u8TaAvailCharMap[103], 0xFF);
}

TEST_F(TrailerHelpers, CharacterIndexOfEachCellStartsUnknownCellsAtSmallA) {
  // Five of these seven bytes are in the character map; 0x01 and 0x80 are not.
  SetTrailerName(2, std::string("A\xFF\x01z\xE9\x80-", 7));
  HmiTaRebuildTrailerTable();
  // 'A' is 0, 0xFF is 103, 'z' is 26 + 25 = 51, 0xE9 is 89 and '-' is 64. The two unknown bytes
  // and the empty cells behind the name give 26, the index of 'a'.
  const uint8_t expected[15] = {0, 103, 26, 51, 89, 26, 64, 26, 26, 26, 26, 26, 26, 26, 26};
  for (uint8_t p = 0; p < 15; ++p) EXPECT_EQ(HmiTaGetCharMapIndex(1, p), expected[p]) << int(p);
  // Position 15 and row 10 lie just outside the editable cells and give the same fallback instead
  // of reading past them.
  EXPECT_EQ(HmiTaGetCharMapIndex(1, 15), 26);
  EXPECT_EQ(HmiTaGetCharMapIndex(10, 0), 26);
  // Positions count from 0, so seven characters end at 6. An empty name gives 0 too, which means
  // the result alone doesn't tell whether a name is stored.
  EXPECT_EQ(HmiTaGetLastNameCharPos(1), 6);
  EXPECT_EQ(HmiTaGetLastNameCharPos(0), 0);
}

TEST_F(TrailerHelpers, TheEditedCellShowsItsNeighboursInTheMapWithWrap) {
  const struct {
    uint8_t index;
    std::string cell, above, below;
  } cases[] = {
      {0, "A", "\xFF", "B"},
      {103, "\xFF", "\xFC", "A"},
      {26, "a", "Z", "b"},
      {65, " ", "-", "\xC0"},
  };
  for (const auto& c : cases) {
    RigReset();
    // Writes the character into row 4 and draws it with the previous and next map entries above
    // and below. Position 2 goes to the display as 3, because the display counts cells from 1.
    // Index 0 shows 0xFF above it and index 103 shows 'A' below it.
    HmiTaSetNameChar(4, 2, c.index);
    // The cast is needed because plain char may be signed: 0xFF would then compare as -1 with the
    // unsigned table byte.
    EXPECT_EQ(trailer_table[4].name[2], static_cast<uint8_t>(c.cell[0]));
    EXPECT_EQ(ValueOf(HMI_ANIM_trailer_name_position), 3);
    EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_3_text), c.cell);
    EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_up_text), c.above) << int(c.index);
    EXPECT_EQ(TextOf(HMI_ANIM_trailer_name_character_down_text), c.below) << int(c.index);
    EXPECT_EQ(gGfx.marks, 0);
  }
  // Clears the last case's cell and requests, so that the checks below see what the three refused
  // calls did.
  RigReset();
  // Position 15, row 10 and index 104 are each the first value beyond their range. Such a call
  // must neither draw nor touch the table.
  HmiTaSetNameChar(4, 15, 0);
  HmiTaSetNameChar(10, 0, 0);
  HmiTaSetNameChar(4, 0, 104);
  EXPECT_FALSE(gGfx.AnyRequest());
  for (const TaTrailerEntry& e : trailer_table) {
    for (uint8_t b : e.name) EXPECT_EQ(b, 0);
  }
}

TEST_F(TrailerHelpers, EmptyCellsShowAnUnderscore) {
  SetTrailerName(3, "Ox");
  HmiTaRebuildTrailerTable();
  HmiTaShowName(2);
  static constexpr uint16_t kCells[15] = {
      HMI_ANIM_trailer_name_character_1_text,  HMI_ANIM_trailer_name_character_2_text,
      HMI_ANIM_trailer_name_character_3_text,  HMI_ANIM_trailer_name_character_4_text,
      HMI_ANIM_trailer_name_character_5_text,  HMI_ANIM_trailer_name_character_6_text,
      HMI_ANIM_trailer_name_character_7_text,  HMI_ANIM_trailer_name_character_8_text,
      HMI_ANIM_trailer_name_character_9_text,  HMI_ANIM_trailer_name_character_10_text,
      HMI_ANIM_trailer_name_character_11_text, HMI_ANIM_trailer_name_character_12_text,
      HMI_ANIM_trailer_name_character_13_text, HMI_ANIM_trailer_name_character_14_text,
      HMI_ANIM_trailer_name_character_15_text};
  // Cells without a character get an underscore, so the full width of the name stays visible.
  for (uint8_t i = 0; i < 15; ++i) EXPECT_EQ(TextOf(kCells[i]), i == 0 ? "O" : i == 1 ? "x" : "_") << int(i);
}

// The function remembers what it drew last and sends a text when the status or the shown value
// changes. The steps build on each other, so their order matters.
TEST_F(TrailerHelpers, DistanceTextFollowsStatusAndValueAndSendsNothingUnchanged) {
  SetField("Trailer2Distance", 1234);
  SetField("DefaultTrailerDistance", 99);
  const uint16_t page = HMI_ANIM_truck_apps_trailer_miles_value_text;
  const uint16_t reset = HMI_ANIM_trailer_reset_value_text;
  const struct {
    uint32_t status, distance;
    uint8_t number, on_reset;
    // The two targets share one memory of the last drawn value: after 1235 went to the page, the
    // same distance for the reset screen sends nothing. Number 0 sends nothing either.
    uint16_t target;
    const char* sent;  // null: nothing
  } steps[] = {
      {0, 1234, 2, 0, page, "  1234\n"}, {0, 1234, 2, 0, page, nullptr},   {1, 1234, 2, 0, page, "------"},
      {1, 1234, 2, 0, page, nullptr},    {2, 1234, 2, 0, page, "ERROR"},    {2, 1234, 2, 0, page, nullptr},
      // Back to a valid status: the same distance is drawn again.
      {0, 1234, 2, 0, page, "  1234\n"}, {0, 1235, 2, 0, page, "  1235\n"}, {0, 1235, 2, 1, reset, nullptr},
      {0, 1235, 11, 1, reset, "    99\n"}, {0, 1235, 0, 0, page, nullptr},   {0, 999999, 2, 0, page, "999999\n"},
  };
  int n = 0;
  for (const auto& s : steps) {
    SetField("TrailerDistanceStatus", s.status);
    SetField("Trailer2Distance", s.distance);
    gGfx.Clear();
    HmiTaShowTrailerDistance(s.number, s.on_reset);
    if (s.sent == nullptr) {
      EXPECT_FALSE(gGfx.AnyRequest()) << "step " << n;
      EXPECT_EQ(gGfx.marks, 0) << "step " << n;
    } else {
      // Must be an ASSERT, because the next lines index the first call.
      ASSERT_EQ(gGfx.calls.size(), 2u) << "step " << n;
      EXPECT_EQ(gGfx.calls[0].animation, s.target) << "step " << n;
      EXPECT_EQ(gGfx.calls[0].text, s.sent) << "step " << n;
      EXPECT_EQ(gGfx.marks, 1) << "step " << n;
    }
    ++n;
  }
}

// Draws both screens for the same trailer and status. The units change the label and the unit text
// but not the number: 5120 stays 5120 in miles and km.
TEST_F(TrailerHelpers, InformationPageAndResetScreenInMilesAndKm) {
  SetTrailerName(4, "Horse Box");
  SetField("Trailer4Distance", 5120);
  SetField("DefaultTrailerDistance", 77);
  const struct {
    uint32_t units, status;
    uint8_t number;
    int label;
    const char* name;  // null: text 47
    const char* value;
    const char* unit;
  } cases[] = {
      {0, 0, 4, 41, "Horse Box", "  5120\n", "miles"}, {1, 0, 4, 42, "Horse Box", "  5120\n", "km"},
      {0, 1, 4, 41, "Horse Box", "------", "miles"},   {1, 1, 11, 42, nullptr, "------", "km"},
      {0, 2, 11, 41, nullptr, "ERROR", "miles"},       {1, 2, 4, 42, "Horse Box", "ERROR", "km"},
      {1, 0, 11, 42, nullptr, "    77\n", "km"},
  };
  for (const auto& c : cases) {
    SetField("UnitSetting", c.units);
    SetField("TrailerDistanceStatus", c.status);
    // The information page takes its trailer from this global, while the reset screen gets the
    // number as an argument.
    u8CurrentConnectedTrailer = c.number;
    gGfx.Clear();
    HmiTaShowTrailerInfo();
    EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_trailer_connected_deck), 1);
    EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_text), 40);
    EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_miles_text), c.label);
    // The default trailer has no received name, so its name is a language text and has to be
    // looked up as a number instead of a string.
    if (c.name == nullptr) {
      EXPECT_EQ(LanguageTextOf(HMI_ANIM_truck_apps_trailer_type_text), 47);
    } else {
      EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_type_text), c.name);
    }
    EXPECT_EQ(TextOf(HMI_ANIM_truck_apps_trailer_miles_value_text), c.value);
    // The page also records the status it has drawn, the state a later distance update compares
    // with.
    EXPECT_EQ(tempTrailerDistanceStatus, c.status);
    EXPECT_EQ(gGfx.marks, 0);  // its callers mark

    gGfx.Clear();
    HmiTaShowResetScreen(c.number);
    EXPECT_EQ(ValueOf(HMI_ANIM_truck_apps_deck), 6);
    EXPECT_EQ(ValueOf(HMI_ANIM_trailer_reset_deck), 0);
    EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_reset_title_text), 721);
    if (c.name == nullptr) {
      EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_reset_name_text), 47);
    } else {
      EXPECT_EQ(TextOf(HMI_ANIM_trailer_reset_name_text), c.name);
    }
    EXPECT_EQ(TextOf(HMI_ANIM_trailer_reset_value_text), c.value);
    EXPECT_EQ(TextOf(HMI_ANIM_trailer_reset_units_text), c.unit);
    EXPECT_EQ(LanguageTextOf(HMI_ANIM_trailer_reset_hold_text), 60);
    EXPECT_EQ(gGfx.marks, 1);
  }
  // Number 0 stands for no trailer and 12 is past the default trailer's 11, so neither screen has
  // anything to draw.
  u8CurrentConnectedTrailer = 0;
  gGfx.Clear();
  HmiTaShowTrailerInfo();
  HmiTaShowResetScreen(0);
  HmiTaShowResetScreen(12);
  EXPECT_FALSE(gGfx.AnyRequest());
}

// Angles are limited to -45..45 before the text and needle are derived. The roll and pitch needles
// add 60, the steering needle adds 45: roll -50 becomes -45, text "45", needle 15. Zero is written
// "00" but 7 stays "7". The limit also covers -128, whose magnitude doesn't fit into int8_t.
TEST_F(TrailerHelpers, AnglesShowMagnitudeAndNeedleInErrorTextNeedleOrder) {
  const struct {
    char which;  // r roll, p pitch, s steering
    int8_t angle;
    const char* text;
    uint16_t needle;
  } cases[] = {
      {'r', -50, "45", 15}, {'r', 0, "00", 60},  {'r', 12, "12", 72},  {'p', 45, "45", 105}, {'p', -7, "7", 53},
      {'s', 30, "30", 75},  {'s', -45, "45", 0}, {'s', 0, "00", 45},   {'s', 127, "45", 90}, {'p', -128, "45", 15},
  };
  for (const auto& c : cases) {
    gGfx.Clear();
    // Number and text requests are brought into one list of strings, so a single comparison covers
    // values and order.
    std::vector<std::pair<uint16_t, std::string>> expected;
    if (c.which == 'r') {
      HmiTaShowRollAngle(c.angle);
      expected = {{HMI_ANIM_truck_apps_roll_error_display, "1"},
                  {HMI_ANIM_truck_apps_roll_text, c.text},
                  {HMI_ANIM_truck_apps_roll, std::to_string(c.needle)}};
    } else if (c.which == 'p') {
      HmiTaShowPitchAngle(c.angle);
      expected = {{HMI_ANIM_truck_apps_pitch_error_display, "1"},
                  {HMI_ANIM_truck_apps_pitch_text, c.text},
                  {HMI_ANIM_truck_apps_pitch, std::to_string(c.needle)}};
    } else {
      HmiTaShowSteeringAngle(c.angle);
      expected = {{HMI_ANIM_truck_apps_steering_text, c.text},
                  {HMI_ANIM_truck_apps_steering_2_text, c.text},
                  {HMI_ANIM_truck_apps_steering, std::to_string(c.needle)}};
    }
    std::vector<std::pair<uint16_t, std::string>> got;
    for (const GfxCall& call : gGfx.calls) {
      got.emplace_back(call.animation, call.kind == GfxCall::kValue ? std::to_string(call.value) : call.text);
    }
    EXPECT_EQ(got, expected) << c.which << int(c.angle);
    EXPECT_EQ(gGfx.marks, 0);
  }
}

TEST_F(TrailerHelpers, ModeWordsAndNothingForOtherValues) {
  const struct {
    void (*show)(uint8_t);
    uint16_t animation;
    // The index is the mode value. A mode added in the code needs its text here, or the one-past
    // check fails.
    std::vector<int> texts;  // by value; one more value sends nothing
  } words[] = {
      {HmiTaShowHillDescentMode, HMI_ANIM_truck_apps_hdc_mode_text, {178, 57, 186, 56, 52, 94}},
      {HmiTaShowSportMode, HMI_ANIM_truck_apps_sport_mode_text, {54, 372, 94, 53, 55}},
      {HmiTaShowOffRoadMode, HMI_ANIM_truck_apps_off_road_mode_text, {178, 176}},
  };
  for (const auto& w : words) {
    for (size_t v = 0; v <= w.texts.size(); ++v) {
      gGfx.Clear();
      w.show(static_cast<uint8_t>(v));
      // The first value past the words and the largest uint8_t must leave the display as it is.
      if (v == w.texts.size()) {
        EXPECT_FALSE(gGfx.AnyRequest()) << GfxName(w.animation) << " " << v;
        w.show(255);
        EXPECT_FALSE(gGfx.AnyRequest());
      } else {
        ASSERT_EQ(gGfx.calls.size(), 1u);
        EXPECT_EQ(gGfx.calls[0].kind, GfxCall::kLanguageText);
        EXPECT_EQ(gGfx.calls[0].animation, w.animation);
        EXPECT_EQ(gGfx.calls[0].value, w.texts[v]) << GfxName(w.animation) << " " << v;
      }
    }
  }
}

// Mode 1 cycles through frames 1 to 3. Modes 2 and 3 share a counter over 4 to 6, so changing
// between them continues the movement: mode 2 stops at 5, mode 3 goes on with 6 and then 4, and
// mode 2 follows with 5.
TEST_F(TrailerHelpers, EnergyFlowFramesCycleAndTheFourByFourModesShareOne) {
  const struct {
    void (*step)(void);
    uint16_t mode, frame;
  } steps[] = {
      {HmiTaStepEnergyFlowMode1, 1, 1}, {HmiTaStepEnergyFlowMode1, 1, 2}, {HmiTaStepEnergyFlowMode1, 1, 3},
      {HmiTaStepEnergyFlowMode1, 1, 1}, {HmiTaStepEnergyFlowMode2, 2, 4}, {HmiTaStepEnergyFlowMode2, 2, 5},
      {HmiTaStepEnergyFlowMode3, 3, 6}, {HmiTaStepEnergyFlowMode3, 3, 4}, {HmiTaStepEnergyFlowMode2, 2, 5},
  };
  for (const auto& s : steps) {
    gGfx.Clear();
    s.step();
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_energy_flow_mode), std::vector<uint16_t>{s.mode});
    EXPECT_EQ(gGfx.ValuesOf(HMI_ANIM_truck_apps_energy_flow_animation), std::vector<uint16_t>{s.frame});
    EXPECT_EQ(gGfx.marks, 1);
  }
  // A frame counter outside its range recovers to the first frame at the next step.
  current4X2Animation = 9;
  HmiTaStepEnergyFlowMode1();
  EXPECT_EQ(current4X2Animation, 1);
}

}  // namespace
