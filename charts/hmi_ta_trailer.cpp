/*
 * Holds a local table of stored trailer names and mileages, supplies list rows from it and draws
 * the name editor, reset screen, trailer info and truck gauges. HmiTaRebuildTrailerTable fills the
 * table from received data; the list builders then write language texts after the stored rows, so
 * a rebuild must precede each new list. Name edits live in the table until HmiTaSendTrailerName
 * transmits them, and a rebuild before that replaces them. The trailer screens share the last
 * drawn distance and status, which HmiTaShowTrailerDistance uses to skip unchanged values. Trailer
 * number n belongs to row n - 1.
 */
#include "charts/hmi_ta_trailer.h"

#include <cstdio>
#include <cstring>

#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"
#include "vehicle_data/hmi_tx.h"

// Rows 0 to 9 mirror the stored trailers and row 10 carries the default trailer's distance. The
// name fields after the last stored trailer are reused for list texts, so a name there need not
// belong to a trailer.
TaTrailerEntry trailer_table[HMI_TA_TABLE_ROWS];
uint8_t u8CurrentConnectedTrailer;
// Distance and status as last drawn, shared by the info and reset screens. They decide whether
// HmiTaShowTrailerDistance redraws, so code that draws a value itself must update them too.
uint32_t tempTrailerInfoDistance;
uint8_t tempTrailerDistanceStatus;
uint8_t current4X2Animation;
uint8_t current4X4Animation;

// The order here is the order in which the name editor steps through characters. kCharIndexA
// relies on 'a' staying at index 26, directly after the 26 capitals.
const uint8_t u8TaAvailCharMap[HMI_TA_CHAR_MAP_SIZE] = {
    'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',  'I',  'J',  'K',  'L',  'M',  'N',  'O',  'P',  'Q',  'R',
    'S',  'T',  'U',  'V',  'W',  'X',  'Y',  'Z',  'a',  'b',  'c',  'd',  'e',  'f',  'g',  'h',  'i',  'j',
    'k',  'l',  'm',  'n',  'o',  'p',  'q',  'r',  's',  't',  'u',  'v',  'w',  'x',  'y',  'z',  '0',  '1',
    '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  0x27, 0x22, 0x2D, 0x20, 0xC0, 0xC2, 0xC4, 0xC7, 0xC9, 0xC8,
    0xCA, 0xCB, 0xCD, 0xCE, 0xCF, 0xD1, 0xD3, 0xD4, 0xDA, 0xD9, 0xDB, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE7, 0xE9,
    0xE8, 0xEA, 0xEB, 0xED, 0xEE, 0xEF, 0xF1, 0xF3, 0xF4, 0xFA, 0xF9, 0xFB, 0xFC, 0xFF,
};

