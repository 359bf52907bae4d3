// Random periodic records, warning modes and arbitration steps through the
// decoder, the detectors, the manager, the contents and the telltales: the
// manager's invariants hold after every tick, no tick allocates, and constant
// input settles.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstring>
#include <vector>

#include "charts/tests/alloc_counter.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"
#include "warnings/tests/wrn_invariants.h"
#include "warnings/tests/wrn_world.h"
#include "warnings/wrn_detect.h"
#include "warnings/wrn_mgr.h"
#include "warnings/wrn_popup.h"
#include "warnings/wrn_telltales.h"

namespace {
// A running total that is not reset between cases, so the property compares readings taken before
// and after instead of absolute values.
long gfx_requests;
size_t longest_text;
}  // namespace

// Display requests and the link, counted without allocating.
void HmiGfxSetValue(uint16_t, uint16_t) { ++gfx_requests; }
void HmiGfxSetText(uint16_t, const char* text) {
  ++gfx_requests;
  // A null text counts as length 0, so only real strings can raise the maximum.
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n > longest_text) longest_text = n;
}
void HmiGfxSetLanguageText(uint16_t, uint16_t) { ++gfx_requests; }
void HmiGfxSetScrollBar(uint16_t, uint16_t, uint16_t) { ++gfx_requests; }
void HmiGfxSetWarningScrollBar(uint16_t, uint16_t, uint16_t) { ++gfx_requests; }
void HmiGfxMarkChanged(void) {}
void HmiGfxRequestRedraw(void) {}
int mm_send_action(int) { return 1; }

namespace {

using wrn_invariants::kWarningBytes;

// Input for one round. The property applies it in the order writes, Tick, Act, Show.
struct Step {
  uint8_t mode;
  std::vector<std::pair<uint8_t, uint8_t>> writes;  // raw byte, value
  uint8_t action;
  uint16_t argument;
  uint16_t page;
};

rc::Gen<Step> GenStep() {
  return rc::gen::exec([] {
    Step s;
    // Zero or a single bit. The detectors AND the mode with a warning's monitorModes, so mode 0
    // monitors nothing.
    s.mode = *rc::gen::element<uint8_t>(0, 1, 2, 4, 8);
    const int n = *rc::gen::inRange(0, 4);
    for (int i = 0; i < n; ++i) {
      const bool any = *rc::gen::inRange(0, 4) == 0;
      // About one write in four may land on any payload byte. The rest are aimed at kWarningBytes,
      // so that warning conditions change often enough to matter.
      const uint8_t byte = any ? *rc::gen::inRange<uint8_t>(0, HMI_RX_PERIODIC_LENGTH)
                               : *rc::gen::elementOf(std::vector<uint8_t>(std::begin(kWarningBytes),
                                                                          std::end(kWarningBytes)));
      s.writes.emplace_back(byte, *rc::gen::arbitrary<uint8_t>());
    }
    // The upper bound is exclusive: 0 to 9, where 9 reaches the default branch of Act and does
    // nothing.
    s.action = *rc::gen::inRange<uint8_t>(0, 10);
    s.argument = *rc::gen::inRange<uint16_t>(0, 100);
    s.page = *rc::gen::inRange<uint16_t>(0, 6);
    return s;
  });
}

// What the chart might do between ticks.
void Act(const Step& s) {
  switch (s.action) {
    case 0: WrnMgrNextPending(); break;
    case 1: WrnMgrNextUnacknowledged(); break;
    case 2: WrnMgrAcknowledgeCurrent(); break;
    case 3: WrnMgrClearCurrentPending(); break;
    case 4: WrnMgrRedisplay(s.argument); break;
    case 5: WrnMgrRemindAll(); break;
    case 6: WrnMgrShowPopup(s.argument); break;
    case 7: WrnMgrReshowCurrent(); break;
    case 8: WrnDoorDisplayedClear(); break;
    default: break;
  }
}

// Mode last handed to WrnMgrSetDisplayMode. It has to be reset together with the world, or the
// first Tick could skip a needed change.
uint8_t applied_mode;

// The order matters: the detectors read the decoded fields and the mode, and the telltale trackers
// then follow the warnings the detectors have just set or cleared.
void Tick(uint8_t mode) {
  HmiRxDecode();
  gWrn.mode = mode;
  if (mode != applied_mode) {
    WrnMgrSetDisplayMode(mode);
    applied_mode = mode;
  }
  WrnDetectAll();
  WrnTellTalesUpdate();
  WrnRttUpdateList();
}

// Draws for whatever pop-up Act left in stWrnPopupID. It is kept out of Tick, so the settling
// phase counts only requests made by the tick itself.
void Show(uint16_t page) {
  WrnRttShowPage(page);
  WrnPopupShow(stWrnPopupID);
  WrnTrailerGainUpdate(stWrnPopupID);
  WrnRequestChime();
  WrnDoorDisplayedUpdate();
}

// Empty when every invariant holds, else which one broke.
const char* Broken(uint8_t mode) {
  if (const char* broken = wrn_invariants::Broken(mode)) return broken;
  // The maximum is kept for the whole case, so one text of 31 characters fails each later check
  // too, while 30 passes.
  if (longest_text > 30) return "text longer than 30";
  return nullptr;
}

RC_GTEST_PROP(WarningsProperty, InvariantsHoldNoTickAllocatesAndConstantInputSettles, ()) {
  const auto steps = *rc::gen::container<std::vector<Step>>(GenStep());
  WrnWorldReset(0);
  applied_mode = 0;
  longest_text = 0;
  // Sized before counting starts, because this allocation belongs to the test and not to a tick.
  std::vector<uint8_t> statuses(WRN_PROPERTIES_COUNT);

  const long before = alloc_counter::allocations.load();
  alloc_counter::counting = true;
  // A failure is only remembered inside the loop and reported after counting stops, so building
  // the report is not counted as an allocation.
  const char* broken = nullptr;
  for (const Step& s : steps) {
    for (const auto& [byte, value] : s.writes) stRxDisplayPeriodicData.data[byte] = value;
    Tick(s.mode);
    if ((broken = Broken(s.mode)) != nullptr) break;
    Act(s);
    if ((broken = Broken(s.mode)) != nullptr) break;
    Show(s.page);
  }
  alloc_counter::counting = false;
  const long allocated = alloc_counter::allocations.load() - before;
  if (broken != nullptr) RC_FAIL(broken);
  RC_ASSERT(allocated == 0L);

  // Constant input: after the 4x4 level's 80 ticks nothing changes any more.
  const uint8_t mode = steps.empty() ? 4 : steps.back().mode;
  // The level 1 frame goes blank on call 81, so 90 ticks get past it whatever the steps left
  // behind.
  for (int i = 0; i < 90; ++i) Tick(mode);
  for (uint16_t id = 0; id < WRN_PROPERTIES_COUNT; ++id) statuses[id] = WrnMgrGetStatus(id);
  uint16_t rtt[WRN_RTT_SLOTS];
  std::memcpy(rtt, WrnRttList, sizeof rtt);
  const long requests = gfx_requests;
  // The payload and mode stay untouched here, so any new request or changed status means the code
  // has not settled.
  for (int i = 0; i < 20; ++i) Tick(mode);
  RC_ASSERT(gfx_requests == requests);
  for (uint16_t id = 0; id < WRN_PROPERTIES_COUNT; ++id) RC_ASSERT(statuses[id] == WrnMgrGetStatus(id));
  RC_ASSERT(std::memcmp(rtt, WrnRttList, sizeof rtt) == 0);
}

}  // namespace
