// The whole program on the board, driven only by the scenario trailer.txt on
// the simulated vehicle controller: rename, mileage reset, delete, the
// default trailer made active and a new trailer named, each checked on the
// wire, in the vehicle's stored trailers and in what the display shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/entry.h"
#include "board/run/runner.h"
#include "board/run/tests/program_rig.h"
#include "board/sim.h"
#include "charts/hmi_system_model_data.h"
#include "charts/hmi_ta_options.h"
#include "charts/hmi_ta_trailer.h"
#include "charts/hmi_truck_apps_model_data.h"

namespace {

constexpr int kRowTrailerName1 = 50;  // frame ids 51 .. 60
constexpr int kRowConnectedTrailer = 60;  // frame id 61
constexpr int kRowDeleteTrailer = 61;     // frame id 62
constexpr int kRowResetMileage = 62;      // frame id 63

struct Request {
  int row;
  std::vector<uint8_t> payload;
  bool operator==(const Request&) const = default;
};

class TrailerScenario : public program_rig::ScenarioRig {
 protected:
  TrailerScenario() : ScenarioRig(HMI_TRAILER_SCENARIO) {}
  // The trailer requests the vehicle received so far.
  std::vector<Request> requests() {
    std::vector<Request> out;
    for (const board::vc::ActionRecord& a : actions(kRowTrailerName1, kRowResetMileage)) out.push_back({a.row, a.payload});
    return out;
  }
  static std::vector<uint8_t> Name(const std::string& s) {
    std::vector<uint8_t> out(15, 0);
    for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<uint8_t>(s[i]);
    return out;
  }
  static std::vector<uint8_t> Value(uint8_t v) { return {v, 0}; }

  const HmiTruckAppsState& ta_ = stHmiTruckAppsModel;
  const HmiTaOptionsState& op_ = stHmiTaOptions;
};

TEST_F(TrailerScenario, RenameResetDeleteDefaultAndNewTrailer) {
  at(4900);
  ASSERT_EQ(stHmiSystemModel.openApp, HMI_APP_TRUCK_APPS);
  ASSERT_EQ(ta_.shown, HMI_TA_TRAILER_PART);
  ASSERT_EQ(ta_.trailerPart, HMI_TA_TRAILER_INFO);

  // Rename: "AB" becomes "ABa", one 15-byte frame; the list returns.
  at(9900);
  EXPECT_EQ(op_.editState, 1);
  EXPECT_EQ(op_.editPosition, 2);
  EXPECT_TRUE(requests().empty());
  golden("trailer_rename_editor");
  at(10900);
  EXPECT_EQ(requests(), (std::vector<Request>{{kRowTrailerName1 + 1, Name("ABa")}}));
  EXPECT_EQ(rig_.vehicle->trailer_name(2), "ABa");
  EXPECT_EQ(op_.editState, 0);
  EXPECT_EQ(op_.rename.cursor, 2);

  // Reset: the short press sends nothing, the long hold resets trailer 1.
  at(13400);
  EXPECT_EQ(op_.resetState, 1);
  EXPECT_EQ(requests().size(), 1u);
  at(15400);
  EXPECT_EQ(op_.resetState, 2);
  at(16000);
  EXPECT_EQ(op_.resetState, 4);
  EXPECT_EQ(requests().back(), (Request{kRowResetMileage, Value(1)}));
  EXPECT_EQ(field("Trailer1Distance"), 0u);
  golden("trailer_reset_complete");
  at(18400);
  EXPECT_EQ(op_.resetState, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(trailer_table[0].name)), "Boat Trailer");
  EXPECT_EQ(trailer_table[0].distance, 0u);  // 0 shown from the vehicle's next message

  // Delete trailer 2, answered 2 s late: the list after the message is still
  // the old one, the highlight on the chosen entry; the vehicle then moves
  // its later trailers down.
  at(22400);
  EXPECT_EQ(op_.deleteState, 3);
  EXPECT_EQ(requests().back(), (Request{kRowDeleteTrailer, Value(2)}));
  EXPECT_EQ(rig_.vehicle->trailer_name(2), "ABa");
  at(23800);
  EXPECT_EQ(op_.deleteState, 0);
  EXPECT_EQ(op_.del.count, 2);
  EXPECT_EQ(op_.del.cursor, 2);
  EXPECT_EQ(op_.del.line, 2);
  golden("trailer_delete_list_late_answer");
  at(24400);
  EXPECT_EQ(rig_.vehicle->trailer_name(2), "");

  // "Default Trailer": value 11 on frame id 61, shown at once and held for 6
  // ticks; the vehicle, 1 s late, still reports trailer 1 after them, then 11.
  at(27100);
  EXPECT_EQ(requests().back(), (Request{kRowConnectedTrailer, Value(11)}));
  EXPECT_EQ(ta_.trailerPart, HMI_TA_TRAILER_INFO);
  EXPECT_EQ(ta_.shownConnectedTrailer, 11);
  EXPECT_EQ(field("CurrentConnectedTrailer"), 1u);
  golden("trailer_default_trailer_shown");
  at(27500);
  EXPECT_EQ(ta_.shownConnectedTrailer, 1);
  at(27950);
  EXPECT_EQ(field("CurrentConnectedTrailer"), 1u);
  at(28400);
  EXPECT_EQ(field("CurrentConnectedTrailer"), 11u);

  // A new trailer in the first free row (trailer 2), then the list again.
  at(30900);
  EXPECT_EQ(op_.editState, 1);
  EXPECT_EQ(op_.editIsRename, 0);
  EXPECT_EQ(op_.editRow, 1);
  at(31900);
  EXPECT_EQ(requests().back(), (Request{kRowTrailerName1 + 1, Name("b")}));
  EXPECT_EQ(rig_.vehicle->trailer_name(2), "b");
  EXPECT_EQ(op_.item, HMI_TA_OPTION_SELECT);
  EXPECT_EQ(op_.select.cursor, 2);  // the named trailer, the last stored one
  at(33900);
  EXPECT_EQ(ta_.trailerPart, HMI_TA_TRAILER_INFO);
  EXPECT_EQ(requests().size(), 5u);
}

}  // namespace