namespace {

constexpr uint16_t kTextTrailer = 40;
constexpr uint16_t kTextAccumulatedMiles = 41;
constexpr uint16_t kTextAccumulatedKm = 42;
constexpr uint16_t kTextDefaultTrailer = 47;
constexpr uint16_t kTextNoActiveTrailer = 48;
constexpr uint16_t kTextNewTrailer = 49;
constexpr uint16_t kTextHoldToReset = 60;
constexpr uint16_t kTextResetMileage = 721;
// Any status other than these two is treated as a valid distance.
constexpr uint8_t kStatusUnavailable = 1;
constexpr uint8_t kStatusFault = 2;
constexpr uint8_t kCharIndexA = 26;  // 'a': where an unknown character starts

using NameAccessor = uint32_t (*)(const uint8_t**);
// Entry k serves trailer number k + 1 and table row k. This table, kDistances and kNameSenders
// must keep the same order, or a name would be shown or sent with another trailer's data.
constexpr NameAccessor kNames[HMI_TA_STORED_MAX] = {
    HmiRxGetTrailerName1, HmiRxGetTrailerName2, HmiRxGetTrailerName3, HmiRxGetTrailerName4,
    HmiRxGetTrailerName5, HmiRxGetTrailerName6, HmiRxGetTrailerName7, HmiRxGetTrailerName8,
    HmiRxGetTrailerName9, HmiRxGetTrailerName10};
using DistanceAccessor = uint32_t (*)(void);
constexpr DistanceAccessor kDistances[HMI_TA_STORED_MAX] = {
    HmiRxGetTrailer1Distance, HmiRxGetTrailer2Distance, HmiRxGetTrailer3Distance, HmiRxGetTrailer4Distance,
    HmiRxGetTrailer5Distance, HmiRxGetTrailer6Distance, HmiRxGetTrailer7Distance, HmiRxGetTrailer8Distance,
    HmiRxGetTrailer9Distance, HmiRxGetTrailer10Distance};
using NameSender = int (*)(const uint8_t*, uint8_t);
constexpr NameSender kNameSenders[HMI_TA_STORED_MAX] = {
    HmiTxSetTaTrailerName1, HmiTxSetTaTrailerName2, HmiTxSetTaTrailerName3, HmiTxSetTaTrailerName4,
    HmiTxSetTaTrailerName5, HmiTxSetTaTrailerName6, HmiTxSetTaTrailerName7, HmiTxSetTaTrailerName8,
    HmiTxSetTaTrailerName9, HmiTxSetTaTrailerName10};
constexpr uint16_t kCharacterTexts[HMI_TA_NAME_CHARS] = {
    HMI_ANIM_trailer_name_character_1_text,  HMI_ANIM_trailer_name_character_2_text,
    HMI_ANIM_trailer_name_character_3_text,  HMI_ANIM_trailer_name_character_4_text,
    HMI_ANIM_trailer_name_character_5_text,  HMI_ANIM_trailer_name_character_6_text,
    HMI_ANIM_trailer_name_character_7_text,  HMI_ANIM_trailer_name_character_8_text,
    HMI_ANIM_trailer_name_character_9_text,  HMI_ANIM_trailer_name_character_10_text,
    HMI_ANIM_trailer_name_character_11_text, HMI_ANIM_trailer_name_character_12_text,
    HMI_ANIM_trailer_name_character_13_text, HMI_ANIM_trailer_name_character_14_text,
    HMI_ANIM_trailer_name_character_15_text};

// Copies the current language's text into a row's name field; a text of 24
// characters fills the field without a terminator, a longer one is cut.
void PutListText(uint8_t row, uint16_t text_id) {
  if (row >= HMI_TA_TABLE_ROWS) return;
  char text[HMI_LNG_MAX_TEXT_BYTES] = {};
  HmiLngGetText(text_id, text);
  uint8_t* field = trailer_table[row].name;
  // Clearing first removes the tail of a longer name that was in the row before.
  std::memset(field, 0, HMI_TA_NAME_FIELD);
  const size_t length = strnlen(text, HMI_TA_NAME_FIELD);
  std::memcpy(field, text, length);
}

void SendCharacter(uint16_t animation, uint8_t character) {
  const char text[2] = {static_cast<char>(character), '\0'};
  HmiGfxSetText(animation, text);
}

// Pads to six places, so 120 becomes three spaces, "120" and a newline. The largest 32-bit value
// has ten digits and still fits the buffer with its newline and terminator.
void SendDistance(uint16_t animation, uint32_t distance) {
  char text[16];
  std::snprintf(text, sizeof text, "%6u\n", static_cast<unsigned>(distance));
  HmiGfxSetText(animation, text);
}

// Reads the received value directly, not the table, so it follows changes since the last rebuild.
// A number outside 1 to 10 gets the default trailer's distance.
uint32_t DistanceOf(uint8_t number) {
  if (number >= 1 && number <= HMI_TA_STORED_MAX) return kDistances[number - 1]();
  return HmiRxGetDefaultTrailerDistance();
}

constexpr uint16_t kNoAnimation = 0xFFFF;

// Limits the angle to 45 either way, writes it without a sign and moves the needle value around
// the centre. With centre 60, an angle of -50 shows "45" and sets the needle to 15, while +7 shows
// "7" and sets 67. The centre must be at least 45, because a smaller one would make the needle
// value negative before the cast to unsigned. kNoAnimation skips the error display or the second
// text.
void ShowAngle(int8_t angle, uint16_t error, uint16_t text1, uint16_t text2, uint16_t needle, uint8_t centre) {
  // The negation is done in int, since -128 has no positive counterpart in int8_t.
  int magnitude = angle < 0 ? -static_cast<int>(angle) : angle;
  if (magnitude > 45) magnitude = 45;
  char text[8];
  uint16_t value = centre;
  if (magnitude == 0) {
    std::snprintf(text, sizeof text, "00");
  } else {
    std::snprintf(text, sizeof text, "%d", magnitude);
    value = static_cast<uint16_t>(angle < 0 ? centre - magnitude : centre + magnitude);
  }
  if (error != kNoAnimation) HmiGfxSetValue(error, 1);
  HmiGfxSetText(text1, text);
  if (text2 != kNoAnimation) HmiGfxSetText(text2, text);
  HmiGfxSetValue(needle, value);
}

struct ModeWord {
  uint8_t mode;
  uint16_t text;
};

// A mode without an entry in the table sends nothing, so the text set earlier stays.
void ShowModeWord(const ModeWord* words, size_t count, uint8_t mode, uint16_t animation) {
  for (size_t i = 0; i < count; ++i) {
    if (words[i].mode == mode) {
      HmiGfxSetLanguageText(animation, words[i].text);
      return;
    }
  }
}

}  // namespace

