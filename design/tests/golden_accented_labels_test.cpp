// Labels typed with accents in a design source draw each letter with its own
// glyph: the compiler stores their texts as ISO 8859-1, the bytes by which the
// runtime's fonts are indexed, not as the two or more bytes of UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "board/devices/display/board_run.h"
#include "board/devices/display/display.h"
#include "board/kern.h"
#include "board/sim.h"
#include "runtime/hmi_tables.h"
#include "runtime/nv_client.h"

namespace {

// é is 0xE9, Ñ 0xD1, ú 0xFA, ö 0xF6 and ß 0xDF in ISO 8859-1.
TEST(GoldenAccentedLabels, TheTablesHoldOneByteALetter) {
  ASSERT_EQ(4, hmi_labels_count);
  EXPECT_STREQ("caf\xE9", hmi_labels[0].text);
  EXPECT_STREQ("\xD1" "and\xFA", hmi_labels[1].text);
  EXPECT_STREQ("Gr\xF6\xDF" "e", hmi_labels[2].text);
  EXPECT_STREQ("caf\xE9 \xD1" "and\xFA Gr\xF6\xDF" "e", hmi_labels[3].text);
}

TEST(GoldenAccentedLabels, EachLetterIsDrawnWithItsGlyph) {
  std::string result = "not run";
  ASSERT_TRUE(display::run_on_board(
      [&] {
        const int connection = _NvOpenConnection("accented_labels.dsn", "accented_labels.rtm", 0, 0, nullptr);
        if (connection < 0) return;
        _NvFlush(connection);
        // Two frames: the list runs, then the layer shows the buffer it drew.
        kern::delay(60);
        result = display::check_golden(display::Controller::attach()->compose(), HMI_GOLDEN_DIR, HMI_GOLDEN_OUT_DIR,
                                       "accented_labels");
      },
      board::Clock::Virtual, 600000 * board::kNsPerMs));
  board::halt();
  EXPECT_EQ("", result);
}

}  // namespace
