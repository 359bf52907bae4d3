// The entry gesture through the real system chart, its keys region and the
// decoder: OK held while the received power mode goes from 0 to 2, then 100
// ticks to arm; the test mode opens on the next tick and closes when disarmed.
#include <gtest/gtest.h>

#include <map>

#include "charts/hmi_etm_vorn_model.h"
#include "charts/tests/etm_rig.h"
#include "charts/tests/system_fakes.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_rx.h"

namespace {

// The vehicle at tick t, relative to the tick T on which power mode 2 is decoded.
struct Vehicle {
  int from;  // first tick of this segment
  uint8_t power_mode;
  uint8_t ok;
  uint8_t voltage;
};

class EtmGesture : public testing::Test {
 protected:
  static constexpr int kFirst = -5;

  void SetUp() override {
    EtmFreshWorld();
    hmi_etm_vorn_model_init();
    hmi_etm_vorn_model_init_data();
    hmi_etm_vorn_model_gateway();
    PowerUp();
    hmi_etm_vorn_model_start();
    EtmRows();
  }

  // Runs ticks kFirst..last; returns the ticks on which the detection was armed.
  std::vector<int> Run(const std::vector<Vehicle>& segments, int last) {
    std::vector<int> armed;
    for (int t = kFirst; t <= last; ++t) {
      Apply(segments, t);
      hmi_system_model_onTick();
      if (hmi_etm_vorn_model_isEntryArmed()) armed.push_back(t);
      rows_[t] = EtmRows();
    }
    return armed;
  }

  void Apply(const std::vector<Vehicle>& segments, int t) {
    const Vehicle* v = &segments.front();
    for (const Vehicle& s : segments) {
      if (s.from <= t) v = &s;
    }
    EtmRawPeriodic("PowerMode", v->power_mode);
    // Running in power modes 2 and 3, parked and off below.
    EtmRawPeriodic("VehicleStateCode", v->power_mode >= 2 ? 9 : 0);
    EtmRawPeriodic("KeyOk", v->ok);
    EtmRawPeriodic("AbVoltage", v->voltage);
  }

  static std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int t = first; t <= last; ++t) out.push_back(t);
    return out;
  }

  std::map<int, std::vector<int>> rows_;
};

TEST_F(EtmGesture, ArmsOnT100OpensOnT101AndTheReleaseStartsTheGaugeTest) {
  const std::vector<Vehicle> gesture = {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {105, 2, 0, 0}};
  for (int t = kFirst; t <= 110; ++t) {
    Apply(gesture, t);
    gGfx.Clear();
    hmi_system_model_onTick();
    const std::vector<int> rows = EtmRows();
    EXPECT_EQ(hmi_etm_vorn_model_isEntryArmed(), t >= 100 ? 1 : 0) << "tick " << t;
    if (t == 0) {
      EXPECT_EQ(Sys.screen, HMI_SCREEN_APPLICATIONS);
    }
    if (t < 101) {
      EXPECT_NE(Sys.screen, HMI_SCREEN_TEST_MODE) << "tick " << t;
      EXPECT_EQ(rows, std::vector<int>{}) << "tick " << t;
    } else if (t == 101) {
      EXPECT_EQ(Sys.screen, HMI_SCREEN_TEST_MODE);
      EXPECT_EQ(rows, std::vector<int>{24});
      EXPECT_EQ(gGfx.value[HMI_ANIM_etm_deck], 1);
      EXPECT_EQ(Line1(), "ENGINEERING");
      EXPECT_EQ(Line2(), "TEST MODE");
    } else if (t == 105) {
      EXPECT_EQ(rows, std::vector<int>{21});
      EXPECT_EQ(Line1(), "GAUGE");
      EXPECT_EQ(Line2(), "TEST");
    } else {
      EXPECT_EQ(rows, std::vector<int>{}) << "tick " << t;
    }
  }
  // The next OK press steps to the patterns.
  EtmRawPeriodic("KeyOk", 1);
  hmi_system_model_onTick();
  EXPECT_EQ(stHmiEtmVornModel.screen, 2);
  EXPECT_EQ(gGfx.value[HMI_ANIM_etm_deck], 3);
}

TEST_F(EtmGesture, DetectionTable) {
  struct Case {
    const char* name;
    std::vector<Vehicle> vehicle;
    std::vector<int> armed;
  };
  const Case cases[] = {
      {"held through", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}}, Range(100, 159)},
      {"from power mode 1 to 3", {{kFirst, 1, 1, 0}, {0, 3, 1, 0}}, Range(100, 159)},
      {"released on T+99", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {99, 2, 0, 0}}, {}},
      {"pressed after the change", {{kFirst, 0, 0, 0}, {0, 2, 0, 0}, {1, 2, 1, 0}}, {}},
      {"power mode 0 while counting", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {50, 0, 1, 0}}, {}},
      {"voltage while counting", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {50, 2, 1, 1}, {51, 2, 1, 0}}, {}},
      {"power mode 1 while armed", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {110, 2, 0, 0}, {120, 1, 0, 0}}, Range(100, 119)},
      {"voltage while armed", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {110, 2, 0, 0}, {120, 2, 0, 1}}, Range(100, 119)},
      {"released, left up", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {110, 2, 0, 0}}, Range(100, 300)},
      // A release restarts the 60: pressed again on T+140, disarmed 60 ticks of OK down later.
      {"released and held again",
       {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {130, 2, 0, 0}, {140, 2, 1, 0}},
       Range(100, 198)},
      {"two releases", {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {130, 2, 0, 0}, {131, 2, 1, 0}, {180, 2, 0, 0}, {181, 2, 1, 0}},
       Range(100, 239)},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Run(c.vehicle, 300), c.armed) << c.name;
  }
}

TEST_F(EtmGesture, HeldAfterArmingDisarmsAndReturnsToTheApplications) {
  Run({{kFirst, 0, 1, 0}, {0, 2, 1, 0}}, 170);
  EXPECT_EQ(rows_[101], std::vector<int>{24});
  for (int t = 102; t <= 170; ++t) {
    EXPECT_EQ(rows_[t], t == 161 ? std::vector<int>{25} : std::vector<int>{}) << "tick " << t;
  }
  EXPECT_EQ(Sys.screen, HMI_SCREEN_APPLICATIONS);
  EXPECT_EQ(stHmiEtmVornModel.testMode, HMI_ETM_OFF);
}

TEST_F(EtmGesture, LeavingOnTheBulbScreenEndsTheBulbCheckFirst) {
  // Armed and released, three presses to screen 3, then power mode 0.
  std::vector<Vehicle> v = {{kFirst, 0, 1, 0}, {0, 2, 1, 0}, {105, 2, 0, 0}};
  for (int press = 0; press < 2; ++press) {
    v.push_back({110 + 4 * press, 2, 1, 0});
    v.push_back({112 + 4 * press, 2, 0, 0});
  }
  v.push_back({130, 0, 0, 0});
  Run(v, 131);
  EXPECT_EQ(rows_[101], std::vector<int>{24});
  EXPECT_EQ(rows_[105], std::vector<int>{21});
  EXPECT_EQ(rows_[114], std::vector<int>{22});
  EXPECT_EQ(rows_[130], (std::vector<int>{23, 25}));
  EXPECT_NE(Sys.screen, HMI_SCREEN_TEST_MODE);
}

}  // namespace