void HmiTaTrailerInit(void) {
  std::memset(trailer_table, 0, sizeof trailer_table);
  u8CurrentConnectedTrailer = 0;
  tempTrailerInfoDistance = 0;
  tempTrailerDistanceStatus = 0;
  current4X2Animation = 0;
  current4X4Animation = 0;
}

// ---- table and list rows -------------------------------------------------------

void HmiTaRebuildTrailerTable(void) {
  // Clearing the whole table drops the list texts that a builder left behind the stored names;
  // HmiTaGetStoredTrailerCount would otherwise count them as trailers.
  std::memset(trailer_table, 0, sizeof trailer_table);
  for (uint8_t k = 0; k < HMI_TA_STORED_MAX; ++k) {
    const uint8_t* name = nullptr;
    uint32_t length = kNames[k](&name);
    // Two bytes short of the field, so the zeros from the clearing above always end a stored name.
    if (length > HMI_TA_NAME_FIELD - 2) length = HMI_TA_NAME_FIELD - 2;
    if (name != nullptr) std::memcpy(trailer_table[k].name, name, length);
    trailer_table[k].distance = kDistances[k]();
  }
  trailer_table[10].distance = HmiRxGetDefaultTrailerDistance();
}

// Counts non-empty names in the first ten rows. The list builders use the result as the index of
// the first free row, which holds only while stored names fill the rows from 0 without gaps.
uint8_t HmiTaGetStoredTrailerCount(void) {
  uint8_t count = 0;
  for (uint8_t k = 0; k < HMI_TA_STORED_MAX; ++k) {
    if (trailer_table[k].name[0] != 0) ++count;
  }
  return count;
}

// Needs a freshly rebuilt table, because the added text itself counts as a stored name while it
// lies in the first ten rows. With three trailers the text goes to row 3 and 4 is returned; a
// second call without a rebuild would write row 4 and return 5.
uint8_t HmiTaAppendDefaultTrailerRow(void) {
  const uint8_t n = HmiTaGetStoredTrailerCount();
  PutListText(n, kTextDefaultTrailer);
  return static_cast<uint8_t>(n + 1);
}

uint8_t HmiTaBuildSelectList(void) {
  HmiTaRebuildTrailerTable();
  const uint8_t n = HmiTaGetStoredTrailerCount();
  PutListText(n, kTextDefaultTrailer);
  PutListText(static_cast<uint8_t>(n + 1), kTextNoActiveTrailer);
  // The new-trailer entry is offered while one of the ten places is free. Nine trailers give rows
  // 9, 10 and 11 and a count of 12; ten trailers give rows 10 and 11 and also 12, so the list
  // never exceeds twelve entries.
  if (n <= 9) {
    PutListText(static_cast<uint8_t>(n + 2), kTextNewTrailer);
    return static_cast<uint8_t>(n + 3);
  }
  return static_cast<uint8_t>(n + 2);
}

uint8_t HmiTaReadConnectedTrailer(void) {
  u8CurrentConnectedTrailer = static_cast<uint8_t>(HmiRxGetCurrentConnectedTrailer());
  return u8CurrentConnectedTrailer;
}

// The local copy changes at once, so HmiTaShowTrailerInfo uses the requested number until
// HmiTaReadConnectedTrailer next replaces it with the received one.
void HmiTaRequestConnectedTrailer(uint8_t number) {
  u8CurrentConnectedTrailer = number;
  HmiTxSetCurrentConnectedTrailer(number);
}

// Sends the editable characters, not the whole name field. A list text row beyond the stored range
// is refused, but one within it would be sent as a name.
void HmiTaSendTrailerName(uint8_t row) {
  if (row >= HMI_TA_STORED_MAX) return;
  kNameSenders[row](trailer_table[row].name, HMI_TA_NAME_CHARS);
}

