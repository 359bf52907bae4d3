/*
 * Drives the settings chart as keys and ticks would and answers for the system chart. Unit and OK
 * queries read gStg, while screen requests are recorded there and by default close the chart at
 * once. A listener resets this shared state, the received data, the recorder, the fake link and
 * the menu cursors before each test. A test therefore sets its data first, calls OpenSettings, and
 * then presses, walks or holds.
 */
#include "charts/tests/settings_rig.h"

#include <cstring>

#include "charts/hmi_system_model.h"

SettingsWorld gStg;

uint8_t hmi_system_model_unitsMetric(void) { return gStg.metric; }
uint8_t hmi_system_model_isOkKeyDown(void) { return gStg.okDown; }
void hmi_system_model_requestScreen(uint8_t screen) {
  gStg.requests.push_back(screen);
  if (gStg.closeOnRequest) hmi_settings_model_exit();
}

namespace {
// Every test starts from zero received data, no requests and no menu.
class FreshSettings : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    gStg = SettingsWorld{};
    std::memset(&stHmiRxDisplayPeriodicData, 0, sizeof(stHmiRxDisplayPeriodicData));
    gGfx.Clear();
    fake_mm_reset(1);
    stStgMenuCurrent = nullptr;
    for (const HmiMenu* menu : tStgMenus) *menu->cursor = {};
  }
};
// Registered during static initialisation, before the tests run; the listener list takes ownership
// of the object.
const bool kListening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  return true;
}();
}  // namespace

void OpenSettings() {
  hmi_settings_model_init();
  hmi_settings_model_init_data();
  hmi_settings_model_gateway();
  hmi_settings_model_start();
  hmi_settings_model_enter();
}

void Tick() { hmi_settings_model_tick(); }

void Press(const std::string& key) {
  void (*input)(uint8_t) = key == "Prev"      ? hmi_settings_model_onKeyPrev
                           : key == "Next"    ? hmi_settings_model_onKeyNext
                           : key == "Back"    ? hmi_settings_model_onKeyBack
                           : key == "Forward" ? hmi_settings_model_onKeyForward
                                              : hmi_settings_model_onKeyOk;
  input(HMI_KEY_ACTION_PRESS);
  input(HMI_KEY_ACTION_RELEASE);
}

int VisibleIndex(uint16_t text) {
  for (int i = 0; i < HMI_MENU_MAX_ENTRIES; ++i) {
    if (stStgActiveMenu[i] != nullptr && stStgActiveMenu[i]->text == text) return i;
  }
  return -1;
}

void Walk(const std::vector<uint16_t>& texts) {
  for (uint16_t text : texts) {
    const int index = VisibleIndex(text);
    // Leaves only Walk on failure; the calling test goes on.
    ASSERT_GE(index, 0) << "entry " << text << " not shown";
    // Fetched again for each text, since OK may have opened another menu.
    const HmiMenuCursor* c = HmiMenuCurrentCursor(kHmiStgMenu);
    while (c->cursor != index) Press("Next");
    Press("Ok");
  }
}

void HoldOk(int release, int ticks, const std::function<void(int)>& each) {
  for (int t = 0; t < ticks; ++t) {
    const bool held = release < 0 || t < release;
    gStg.okDown = held ? 1 : 0;
    if (t == 0) hmi_settings_model_onKeyOk(HMI_KEY_ACTION_PRESS);
    if (t == 41 && held) hmi_settings_model_onKeyOk(HMI_KEY_ACTION_LONG);
    // HoldOk(1, 11) presses before tick 0, releases before tick 1 and then runs on to tick 10.
    if (t == release) hmi_settings_model_onKeyOk(HMI_KEY_ACTION_RELEASE);
    Tick();
    if (each) each(t);
  }
  gStg.okDown = 0;
}

std::vector<std::string> Sent() {
  std::vector<std::string> out;
  for (const FakeMmCall& c : fake_mm_calls) {
    // A call without payload shows as -1.
    out.push_back(std::to_string(c.row) + ":" + std::to_string(c.bytes.empty() ? -1 : c.bytes[0]));
  }
  return out;
}
