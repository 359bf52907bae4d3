// The truck apps information menu and the texts of its six information kinds.
#include "charts/hmi_menu_engine.h"
#include "charts/hmi_truck_apps_model_data.h"
#include "vehicle_data/hmi_rx.h"

// Tells which truck apps information kinds this vehicle has, and maps a menu line to its texts.
// The menu entries use the equipment checks as visibility functions; the chosen entry's text id
// becomes a kind from 1 to 6, which then gives the first text and the page count.
int HmiTaIsFourByFour(void) { return HmiRxGetDrivetrainType() == 1; }
int HmiTaIsAwd(void) { return HmiRxGetDrivetrainType() == 2; }
int HmiTaHasStabilixInfo(void) { return HmiRxGetStabilixInfoType() != 0; }

namespace {

// The accessors in the engine's visibility shape.
int EldAvailable(void) { return HmiRxGetEldAvailable() != 0; }
int OffRoadEquipped(void) { return HmiRxGetOffRoadEquipped() != 0; }

HmiMenuCursor stTruckAppsMenuMainCursor;

struct InfoKind {
  uint16_t menu_text;
  uint16_t first_text;
  uint8_t pages[3];  // English, Spanish, French
};

// A kind is its index here plus 1. Each page takes four text ids, and a block is sized for the
// longest language: kind 1 starts at 449 with at most 3 pages, so kind 2 starts at 449 + 12 = 461.
constexpr InfoKind kKinds[6] = {
    {441, 449, {2, 3, 2}},   {442, 461, {10, 11, 10}}, {443, 505, {3, 4, 4}},
    {444, 521, {6, 7, 7}},   {445, 549, {3, 3, 4}},    {446, 565, {12, 12, 14}},
};

}  // namespace

const HmiMenu stTruckAppsMenuMain = {
    6,
    nullptr,
    &stTruckAppsMenuMainCursor,
    29,
    {
        {441, HMI_MENU_KIND_SCREEN, nullptr, HmiTaIsFourByFour},
        {442, HMI_MENU_KIND_SCREEN, nullptr, HmiTaHasStabilixInfo},
        {443, HMI_MENU_KIND_SCREEN, nullptr, HmiTaIsAwd},
        {444, HMI_MENU_KIND_SCREEN, nullptr, EldAvailable},
        {445, HMI_MENU_KIND_SCREEN, nullptr, OffRoadEquipped},
        {446, HMI_MENU_KIND_SCREEN, nullptr, OffRoadEquipped},
    },
};

uint8_t HmiTaAnyInfoAvailable(void) {
  return HmiTaIsFourByFour() || HmiTaIsAwd() || HmiTaHasStabilixInfo() || EldAvailable() || OffRoadEquipped();
}

// Returns 0 for a text that belongs to no kind; callers must test for it.
uint8_t HmiTaInfoKindOf(uint16_t text_id) {
  for (uint8_t k = 0; k < 6; ++k) {
    if (kKinds[k].menu_text == text_id) return static_cast<uint8_t>(k + 1);
  }
  return 0;
}

uint16_t HmiTaInfoFirstText(uint8_t kind) { return kind >= 1 && kind <= 6 ? kKinds[kind - 1].first_text : 0; }

uint16_t HmiTaInfoPageCount(uint8_t kind, uint8_t language) {
  if (kind < 1 || kind > 6 || language > 2) return 0;
  return kKinds[kind - 1].pages[language];
}