// The caller's buffer must hold HMI_TA_NAME_FIELD + 1 bytes, because a list text may fill the
// field without a terminator. A row outside the table yields an empty string.
void HmiTaRowText(uint8_t row, char* out) {
  out[0] = '\0';
  if (row >= HMI_TA_TABLE_ROWS) return;
  const size_t length = strnlen(reinterpret_cast<const char*>(trailer_table[row].name), HMI_TA_NAME_FIELD);
  std::memcpy(out, trailer_table[row].name, length);
  out[length] = '\0';
}

// ---- name editor ---------------------------------------------------------------

uint8_t HmiTaStepIndex(uint8_t mode, uint8_t up, uint8_t value) {
  if (mode == 0) {
    constexpr uint8_t kLastPosition = HMI_TA_NAME_CHARS - 1;
    const uint8_t position = value > kLastPosition ? kLastPosition : value;
    if (up != 0) return position == kLastPosition ? kLastPosition : static_cast<uint8_t>(position + 1);
    return position == 0 ? 0 : static_cast<uint8_t>(position - 1);
  }
  constexpr uint8_t kLast = HMI_TA_CHAR_MAP_SIZE - 1;
  if (up != 0) return value >= kLast ? 0 : static_cast<uint8_t>(value + 1);
  return value == 0 || value > kLast ? kLast : static_cast<uint8_t>(value - 1);
}

// Derives the position from the number of filled characters, so it is the last one only if the
// name has no zero inside. Five characters give 4; an empty name gives 0, the same as a single
// character.
uint8_t HmiTaGetLastNameCharPos(uint8_t row) {
  if (row >= HMI_TA_STORED_MAX) return 0;
  uint8_t count = 0;
  for (uint8_t i = 0; i < HMI_TA_NAME_CHARS; ++i) {
    if (trailer_table[row].name[i] != 0) ++count;
  }
  return count == 0 ? 0 : static_cast<uint8_t>(count - 1);
}

// An unfilled position holds 0, which the map does not list, so editing starts at 'a' there.
uint8_t HmiTaGetCharMapIndex(uint8_t row, uint8_t position) {
  if (row >= HMI_TA_STORED_MAX || position >= HMI_TA_NAME_CHARS) return kCharIndexA;
  const uint8_t c = trailer_table[row].name[position];
  for (uint8_t i = 0; i < HMI_TA_CHAR_MAP_SIZE; ++i) {
    if (u8TaAvailCharMap[i] == c) return i;
  }
  return kCharIndexA;
}

// Changes the table and the picture together but sends nothing to the vehicle. The position
// animation counts from 1, the table from 0.
void HmiTaSetNameChar(uint8_t row, uint8_t position, uint8_t index) {
  if (row >= HMI_TA_STORED_MAX || position >= HMI_TA_NAME_CHARS || index >= HMI_TA_CHAR_MAP_SIZE) return;
  HmiGfxSetValue(HMI_ANIM_trailer_name_position, static_cast<uint16_t>(position + 1));
  trailer_table[row].name[position] = u8TaAvailCharMap[index];
  SendCharacter(kCharacterTexts[position], u8TaAvailCharMap[index]);
  // Above the edited character stands the previous map entry and below it the next one, both
  // wrapping: at index 0, 'A', the last map entry is above and 'B' below.
  SendCharacter(HMI_ANIM_trailer_name_character_up_text, u8TaAvailCharMap[HmiTaStepIndex(1, 0, index)]);
  SendCharacter(HMI_ANIM_trailer_name_character_down_text, u8TaAvailCharMap[HmiTaStepIndex(1, 1, index)]);
}

void HmiTaShowName(uint8_t row) {
  if (row >= HMI_TA_STORED_MAX) return;
  for (uint8_t i = 0; i < HMI_TA_NAME_CHARS; ++i) {
    const uint8_t c = trailer_table[row].name[i];
    // The underscore is drawn only; the table keeps the 0, so unfilled positions do not become
    // part of the name.
    SendCharacter(kCharacterTexts[i], c == 0 ? '_' : c);
  }
}

// ---- value texts and animations --------------------------------------------------

