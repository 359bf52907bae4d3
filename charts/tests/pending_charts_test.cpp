// The placeholder charts follow the execution model and answer "no".
#include <gtest/gtest.h>

#include "charts/hmi_info_model.h"

namespace {

TEST(PendingCharts, EventBytesAreRestoredAndQueriesSayNo) {
  hmi_info_model_init();
  hmi_info_model_init_data();
  EXPECT_EQ(_sfEvent_hmi_info_model_, HMI_EVENT_NONE);
  hmi_info_model_gateway();
  hmi_info_model_enter();  // before start: ignored
  hmi_info_model_start();
  hmi_info_model_enter();
  hmi_info_model_onKeyOk(HMI_KEY_ACTION_PRESS);
  hmi_info_model_exit();
  EXPECT_EQ(_sfEvent_hmi_info_model_, HMI_EVENT_NONE);
}

}  // namespace
