/*
 * Exercises the client interface against the test design, checking both the returned codes and
 * what reached the design's tables. Tests of the Client fixture run their body inside onBoard,
 * after a successful connect, so they begin with the display open. Sends go in through the public
 * calls, while the helpers read objects, boxes and functions straight from the tables.
 * _nuvraAPIUpdates, compared with a value taken earlier, shows how many redraws a step cost.
 * Events of the design itself are played by calling the router directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "board/devices/display/board_run.h"

#include "runtime/nuvra_display.h"
#include "runtime/nv_client.h"
#include "runtime/tests/design_helpers.h"

namespace {

class Client : public testing::Test {
 protected:
  // The display opens the graphics library, which needs the board and its
  // display controller: every body runs as the program on the board.
  void onBoard(const std::function<void()>& body) {
    ASSERT_TRUE(display::run_on_board([&] {
      // A failed assertion leaves only this lambda, so the body does not run without a connection.
      ASSERT_EQ(_NvOpenConnection("..\\nuvra\\design\\hmi.dsn", "..\\nuvra\\design\\hmi.rtm", 0, 0, nullptr), 0);
      body();
    }));
    board::halt();
  }
  // Looks the name up through the client, so it gives -1 when there is no connection; tests that
  // run unconnected use idOf.
  int id(const char* name) { return _NvEventId(0, name); }
};

TEST(ClientClosed, CallsBeforeTheConnectionDoNothing) {
  // A valid id found without the client, so the failures below come from the missing connection
  // and not from the range check.
  const int32_t spin = idOf("test_spin");
  EXPECT_EQ(_NvEventId(0, "test_spin"), -1);
  EXPECT_EQ(_NvSendEventById(0, spin, 0), -1);
  EXPECT_EQ(_NvSendTextById(0, spin, "a"), -1);
  EXPECT_EQ(_NvSetCaching(0, 1), -1);
  EXPECT_EQ(_NvFlush(0), -1);
  EXPECT_EQ(targetOf("test_spin").alpha, -1);
  EXPECT_EQ(nuvraDisplayState(), NUVRA_DISPLAY_CLOSED);
}

// _NvOpenConnection sends and reads two handshake names. This design has neither, and connecting
// must work all the same.
TEST_F(Client, OpensTheDisplayOnADesignWithoutTheHandshakeNames) {
  onBoard([&] {
    EXPECT_EQ(_NvConnected, 1);
    EXPECT_EQ(nuvraDisplayState(), NUVRA_DISPLAY_OPEN);
    EXPECT_EQ(nuvraNameToId("nuvraTeStEvEnT"), -1);
    EXPECT_EQ(nuvraNameToId("nuvraDesignLoaded"), -1);
    EXPECT_EQ(id("test_spin"), idOf("test_spin"));
    EXPECT_EQ(id("info_title_text"), -1);
  });
}

TEST_F(Client, WithCachingEventsApplyAtOnceAndRedrawOnlyOnFlush) {
  onBoard([&] {
    ASSERT_EQ(_NvSetCaching(0, 1), 0);
    const int32_t updates = _nuvraAPIUpdates;
    EXPECT_EQ(_NvSendEventById(0, id("test_spin"), 2), 0);
    EXPECT_EQ(_NvSendEventById(0, id("test_deck"), 1), 0);
    // Routing has already changed the objects here; only the drawing waits for the flush.
    EXPECT_EQ(targetOf("test_spin").alpha, 255);
    EXPECT_EQ(hmi_dobjs[targetIndex("test_deck")].childCount, 1);
    // Compared as a list, so the number, order and layers of the boxes count as well.
    EXPECT_EQ(damage(), (std::vector<Ext>{{99, 99, 121, 121, 0}, {300, 100, 380, 140, 0}}));
    EXPECT_EQ(_nuvraAPINeedUpdate, 1);
    EXPECT_EQ(_nuvraAPIUpdates, updates);

    EXPECT_EQ(_NvFlush(0), 0);
    EXPECT_EQ(_nuvraAPIUpdates, updates + 1);
    EXPECT_EQ(hmi_extents_count, 0);
    EXPECT_EQ(_nuvraAPINeedUpdate, 0);
    // Nothing pending: the flush does nothing.
    EXPECT_EQ(_NvFlush(0), 0);
    EXPECT_EQ(_nuvraAPIUpdates, updates + 1);
    // A send that changes nothing leaves nothing pending.
    EXPECT_EQ(_NvSendEventById(0, id("test_spin"), 2), 0);
    EXPECT_EQ(_nuvraAPINeedUpdate, 0);
  });
}

TEST_F(Client, ManySendsWithCachingStillRedrawOnce) {
  onBoard([&] {
    ASSERT_EQ(_NvSetCaching(0, 1), 0);
    const int32_t updates = _nuvraAPIUpdates;
    // The 50th and 100th of these sends also poll input, and those polls must not cause a redraw.
    for (int i = 0; i < 120; ++i) EXPECT_EQ(_NvSendEventById(0, id("test_spin"), i % 3), 0);
    EXPECT_EQ(_nuvraAPIUpdates, updates);
    EXPECT_EQ(_NvFlush(0), 0);
    EXPECT_EQ(_nuvraAPIUpdates, updates + 1);
  });
}

TEST_F(Client, WithoutCachingEverySendThatChangesRedraws) {
  onBoard([&] {
    const int32_t updates = _nuvraAPIUpdates;
    EXPECT_EQ(_NvSendEventById(0, id("test_spin"), 2), 0);
    EXPECT_EQ(_nuvraAPIUpdates, updates + 1);
    EXPECT_EQ(hmi_extents_count, 0);
    // The same value again changes nothing, so the update count below stays where it was.
    EXPECT_EQ(_NvSendEventById(0, id("test_spin"), 2), 0);
    EXPECT_EQ(_nuvraAPIUpdates, updates + 1);
    // Switching caching off with an update pending redraws it.
    _NvSetCaching(0, 1);
    // Held back by caching, so the one further redraw counted below comes from switching caching
    // off.
    _NvSendEventById(0, id("test_spin"), 0);
    _NvSetCaching(0, 0);
    EXPECT_EQ(_nuvraAPIUpdates, updates + 2);
  });
}

TEST_F(Client, ATextGoesOutAsItsBytesThenZeroAndRedrawsOnceAtTheEnd) {
  onBoard([&] {
    const int32_t updates = _nuvraAPIUpdates;
    HmiCustS& s = hmi_custS[funcOf("test_string").argument];
    // The second function bound to the name. Its object keeps the last value sent, which shows
    // that the closing 0 came after the bytes.
    HmiDobj& echo = targetOf("test_string", 1);
    EXPECT_EQ(_NvSendTextById(0, id("test_string"), "ab"), 0);
    EXPECT_STREQ(s.string, "ab");
    EXPECT_EQ(s.flags & HMI_CUSTS_COMPLETE, HMI_CUSTS_COMPLETE);
    EXPECT_EQ(echo.lastAnimValue, 0);  // 97, 98, then 0
    EXPECT_EQ(hmi_curValue[id("test_string")], 0);
    // Three events went out, but sendText cached them and drew once.
    EXPECT_EQ(_nuvraAPIUpdates, updates + 1);
    // Caching was off before the text, so it must be off again after it.
    EXPECT_EQ(_nuvraAPICaching, 0);
    // Bytes above 127 go out as unsigned values.
    EXPECT_EQ(_NvSendTextById(0, id("test_string"), "\xE9"), 0);
    EXPECT_STREQ(s.string, "\xE9");
    // A null text sends the value 0.
    EXPECT_EQ(_NvSendTextById(0, id("test_string"), nullptr), 0);
  });
}

TEST_F(Client, IdsOutOfRangeAndOtherConnectionsFail) {
  onBoard([&] {
    const int32_t updates = _nuvraAPIUpdates;
    EXPECT_EQ(_NvSendEventById(0, -1, 2), -1);
    // The count is the first id past the end, so together with -1 both edges of the range are
    // tried.
    EXPECT_EQ(_NvSendEventById(0, hmi_funcIndex_count, 2), -1);
    EXPECT_EQ(_NvSendTextById(0, -1, "ab"), -1);
    // The id is valid, so only the connection number can make this call fail.
    EXPECT_EQ(_NvSendEventById(1, id("test_spin"), 2), -1);
    EXPECT_EQ(_NvSendTextById(1, id("test_string"), "ab"), -1);
    EXPECT_EQ(_NvFlush(1), -1);
    EXPECT_EQ(_NvSetCaching(-1, 1), -1);
    EXPECT_EQ(targetOf("test_spin").alpha, -1);
    // The string still holds its starting text, so neither of the refused texts sent a byte.
    EXPECT_STREQ(hmi_custS[funcOf("test_string").argument].string, "xy");
    EXPECT_EQ(_nuvraAPIUpdates, updates);
    EXPECT_EQ(_nuvraAPICaching, 0);
  });
}

TEST_F(Client, AfterADisconnectCallsDoNothing) {
  onBoard([&] {
    EXPECT_EQ(_NvDisconnect(0), 0);
    EXPECT_EQ(_NvConnected, 0);
    EXPECT_EQ(nuvraDisplayState(), NUVRA_DISPLAY_CLOSED);
    // Uses idOf because id would give -1 here, and the range check could then hide a missing
    // connection check.
    EXPECT_EQ(_NvSendEventById(0, idOf("test_spin"), 2), -1);
    EXPECT_EQ(targetOf("test_spin").alpha, -1);
  });
}

TEST_F(Client, SelectedNamesQueueTheDesignsReportsButNotTheClientsOwnSends) {
  onBoard([&] {
    EXPECT_EQ(_NvSelectEvent(0, "test_spin"), 0);
    EXPECT_EQ(_NvIsSelected(0, "test_spin"), 1);
    EXPECT_EQ(_NvSendEventById(0, id("test_spin"), 2), 0);
    EXPECT_EQ(_NvQueuedCount(0), 0);  // no echo
    // An event routed by the design itself is queued.
    nuvraRouteEventId(idOf("test_spin"), 1);
    nuvraRouteEventId(idOf("test_spin"), 0);
    nuvraRouteEventId(idOf("test_edge"), 10);  // not selected
    EXPECT_EQ(_NvQueuedCount(0), 2);
    // No event here carries this value, so the check after the call shows that it was written.
    int value = -5;
    EXPECT_EQ(_NvTakeValue(0, "test_spin", &value), 0);
    EXPECT_EQ(value, 0);  // the last one queued
    EXPECT_EQ(_NvQueuedCount(0), 0);
    EXPECT_EQ(_NvTakeValue(0, "test_spin", &value), -1);
    // The queue is empty by now, so this value comes from nuvraCurrentValue.
    EXPECT_EQ(_NvGetValue(0, "test_spin", &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(_NvUnselectEvent(0, "test_spin"), 0);
    EXPECT_EQ(_NvIsSelected(0, "test_spin"), 0);
  });
}

TEST_F(Client, TheQueueDropsEventsWhenFull) {
  onBoard([&] {
    ASSERT_EQ(_NvSelectAll(0), 0);
    // Values 0 to 99 fill the ring and the last 50 are refused, so the oldest event still holds 0.
    for (int i = 0; i < 150; ++i) nuvraRouteEventId(idOf("test_empty"), i);
    EXPECT_EQ(_NvQueuedCount(0), 100);
    const char* name = nullptr;
    int value = -1;
    EXPECT_EQ(_NvNextEvent(0, &name, &value), 0);
    EXPECT_STREQ(name, "test_empty");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(_NvQueuedCount(0), 99);
  });
}

// The text object answers -1 on its key-text name with its shown text, one
// character an event, then 0.
TEST_F(Client, GetTextCopiesTheShownTextAndReturnsZero) {
  onBoard([&] {
    ASSERT_EQ(_NvSendTextById(0, id("test_text"), "12.5"), 0);
    char buffer[16];
    // Filled with x so that bytes the call leaves alone can be told from those it writes.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(_NvGetText(0, "test_text", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "12.5");
    // A short buffer takes size - 1 characters and the terminator.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(_NvGetText(0, "test_text", buffer, 3), 0);
    // Both strings are built with a length of 4, because the comparison must go past the zero: the
    // x after it shows that nothing was written beyond the given size.
    EXPECT_EQ(std::string(buffer, 4), std::string("12\0x", 4));
    // The short read left the point, the 5 and the closing 0 unread. They must be gone by now, or
    // this text would begin with them.
    EXPECT_EQ(_NvGetTextReply(0, "test_text", "test_text", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "12.5");
    // A name that no text object answers: nothing arrives.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(_NvGetText(0, "test_spin", buffer, sizeof buffer), -1);
    // The buffer is terminated even when nothing arrives.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(_NvGetText(0, "no_such_name", buffer, sizeof buffer), -1);
    // The name's selection is restored.
    EXPECT_EQ(_NvIsSelected(0, "test_text"), 0);
  });
}

}  // namespace
