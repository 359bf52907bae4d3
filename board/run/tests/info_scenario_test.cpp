// The information scenario played on the whole program in virtual time: the
// texts the information chart and the pop-ups it borrowed sent, in order.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "board/entry.h"
#include "board/run/runner.h"
#include "charts/hmi_info_model_data.h"
#include "charts/hmi_system_model_data.h"
#include "platform/hmi_gfx.h"

namespace {
std::mutex gMutex;
// "name=text" for plain texts, "name=[id]" for language texts.
std::vector<std::string> gTexts;

const char* const kNames[HMI_GFX_ANIMATION_COUNT] = {
#define HMI_ANIMATION(index, name) #name,
#include "design/animation_names.def"
#undef HMI_ANIMATION
};

void Note(uint16_t animation, const std::string& text) {
  if (animation >= HMI_GFX_ANIMATION_COUNT) return;
  const std::string name = kNames[animation];
  if (name.rfind("info_", 0) != 0 && name != "warnings_line_1_text") return;
  std::lock_guard<std::mutex> g(gMutex);
  gTexts.push_back(name + "=" + text);
}

// Whether `wanted` occur in `texts` in this order (others may come between).
bool InOrder(const std::vector<std::string>& texts, const std::vector<std::string>& wanted) {
  size_t k = 0;
  for (const std::string& t : texts) {
    if (k < wanted.size() && t == wanted[k]) ++k;
  }
  return k == wanted.size();
}
}  // namespace

extern "C" void __real__Z13HmiGfxSetTexttPKc(uint16_t animation, const char* text);
extern "C" void __wrap__Z13HmiGfxSetTexttPKc(uint16_t animation, const char* text) {
  Note(animation, text != nullptr ? text : "");
  __real__Z13HmiGfxSetTexttPKc(animation, text);
}
extern "C" void __real__Z21HmiGfxSetLanguageTexttt(uint16_t animation, uint16_t id);
extern "C" void __wrap__Z21HmiGfxSetLanguageTexttt(uint16_t animation, uint16_t id) {
  Note(animation, "[" + std::to_string(id) + "]");
  __real__Z21HmiGfxSetLanguageTexttt(animation, id);
}

namespace {

TEST(InfoScenario, ReviewSystemCheckTrailerDetailAndSentrelPageThroughTheVehicle) {
  board::run::Options options;
  options.clock = board::Clock::Virtual;
  options.scenario = HMI_VC_SCENARIO_DIR "/info.txt";
  board::run::Rig rig;
  std::string error;
  ASSERT_TRUE(board::run::bring_up(options, &rig, &error)) << error;
  board::run::run(options, &rig, hmi_program_main);

  std::lock_guard<std::mutex> g(gMutex);
  EXPECT_TRUE(InOrder(gTexts, {
                                  // the two pop-ups as they were raised
                                  "warnings_line_1_text=[88]",
                                  "warnings_line_1_text=[95]",
                                  // the menu with the count, System Check
                                  "info_menu_1_line_1_text=[312]",
                                  "info_menu_1_line_3_text= 2 Warnings",
                                  // the review: 12, 24, Prev 12, OK 24
                                  "warnings_line_1_text=[88]",
                                  "warnings_line_1_text=[95]",
                                  "warnings_line_1_text=[88]",
                                  "warnings_line_1_text=[95]",
                                  // the list, its second page, the detail
                                  "info_menu_1_title_text=[381]",
                                  "info_menu_1_line_1_end_text=100%",
                                  "info_menu_1_line_4_end_text=250 mi to E",
                                  "warnings_line_1_text=Trailer Brake Gain:   5.5",
                                  "warnings_line_1_text=Trailer Brake Gain:   7.0",
                                  // the Sentrel page and the fourth key
                                  "info_menu_2_line_1_text= 3 Sentrels",
                                  "info_menu_2_line_2_text=   123.4 Sentrel mi",
                                  "info_menu_2_line_3_text= 1 Admin Key",
                                  "info_menu_2_line_1_text= 4 Sentrels",
                              }));
  for (const std::string& t : gTexts) EXPECT_LE(t.size() - t.find('=') - 1, 30u) << t;
  // Back twice: the main menu again, the chart idle.
  EXPECT_EQ(stHmiSystemModel.openApp, HMI_APP_MAIN_MENU);
  EXPECT_EQ(stHmiInfoModel.child, HMI_APP_IDLE);
  EXPECT_EQ(stHmiInfoModel.currentWarning, 24);
}

}  // namespace