void HmiTaShowTrailerDistance(uint8_t number, uint8_t on_reset_screen) {
  const uint16_t target =
      on_reset_screen != 0 ? HMI_ANIM_trailer_reset_value_text : HMI_ANIM_truck_apps_trailer_miles_value_text;
  const uint8_t status = static_cast<uint8_t>(HmiRxGetTrailerDistanceStatus());
  if (status == kStatusFault) {
    if (tempTrailerDistanceStatus == kStatusFault) return;
    tempTrailerDistanceStatus = kStatusFault;
    HmiGfxSetText(target, "ERROR");
  } else if (status == kStatusUnavailable) {
    if (tempTrailerDistanceStatus == kStatusUnavailable) return;
    tempTrailerDistanceStatus = kStatusUnavailable;
    HmiGfxSetText(target, "------");
  } else {
    const uint32_t distance = DistanceOf(number);
    // The status is compared too, so after "ERROR" a return to the same distance, say 120, is
    // still drawn over the error text.
    if (distance == tempTrailerInfoDistance && status == tempTrailerDistanceStatus) return;
    tempTrailerInfoDistance = distance;
    tempTrailerDistanceStatus = status;
    SendDistance(target, distance);
  }
  HmiGfxMarkChanged();
}

// Takes name and distance from the table as it stands, without rebuilding it. Numbers from 1 to
// the default trailer's are accepted; others leave the screen untouched.
void HmiTaShowResetScreen(uint8_t number) {
  if (number == 0 || number > HMI_TA_DEFAULT_TRAILER) return;
  const uint8_t status = static_cast<uint8_t>(HmiRxGetTrailerDistanceStatus());
  // Kept so that the next HmiTaShowTrailerDistance call compares against what is drawn here.
  tempTrailerDistanceStatus = status;
  HmiGfxSetValue(HMI_ANIM_truck_apps_deck, 6);
  HmiGfxSetValue(HMI_ANIM_trailer_reset_deck, 0);
  HmiGfxSetLanguageText(HMI_ANIM_trailer_reset_title_text, kTextResetMileage);
  if (number == HMI_TA_DEFAULT_TRAILER) {
    HmiGfxSetLanguageText(HMI_ANIM_trailer_reset_name_text, kTextDefaultTrailer);
  } else {
    char name[HMI_TA_NAME_FIELD + 1];
    HmiTaRowText(static_cast<uint8_t>(number - 1), name);
    HmiGfxSetText(HMI_ANIM_trailer_reset_name_text, name);
  }
  if (status == kStatusFault) {
    HmiGfxSetText(HMI_ANIM_trailer_reset_value_text, "ERROR");
  } else if (status == kStatusUnavailable) {
    HmiGfxSetText(HMI_ANIM_trailer_reset_value_text, "------");
  } else {
    tempTrailerInfoDistance = trailer_table[number - 1].distance;
    SendDistance(HMI_ANIM_trailer_reset_value_text, tempTrailerInfoDistance);
  }
  HmiGfxSetText(HMI_ANIM_trailer_reset_units_text, hmi_system_model_unitsMetric() == 0 ? "miles" : "km");
  HmiGfxSetLanguageText(HMI_ANIM_trailer_reset_hold_text, kTextHoldToReset);
  HmiGfxMarkChanged();
}

// Draws the trailer in u8CurrentConnectedTrailer, so that number must be current before the call.
// With no trailer it returns before touching the table or the kept status. The rebuild also wipes
// list texts and unsent name edits.
void HmiTaShowTrailerInfo(void) {
  const uint8_t status = static_cast<uint8_t>(HmiRxGetTrailerDistanceStatus());
  const uint8_t number = u8CurrentConnectedTrailer;
  if (number == HMI_TA_NO_TRAILER) return;
  tempTrailerDistanceStatus = status;
  HmiTaRebuildTrailerTable();
  HmiGfxSetValue(HMI_ANIM_truck_apps_trailer_connected_deck, 1);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_text, kTextTrailer);
  HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_miles_text,
                        hmi_system_model_unitsMetric() == 0 ? kTextAccumulatedMiles : kTextAccumulatedKm);
  const bool stored = number <= HMI_TA_STORED_MAX;
  if (stored) {
    char name[HMI_TA_NAME_FIELD + 1];
    HmiTaRowText(static_cast<uint8_t>(number - 1), name);
    HmiGfxSetText(HMI_ANIM_truck_apps_trailer_type_text, name);
  } else {
    // 11 and anything a request may have put beyond it read as the default trailer.
    HmiGfxSetLanguageText(HMI_ANIM_truck_apps_trailer_type_text, kTextDefaultTrailer);
  }
  if (status == kStatusFault) {
    HmiGfxSetText(HMI_ANIM_truck_apps_trailer_miles_value_text, "ERROR");
  } else if (status == kStatusUnavailable) {
    HmiGfxSetText(HMI_ANIM_truck_apps_trailer_miles_value_text, "------");
  } else {
    // A number above 10 reads the received default distance instead of a row, since a number
    // beyond 11 would index past row 10, where that distance lies.
    tempTrailerInfoDistance = stored ? trailer_table[number - 1].distance : HmiRxGetDefaultTrailerDistance();
    SendDistance(HMI_ANIM_truck_apps_trailer_miles_value_text, tempTrailerInfoDistance);
  }
}

