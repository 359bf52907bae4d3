// The language switch and text lookup that the charts and the graphics task use.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "vehicle_data/hmi_lng.h"

namespace {

constexpr char kFill = 0x7F;

TEST(LngLookup, StartsInEnglish) {
  EXPECT_EQ(HmiLngGetLanguage(), HMI_LNG_ENGLISH);
  char buf[HMI_LNG_MAX_TEXT_BYTES];
  ASSERT_EQ(HmiLngGetText(36, buf), 1);
  EXPECT_STREQ(buf, "Fuel Economy");
}

TEST(LngLookup, SetLanguageTakesOnlyTheThreeLanguages) {
  struct Case {
    uint8_t value;
    uint8_t result;
    uint8_t language_after;
  };
  // Each case starts from the language the previous one left.
  const Case cases[] = {{1, 1, HMI_LNG_SPANISH}, {3, 0, HMI_LNG_SPANISH}, {2, 1, HMI_LNG_FRENCH},
                        {255, 0, HMI_LNG_FRENCH}, {0, 1, HMI_LNG_ENGLISH}, {4, 0, HMI_LNG_ENGLISH}};
  for (const Case& c : cases) {
    EXPECT_EQ(HmiLngSetLanguage(c.value), c.result) << "value " << int(c.value);
    EXPECT_EQ(HmiLngGetLanguage(), c.language_after) << "value " << int(c.value);
    EXPECT_EQ(u8LngCurrentLanguageID.load(), c.language_after) << "value " << int(c.value);
  }
}

TEST(LngLookup, TextFollowsTheCurrentLanguage) {
  char buf[HMI_LNG_MAX_TEXT_BYTES];
  ASSERT_EQ(HmiLngSetLanguage(HMI_LNG_SPANISH), 1);
  ASSERT_EQ(HmiLngGetText(36, buf), 1);
  EXPECT_STREQ(buf, "Econ. Comb");
  EXPECT_STREQ(HmiLngTextOf(60), "Presionar OK p/ajuste");
  ASSERT_EQ(HmiLngSetLanguage(HMI_LNG_FRENCH), 1);
  ASSERT_EQ(HmiLngGetText(36, buf), 1);
  EXPECT_STREQ(buf, "Consom");
  EXPECT_STREQ(HmiLngTextOf(60), "Tenir OK r\351init");
  ASSERT_EQ(HmiLngSetLanguage(HMI_LNG_ENGLISH), 1);
  EXPECT_STREQ(HmiLngTextOf(60), "Hold OK to Reset");
}

TEST(LngLookup, LastTextIsCopiedWithTerminatorAndNothingMore) {
  char buf[HMI_LNG_MAX_TEXT_BYTES];
  std::memset(buf, kFill, sizeof buf);
  ASSERT_EQ(HmiLngGetText(739, buf), 1);
  EXPECT_STREQ(buf, "Up to 8 km/h");
  const size_t n = std::strlen("Up to 8 km/h");
  for (size_t i = n + 1; i < sizeof buf; ++i) {
    EXPECT_EQ(buf[i], kFill) << "byte " << i << " written past the terminator";
  }
}

TEST(LngLookup, IdsFromTheCountOnAreRefusedWithoutCopying) {
  // Ids are 32 bits wide: 65536 + 5 must not be taken for text 5.
  const uint32_t ids[] = {740, 741, 1000, 65535, 65536 + 5, 0x80000000u, 0xFFFFFFFFu};
  for (uint32_t id : ids) {
    char buf[HMI_LNG_MAX_TEXT_BYTES];
    std::memset(buf, kFill, sizeof buf);
    EXPECT_EQ(HmiLngGetText(id, buf), 0) << "id " << id;
    for (char c : buf) {
      ASSERT_EQ(c, kFill) << "id " << id;
    }
    EXPECT_EQ(HmiLngTextOf(id), nullptr) << "id " << id;
    EXPECT_EQ(HmiLngGetText(id, nullptr), 0) << "id " << id;
  }
}

TEST(LngLookup, NullBufferWithValidIdSucceeds) {
  EXPECT_EQ(HmiLngGetText(0, nullptr), 1);
  EXPECT_EQ(HmiLngGetText(739, nullptr), 1);
}

// The logic task switches the language while the graphics task looks texts
// up; every lookup must give the text of one of the three languages. Both
// loops start together and run unordered, so a race on the language shows
// under the thread sanitizer.
TEST(LngLookup, LanguageChangesWhileAnotherThreadLooksUp) {
  const char* const choices[] = {tLngTextEnglish[36], tLngTextSpanish[36], tLngTextFrench[36]};
  constexpr int kRounds = 20000;
  std::atomic<int> ready{0};
  auto start_together = [&ready] {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
  };
  std::thread writer([&] {
    start_together();
    for (int i = 0; i < kRounds; ++i) {
      HmiLngSetLanguage(static_cast<uint8_t>(i % 3));
    }
  });
  start_together();
  unsigned bad = 0;
  for (int i = 0; i < kRounds; ++i) {
    char buf[HMI_LNG_MAX_TEXT_BYTES];
    if (HmiLngGetText(36, buf) != 1 ||
        (std::strcmp(buf, choices[0]) != 0 && std::strcmp(buf, choices[1]) != 0 &&
         std::strcmp(buf, choices[2]) != 0)) {
      ++bad;
    }
    if (HmiLngGetLanguage() >= HMI_LNG_LANGUAGE_COUNT) {
      ++bad;
    }
  }
  writer.join();
  EXPECT_EQ(bad, 0u);
}

}  // namespace
