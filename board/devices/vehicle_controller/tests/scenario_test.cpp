// Scenario scripts: parsing and what each step does to the vehicle state.
#include <gtest/gtest.h>

#include <string>

#include "board/devices/vehicle_controller/scenario.h"
#include "board/sim.h"

namespace {

using board::vc::Scenario;

TEST(ScenarioParse, TimesAbsoluteAndRelative) {
  Scenario s;
  std::string err;
  ASSERT_TRUE(board::vc::parse_scenario("# c\n0 power 1\n250ms key ok down\n+50ms key ok up\n1.5s speed 30\n"
                                        "+800us field Odometer 0x10\n2s end\n3s power 2\n",
                                        &s, &err))
      << err;
  ASSERT_EQ(6u, s.steps.size());  // nothing after "end"
  const uint64_t ms = 1000000;
  EXPECT_EQ(0u, s.steps[0].at_ns);
  EXPECT_EQ(250 * ms, s.steps[1].at_ns);
  EXPECT_EQ(300 * ms, s.steps[2].at_ns);
  EXPECT_EQ(1500 * ms, s.steps[3].at_ns);
  EXPECT_EQ(1500 * ms + 800000, s.steps[4].at_ns);
  EXPECT_EQ(2000 * ms, s.end_ns);
  EXPECT_EQ(4, s.steps[2].line);  // line 1 is the comment
}

TEST(ScenarioParse, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 fly 3\n", "line 1: unknown command \"fly\""},
      {"\n\nx power 1\n", "line 3: bad time \"x\""},
      {"1s power 1\n500ms power 2\n", "line 2: time goes backwards"},
      {"0 power 4\n", "line 1: power mode 0..3"},
      {"0 key menu down\n", "line 1: unknown key \"menu\""},
      {"0 key ok pressed\n", "line 1: key state is down or up"},
      {"0 power\n", "line 1: wrong number of arguments for power"},
      {"0 trailer 11 x\n", "line 1: trailer 1..10 with a name of at most 15 characters"},
      {"0 trailer 1 \"Sixteen chars!!!\"\n", "line 1: trailer 1..10 with a name of at most 15 characters"},
      {"0 field Odometer 12abc\n", "line 1: bad value \"12abc\""},
      {"0 period 5 20ms\n", "line 1: data message 2..4"},
      {"5ms\n", "line 1: a time and a command are needed"},
  };
  for (const Case& c : cases) {
    Scenario s;
    std::string err;
    EXPECT_FALSE(board::vc::parse_scenario(c.text, &s, &err)) << c.text;
    EXPECT_EQ(c.error, err) << c.text;
  }
}

TEST(ScenarioApply, StepsSetTheRawFields) {
  board::serial::SerialLink link;
  board::vc::VehicleController vc(link);
  Scenario s;
  std::string err;
  ASSERT_TRUE(board::vc::parse_scenario("0 power 2\n0 key ok down\n0 speed 55.5\n0 warning DoorAjarBits 5\n"
                                        "0 setting LanguageSetting 2\n0 trailer 3 Horse Box\n0 field TransTemp -40\n"
                                        "0 field EtmTachometerRpm 3000\n0 fault refuse 4\n0 fault stall 1 7\n",
                                        &s, &err))
      << err;
  for (const auto& step : s.steps) ASSERT_TRUE(board::vc::apply_step(vc, step, &err)) << err;
  std::vector<uint8_t> p = vc.periodic();
  EXPECT_EQ(2, p[0] & 3);            // power mode, byte 0 bits 0-1
  EXPECT_EQ(0x08, p[43] & 0x08);     // OK key, byte 43 bit 3
  EXPECT_EQ(5, p[45] & 0x1F);        // door ajar bits, byte 45 bits 0-4
  EXPECT_EQ(2, p[63] & 3);           // language, byte 63 bits 0-1
  EXPECT_EQ(0xFF, p[8]);             // -40 = 0xFFD8 at bytes 8-9
  EXPECT_EQ(0xD8, p[9]);
  std::vector<uint8_t> e = vc.etm();
  EXPECT_EQ(0x02, e[120]);           // 555 tenths of mph = 0x022B at bytes 120-121
  EXPECT_EQ(0x2B, e[121]);
  EXPECT_EQ(0x0B, e[126]);           // 3000 rpm = 0x0BB8 at bytes 126-127
  EXPECT_EQ(0xB8, e[127]);
  EXPECT_EQ("Horse Box", vc.trailer_name(3));
  EXPECT_EQ(4, vc.faults().refuse);
  EXPECT_EQ(1, vc.faults().stall);
  EXPECT_EQ(7, vc.faults().stall_at_word);

  board::vc::ScenarioStep bad;
  bad.words = {"field", "NoSuchField", "1"};
  EXPECT_FALSE(board::vc::apply_step(vc, bad, &err));
  EXPECT_EQ("no field named \"NoSuchField\"", err);
}

TEST(ScenarioFile, TheSampleDriveParses) {
  Scenario s;
  std::string err;
  ASSERT_TRUE(board::vc::load_scenario(HMI_VC_SCENARIO_DIR "/drive.txt", &s, &err)) << err;
  EXPECT_EQ(21000000000u, s.end_ns);
}

}  // namespace
