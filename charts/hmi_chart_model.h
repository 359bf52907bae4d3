// The one way every chart of the program is written: a per-chart event byte,
// senders that save the byte, set it, run the chart and restore it, and the
// top states shared by every chart.
#pragma once

#include <cstdint>
#include <type_traits>

using HmiChartEvent = uint8_t;
using HmiChartFunction = void (*)(void);

constexpr HmiChartEvent HMI_EVENT_NONE = 255;

// A chart's static record (its data, then its packed state fields; some
// charts keep the two apart). Data initialisation zeroes it by assigning a
// value-initialised record, so it holds plain fields with no initialiser of
// their own.
template <typename... Record>
concept HmiChartState =
    ((std::is_trivially_default_constructible_v<Record> && std::is_trivially_copyable_v<Record>) && ...);

// Top state of every chart (bit 0 "chart active" is kept beside it).
constexpr uint8_t HMI_TOP_NONE = 0;
constexpr uint8_t HMI_TOP_ACTIVE = 1;
constexpr uint8_t HMI_TOP_WAITING = 2;

// Child of Active in the application charts.
constexpr uint8_t HMI_APP_IDLE = 1;
constexpr uint8_t HMI_APP_SHOWN = 2;

// Key action codes passed to every chart's key inputs.
constexpr uint8_t HMI_KEY_ACTION_RELEASE = 0;
constexpr uint8_t HMI_KEY_ACTION_PRESS = 1;
constexpr uint8_t HMI_KEY_ACTION_HOLD = 2;
constexpr uint8_t HMI_KEY_ACTION_LONG = 3;

// HmiScreenId: what a chart asks the system chart to open.
using HmiScreenId = uint8_t;
constexpr HmiScreenId HMI_SCREEN_MAIN_MENU = 0;
constexpr HmiScreenId HMI_SCREEN_GAUGE = 1;
constexpr HmiScreenId HMI_SCREEN_TRIP = 2;
constexpr HmiScreenId HMI_SCREEN_TRUCK_APPS = 3;
constexpr HmiScreenId HMI_SCREEN_SETTINGS = 4;
constexpr HmiScreenId HMI_SCREEN_FUEL_ECON = 5;
constexpr HmiScreenId HMI_SCREEN_INFO = 6;

// Runs `run` with `event` in the chart's event byte and gives the byte back
// afterwards, so the caller sees its own event again after a nested send.
inline void HmiChartSend(HmiChartEvent* event_byte, HmiChartEvent event, HmiChartFunction run) {
  const HmiChartEvent saved = *event_byte;
  *event_byte = event;
  run();
  *event_byte = saved;
}