// Cycles the animation 1, 2, 3 and back to 1. The 0 set by HmiTaTrailerInit starts it at 1.
void HmiTaStepEnergyFlowMode1(void) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_energy_flow_mode, 1);
  current4X2Animation = current4X2Animation == 1 || current4X2Animation == 2
                            ? static_cast<uint8_t>(current4X2Animation + 1)
                            : 1;
  HmiGfxSetValue(HMI_ANIM_truck_apps_energy_flow_animation, current4X2Animation);
  HmiGfxMarkChanged();
}

namespace {
// Cycles 4, 5, 6 and back to 4. Modes 2 and 3 share the counter, so a switch between them
// continues the cycle: after 5 in mode 2, mode 3 shows 6.
void StepFourByFour(uint16_t mode) {
  HmiGfxSetValue(HMI_ANIM_truck_apps_energy_flow_mode, mode);
  current4X4Animation = current4X4Animation == 4 || current4X4Animation == 5
                            ? static_cast<uint8_t>(current4X4Animation + 1)
                            : 4;
  HmiGfxSetValue(HMI_ANIM_truck_apps_energy_flow_animation, current4X4Animation);
  HmiGfxMarkChanged();
}
}  // namespace

void HmiTaStepEnergyFlowMode2(void) { StepFourByFour(2); }
void HmiTaStepEnergyFlowMode3(void) { StepFourByFour(3); }

void HmiTaShowHillDescentMode(uint8_t mode) {
  static constexpr ModeWord kWords[] = {{0, 178}, {1, 57}, {2, 186}, {3, 56}, {4, 52}, {5, 94}};
  ShowModeWord(kWords, sizeof kWords / sizeof kWords[0], mode, HMI_ANIM_truck_apps_hdc_mode_text);
}

void HmiTaShowSportMode(uint8_t mode) {
  // Mode numbers are specific to each function, so the word tables cannot be merged: mode 2
  // selects text 94 here but 186 for hill descent, where 94 belongs to mode 5.
  static constexpr ModeWord kWords[] = {{0, 54}, {1, 372}, {2, 94}, {3, 53}, {4, 55}};
  ShowModeWord(kWords, sizeof kWords / sizeof kWords[0], mode, HMI_ANIM_truck_apps_sport_mode_text);
}

void HmiTaShowOffRoadMode(uint8_t flag) {
  static constexpr ModeWord kWords[] = {{0, 178}, {1, 176}};
  ShowModeWord(kWords, sizeof kWords / sizeof kWords[0], flag, HMI_ANIM_truck_apps_off_road_mode_text);
}

void HmiTaShowRollAngle(int8_t angle) {
  ShowAngle(angle, HMI_ANIM_truck_apps_roll_error_display, HMI_ANIM_truck_apps_roll_text, kNoAnimation,
            HMI_ANIM_truck_apps_roll,
            60);
}

void HmiTaShowPitchAngle(int8_t angle) {
  ShowAngle(angle, HMI_ANIM_truck_apps_pitch_error_display, HMI_ANIM_truck_apps_pitch_text, kNoAnimation,
            HMI_ANIM_truck_apps_pitch, 60);
}

// Centre 45 gives needle values from 0 to 90, whereas roll and pitch with centre 60 run from 15 to
// 105. The same number goes to both steering texts, and no error display is set.
void HmiTaShowSteeringAngle(int8_t angle) {
  ShowAngle(angle, kNoAnimation, HMI_ANIM_truck_apps_steering_text, HMI_ANIM_truck_apps_steering_2_text,
            HMI_ANIM_truck_apps_steering, 45);
}
