// The placeholder charts follow the execution model and answer "no".
#include <gtest/gtest.h>

#include "charts/hmi_settings_model.h"

namespace {

TEST(PendingCharts, EventBytesAreRestoredAndQueriesSayNo) {
  hmi_settings_model_init();
  hmi_settings_model_init_data();
  EXPECT_EQ(_sfEvent_hmi_settings_model_, HMI_EVENT_NONE);
  hmi_settings_model_gateway();
  hmi_settings_model_enter();  // before start: ignored
  hmi_settings_model_start();
  hmi_settings_model_enter();
  hmi_settings_model_onKeyOk(HMI_KEY_ACTION_PRESS);
  hmi_settings_model_exit();
  EXPECT_EQ(_sfEvent_hmi_settings_model_, HMI_EVENT_NONE);

  EXPECT_EQ(hmi_settings_model_isModal(), 0);
}

}  // namespace
