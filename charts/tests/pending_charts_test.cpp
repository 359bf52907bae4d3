// The placeholder charts follow the execution model and answer "no".
#include <gtest/gtest.h>

#include "charts/hmi_etm_vorn_model.h"
#include "charts/hmi_fuel_econ_model.h"
#include "charts/hmi_gauge_mode_model.h"
#include "charts/hmi_trip_mode_model.h"
#include "warnings/hmi_warnings_apps_model.h"
#include "warnings/hmi_warnings_vorn_model.h"
#include "warnings/wrn_mgr.h"

namespace {

TEST(PendingCharts, EventBytesAreRestoredAndQueriesSayNo) {
  hmi_gauge_mode_model_init();
  hmi_gauge_mode_model_init_data();
  EXPECT_EQ(_sfEvent_hmi_gauge_mode_model_, HMI_EVENT_NONE);
  hmi_gauge_mode_model_gateway();
  hmi_gauge_mode_model_enter();  // before start: ignored
  hmi_gauge_mode_model_start();
  hmi_gauge_mode_model_enter();
  hmi_gauge_mode_model_onKeyOk(HMI_KEY_ACTION_PRESS);
  hmi_gauge_mode_model_exit();
  EXPECT_EQ(_sfEvent_hmi_gauge_mode_model_, HMI_EVENT_NONE);

  hmi_warnings_vorn_model_init();
  hmi_warnings_apps_model_init();
  hmi_warnings_vorn_model_gateway();
  hmi_warnings_apps_model_gateway();
  hmi_warnings_vorn_model_start();
  hmi_warnings_apps_model_start();
  hmi_warnings_apps_model_tick();
  hmi_warnings_apps_model_showArea();
  EXPECT_EQ(_sfEvent_hmi_warnings_apps_model_, HMI_EVENT_NONE);
  EXPECT_EQ(_sfEvent_hmi_warnings_vorn_model_, HMI_EVENT_NONE);
  hmi_warnings_vorn_model_setMode(8);
  EXPECT_EQ(hmi_warnings_vorn_model_getMode(), 8);

  EXPECT_EQ(WrnMgrAnyUnacknowledged(), 0);
  EXPECT_EQ(WrnMgrAnyUnacknowledgedNotApps(), 0);
  EXPECT_EQ(WrnMgrAnyPending(), 0);
  EXPECT_EQ(hmi_etm_vorn_model_isEntryArmed(), 0);
  EXPECT_EQ(hmi_trip_mode_model_isResetShown(), 0);
  EXPECT_EQ(hmi_fuel_econ_model_isResetShown(), 0);
}

}  // namespace
