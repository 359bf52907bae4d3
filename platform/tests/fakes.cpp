/*
 * Stands in for the link, the charts, the vehicle data, the GUI runtime and the display driver, so
 * that the platform code can run without them. Most fakes log a named call, with its time and the
 * state of the data mutex, into calls; values and texts sent to the runtime go into events and
 * texts. Tests steer the fakes through open_delay_ms and on_tick, and check order, timing and
 * locking from the logs. Nothing here clears the logs or counters, which are shared by the whole
 * process.
 */
#include "platform/tests/fakes.h"

#include <string>

#include "board/kern.h"
#include "board/sim.h"
#include "charts/hmi_charts.h"
#include "link/mm.h"
#include "platform/hmi_gfx.h"
#include "platform/hmi_logic.h"
#include "runtime/nv_client.h"
#include "egl/drv_display.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_part_numbers.h"
#include "vehicle_data/hmi_rx.h"

namespace fakes {
std::vector<Call> calls;
std::vector<Sent> events;
std::vector<std::pair<int, std::string>> texts;
int flushes = 0;
int layer1_offs = 0;
unsigned open_delay_ms = 0;
std::function<void(int)> on_tick;

// held tells whether the calling thread owns the data mutex at this moment. The acquisition count
// lets a test see whether two calls fell under the same hold. Calls made before the mutex exists
// are logged as not held with count 0, without asking the board about an invalid handle.
static void record(const std::string& what) {
  bool held = HmiMutexID != OS_INVALID_HANDLE && board::mutex_owner(HmiMutexID) == board::current_tid();
  calls.push_back({what, held, board::now_ns() / 1000,
                   HmiMutexID != OS_INVALID_HANDLE ? board::mutex_acquisitions(HmiMutexID) : 0});
}

size_t count(const std::string& what) {
  size_t n = 0;
  for (auto& c : calls) n += c.what == what;
  return n;
}

// The times are in microseconds of board time and in the order of recording, so the differences
// between neighbours give the period of a repeated call.
std::vector<uint64_t> times(const std::string& what) {
  std::vector<uint64_t> t;
  for (auto& c : calls)
    if (c.what == what) t.push_back(c.time_us);
  return t;
}

// Three tiny languages: "<language>:<id>".
static std::string g_texts[HMI_LNG_LANGUAGE_COUNT][HMI_LNG_TEXT_COUNT];
// Points into the strings of g_texts, so those must not be changed once the pointers are taken.
static const char* g_ptrs[HMI_LNG_LANGUAGE_COUNT][HMI_LNG_TEXT_COUNT];
static bool init_texts() {
  for (int l = 0; l < HMI_LNG_LANGUAGE_COUNT; ++l)
    for (int i = 0; i < HMI_LNG_TEXT_COUNT; ++i) {
      g_texts[l][i] = std::to_string(l) + ":" + std::to_string(i);
      g_ptrs[l][i] = g_texts[l][i].c_str();
    }
  return true;
}
// The initialiser runs init_texts before the tests start. It must stay below g_texts, because
// objects in one source file are initialised in order of definition and the strings have to be
// constructed before they are assigned.
static bool g_texts_ready = init_texts();
const char* language_text(int language, int id) { return g_ptrs[language][id]; }
}  // namespace fakes

using fakes::record;

const char* const* const pstrLngTextTable[HMI_LNG_LANGUAGE_COUNT] = {fakes::g_ptrs[0], fakes::g_ptrs[1],
                                                                      fakes::g_ptrs[2]};
std::atomic<uint8_t> u8LngCurrentLanguageID{0};
// An unknown language returns 0 and leaves the current one in place.
uint8_t HmiLngSetLanguage(uint8_t language) {
  if (language >= HMI_LNG_LANGUAGE_COUNT) return 0;
  u8LngCurrentLanguageID.store(language);
  return 1;
}

void mm_init(void) { record("mm_init"); }
void mm_start(void) { record("mm_start"); }
void mm_enable(void) { record("mm_enable"); }
int mm_send_action(int) { return 0; }

void HmiRxTxInit(void) { record("HmiRxTxInit"); }
void HmiRxDecode(void) { record("HmiRxDecode"); }
void HmiLogicReadPartNumbers(void) { record("HmiLogicReadPartNumbers"); }

// The logged names are the model name plus _init, _init_data or _gateway, so the order of the
// chart calls can be read from calls.
#define FAKE_CHART(model)                              \
  void model##_init(void) { record(#model "_init"); } \
  void model##_init_data(void) { record(#model "_init_data"); } \
  void model##_gateway(void) { record(#model "_gateway"); }
HMI_CHART_LIST(FAKE_CHART)
#undef FAKE_CHART

#define FAKE_START(model) \
  void model##_start(void) { record(#model "_start"); }
FAKE_START(hmi_gauge_mode_model)
FAKE_START(hmi_trip_mode_model)
FAKE_START(hmi_truck_apps_model)
FAKE_START(hmi_settings_model)
FAKE_START(hmi_fuel_econ_model)
FAKE_START(hmi_info_model)
FAKE_START(hmi_warnings_vorn_model)
FAKE_START(hmi_warnings_apps_model)
FAKE_START(hmi_etm_vorn_model)
#undef FAKE_START

void hmi_system_model_chooseInitialScreen(void) { record("chooseInitialScreen"); }
void hmi_system_model_onGraphicsReady(void) { record("onGraphicsReady"); }
// The number passed to on_tick starts at 1 and counts callbacks, not ticks: it stands still while
// on_tick is empty. It is not reset between tests. HmiLogicProcessEvents calls this with the data
// mutex held, so the callback runs under it too.
void hmi_system_model_onTick(void) {
  static int tick = 0;
  record("onTick");
  if (fakes::on_tick) fakes::on_tick(++tick);
}
uint8_t hmi_trip_mode_model_isResetShown(void) { record("trip_isResetShown"); return 0; }
// Trip answers 0 and fuel answers 1, so HmiLogicIsResetOrSettingsActive returns here and
// settings_isModal should not appear in the log.
uint8_t hmi_fuel_econ_model_isResetShown(void) { record("fuel_isResetShown"); return 1; }
uint8_t hmi_settings_model_isModal(void) { record("settings_isModal"); return 1; }

// The delay holds back the ready message, and with it the start of the tick. The result 0 differs
// from the -1 that GfxConnectID holds before the connection is opened.
int _NvOpenConnection(const char* design, const char* rt, int, int, char**) {
  record(std::string("open ") + design + " " + rt);
  if (fakes::open_delay_ms) kern::delay(fakes::open_delay_ms);
  return 0;
}
int _NvEventId(int, const char* name) {
  // The design knows every name but info_title_text; ids are offset so an id
  // is never mistaken for an index.
  std::string n(name);
  if (n == "info_title_text") return -1;
  for (int i = 0; i < 406; ++i)
    if (n == strGfxAnimations[i]) return 1000 + i;
  return -1;
}
int _NvSetCaching(int, int on) { record("caching " + std::to_string(on)); return 0; }
// Events with id -1 are logged as well, so a test can see requests for unknown animations.
int _NvSendEventById(int, int id, int value) {
  fakes::events.push_back({id, value});
  return id < 0 ? -1 : 0;
}
int _NvSendTextById(int, int id, const char* text) {
  // A std::string cannot be built from a null pointer, so a null text is logged as a marker.
  fakes::texts.emplace_back(id, text ? text : "(null)");
  return id < 0 ? -1 : 0;
}
int _NvFlush(int) {
  record("flush");
  fakes::flushes++;
  return 0;
}
void drv_disable_layer1(void) { fakes::layer1_offs++; }
