// The truck apps' view of the trailers the vehicle controller stores, and the
// small helpers that turn received truck apps values into display requests:
// name editor, distance texts, energy-flow frames, mode words and angles.
// Logic task only, under the data mutex.
#pragma once

#include <cstdint>

constexpr uint8_t HMI_TA_NAME_FIELD = 24;
constexpr uint8_t HMI_TA_TABLE_ROWS = 12;
constexpr uint8_t HMI_TA_STORED_MAX = 10;
constexpr uint8_t HMI_TA_NAME_CHARS = 15;
constexpr uint8_t HMI_TA_CHAR_MAP_SIZE = 104;
// Connected-trailer numbers: 0 none, 1..10 a stored trailer, 11 the default.
constexpr uint8_t HMI_TA_NO_TRAILER = 0;
constexpr uint8_t HMI_TA_DEFAULT_TRAILER = 11;

struct TaTrailerEntry {
  uint8_t name[HMI_TA_NAME_FIELD];  // ISO 8859-1, zero-filled; a 24-character text has no terminator
  uint32_t distance;
};

extern TaTrailerEntry trailer_table[HMI_TA_TABLE_ROWS];
extern uint8_t u8CurrentConnectedTrailer;
extern uint32_t tempTrailerInfoDistance;
extern uint8_t tempTrailerDistanceStatus;
extern uint8_t current4X2Animation;
extern uint8_t current4X4Animation;
extern const uint8_t u8TaAvailCharMap[HMI_TA_CHAR_MAP_SIZE];

// Clears the module's variables and the table (program start).
void HmiTaTrailerInit(void);

// ---- table and list rows ----
void HmiTaRebuildTrailerTable(void);
uint8_t HmiTaGetStoredTrailerCount(void);
uint8_t HmiTaAppendDefaultTrailerRow(void);
uint8_t HmiTaBuildSelectList(void);
uint8_t HmiTaReadConnectedTrailer(void);
void HmiTaRequestConnectedTrailer(uint8_t number);
void HmiTaSendTrailerName(uint8_t row);
// The row's name as a terminated text (at most 24 characters) in `out`, which
// holds HMI_TA_NAME_FIELD + 1 bytes; an empty text for a row out of range.
void HmiTaRowText(uint8_t row, char* out);

// ---- name editor ----
uint8_t HmiTaStepIndex(uint8_t mode, uint8_t up, uint8_t value);
uint8_t HmiTaGetLastNameCharPos(uint8_t row);
uint8_t HmiTaGetCharMapIndex(uint8_t row, uint8_t position);
void HmiTaSetNameChar(uint8_t row, uint8_t position, uint8_t index);
void HmiTaShowName(uint8_t row);

// ---- value texts and animations ----
void HmiTaShowTrailerDistance(uint8_t number, uint8_t on_reset_screen);
void HmiTaShowResetScreen(uint8_t number);
void HmiTaShowTrailerInfo(void);
void HmiTaStepEnergyFlowMode1(void);
void HmiTaStepEnergyFlowMode2(void);
void HmiTaStepEnergyFlowMode3(void);
void HmiTaShowHillDescentMode(uint8_t mode);
void HmiTaShowSportMode(uint8_t mode);
void HmiTaShowOffRoadMode(uint8_t flag);
void HmiTaShowRollAngle(int8_t angle);
void HmiTaShowPitchAngle(int8_t angle);
void HmiTaShowSteeringAngle(int8_t angle);
