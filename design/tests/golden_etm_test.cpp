// Golden pictures of the engineering test mode's design: both lines at their
// full 30 characters in the fixed-pitch face, and a pop-up over the test mode,
// whose deck keeps its card while the pop-up is up.
#include <gtest/gtest.h>

#include "design/tests/screen_rig.h"

namespace {

using screens::expect_screen;
using screens::text;
using screens::value;

void test_mode(const char* line1, const char* line2) {
  screens::hide_all_decks();
  value("etm_deck", 1);
  text("etm_line_1_text", line1);
  text("etm_line_2_text", line2);
}

TEST(GoldenEtm, ThirtyCharactersOnBothLines) {
  expect_screen("etm_thirty_characters",
                [] { test_mode("012345678901234567890123456789", "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"); });
}

TEST(GoldenEtm, BlanksOfTheFormsLineUp) {
  // "  %3u.%1u MPH" of 653 over its dash form: the point stays in its column.
  expect_screen("etm_status_forms", [] { test_mode("  ---.- MPH", "   65.3 MPH"); });
}

TEST(GoldenEtm, PopupCoversTheTestMode) {
  expect_screen("etm_under_popup", [] {
    test_mode("VEHICLE SPEED", "   65.3 MPH");
    value("icons_gears_deck", 1);
    value("odo_deck", 1);
    value("tell_tales_deck", 1);
    screens::show_odometer(4213, false);
    value("warnings_deck", 1);
  });
}

}  // namespace
