/*
 * Carries events between one client and the display. A public call first passes publicCall, which
 * wants connection 0 and a completed connect. Calls that need the display then pass _NvEnsureOpen,
 * and a send goes on to the router and to afterDelivery, which redraws or marks an update as
 * pending. Reports come back through two function pointers set when the display is opened, and
 * _NvQueueEvent stores them in a ring if their name is selected. The client reads them from there,
 * or asks for a current value. All of this state is static and shared by the calls.
 */
#include "runtime/nv_client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/hmi_tables.h"
#include "runtime/nuvra_display.h"
#include "runtime/nuvra_route.h"

int32_t _NvConnected = 0;
int32_t _NvDebugLevel = 0;
int32_t _NvNoConnectErrors = 0;
void (*_NvCleanupFunc)(int) = nullptr;
// Set to 1 when an input poll fails. While the display is open and s_noExit is set, _NvEnsureOpen
// then refuses, until _NvLocalDisconnect clears the flag.
int32_t _nuvraBreakLoop = 0;
int32_t _nuvraAPICaching = 0;
int32_t _nuvraAPINeedUpdate = 0;
int32_t _nuvraAPIUpdates = 0;

static uint8_t s_opened = 0;
static uint8_t s_closing = 0;
// Counts openings and is not reset by a disconnect, so s_retryLimit bounds the openings of the
// whole run and not of one connection. A limit of 0 means no limit.
static int32_t s_attempts = 0;
static int32_t s_retryLimit = 1;
static uint8_t s_noExit = 1;
static int32_t s_sendCounter = 0;

// The event being sent, kept while the router runs so that the report functions can tell the
// client's own event from others. Sends by id and by name share the value; id -1 and a null name
// mean that no such send is under way.
static int32_t s_sendingId = -1;
static const char* s_sendingName = nullptr;
static int32_t s_sendingValue = 0;

struct NuvraQueuedEvent {
  const char* name;  // null or empty: free slot
  int32_t value;
  // Owned by the slot and kept after the event is taken, so a later name that fits needs no
  // allocation. While the slot is in use, name points into it.
  char* buffer;
  int32_t size;
};

constexpr int32_t QUEUE_SLOTS = 100;
static NuvraQueuedEvent s_queue[QUEUE_SLOTS];
// Both are -1 for an empty queue. Otherwise the ring runs from head to tail, both included, and
// may wrap.
static int32_t s_head = -1;
static int32_t s_tail = -1;
static uint8_t s_queueReady = 0;

constexpr int32_t SELECTION_SLOTS = 100;
static char* s_selection[SELECTION_SLOTS];
// Highest slot in use, or -1. Slots below it may be null where a name was removed.
static int32_t s_selectionTop = -1;

static const char* const s_reservedNames[] = {"", "nuvraDesignLoaded", "nuvraTeStEvEnT", "*", "nuvraCloseViewPending"};
static const char s_noEventName[] = "";

// The three lock slots take no lock on this system: one task uses the interface.
static void lockTake(int) {}
static void lockGive(int) {}

static bool parseInt(const char* text, int* out) { return text != nullptr && std::sscanf(text, "%d", out) == 1; }

static bool freeSlot(const NuvraQueuedEvent& e) { return e.name == nullptr || e.name[0] == 0; }

// Counts the slots from head to tail, including any freed in the middle, so it can exceed the
// number of events left. Head 98 and tail 1 give -96, and adding 100 makes 4; a full ring with
// head 5 and tail 4 gives 0, which becomes 100.
static int32_t queuedCount(void) {
  if (s_head < 0) return 0;
  int32_t n = s_tail - s_head + 1;
  return n <= 0 ? n + QUEUE_SLOTS : n;
}

static void clearQueue(void) {
  for (NuvraQueuedEvent& e : s_queue) e.name = nullptr;
  s_head = s_tail = -1;
}

static void clearSelection(void) {
  for (char*& s : s_selection) {
    std::free(s);
    s = nullptr;
  }
  s_selectionTop = -1;
}

static void clearState(void) {
  clearQueue();
  clearSelection();
  _nuvraAPICaching = 0;
  _nuvraAPINeedUpdate = 0;
  s_sendCounter = 0;
}

// Looking at slot 0 is enough, because selectName empties the list before it stores the star
// there.
static bool allSelected(void) {
  return s_selectionTop >= 0 && s_selection[0] != nullptr && std::strcmp(s_selection[0], "*") == 0;
}

static bool isSelected(const char* name) {
  if (name == nullptr) return false;
  if (allSelected()) return true;
  for (int32_t i = 0; i <= s_selectionTop; ++i) {
    if (s_selection[i] != nullptr && std::strcmp(s_selection[i], name) == 0) return true;
  }
  return false;
}

// Returns 0 when the event is refused: an empty name, a full ring or a name not selected. A full
// ring drops the new event and keeps the older ones.
int _NvQueueEvent(const char* name, int32_t value) {
  if (name == nullptr || name[0] == 0) return 0;
  if (s_head >= 0 && (s_tail + 1) % QUEUE_SLOTS == s_head) return 0;
  if (!isSelected(name)) return 0;
  if (s_head < 0) {
    s_head = s_tail = 0;
  } else {
    s_tail = (s_tail + 1) % QUEUE_SLOTS;
  }
  NuvraQueuedEvent& e = s_queue[s_tail];
  int32_t length = static_cast<int32_t>(std::strlen(name));
  if (e.buffer == nullptr || e.size < length + 1) {
    std::free(e.buffer);
    // The spare bytes let the slot take longer names later: a name of 9 letters gets 26 bytes,
    // which also hold one of 25 letters and its terminator.
    e.size = length + 17;
    e.buffer = static_cast<char*>(std::malloc(static_cast<size_t>(e.size)));
    if (e.buffer == nullptr) {
      e.size = 0;
      e.name = nullptr;
      return 1;
    }
  }
  std::memcpy(e.buffer, name, static_cast<size_t>(length) + 1);
  e.name = e.buffer;
  e.value = value;
  return 1;
}

// Moves both ends past freed slots, so that they rest on live events or the queue becomes empty.
// If the first loop leaves a queue, its head holds an event, and that also stops the second loop.
static void trimQueue(void) {
  while (s_head >= 0 && freeSlot(s_queue[s_head])) {
    if (s_head == s_tail) {
      s_head = s_tail = -1;
      return;
    }
    s_head = (s_head + 1) % QUEUE_SLOTS;
  }
  while (s_tail >= 0 && freeSlot(s_queue[s_tail])) s_tail = (s_tail + QUEUE_SLOTS - 1) % QUEUE_SLOTS;
}

// Frees every queued event of the name; the value of the last one.
static bool _NvTakeQueuedEvent(const char* name, int32_t* value) {
  bool found = false;
  if (s_head < 0 || name == nullptr) return false;
  for (int32_t i = s_head;; i = (i + 1) % QUEUE_SLOTS) {
    NuvraQueuedEvent& e = s_queue[i];
    if (!freeSlot(e) && std::strcmp(e.name, name) == 0) {
      *value = e.value;
      e.name = nullptr;
      found = true;
    }
    if (i == s_tail) break;
  }
  trimQueue();
  return found;
}

// Takes the oldest queued event of the name (or of any name for null).
static bool takeOldest(const char* name, const char** outName, int32_t* value) {
  if (s_head < 0) return false;
  for (int32_t i = s_head;; i = (i + 1) % QUEUE_SLOTS) {
    NuvraQueuedEvent& e = s_queue[i];
    if (!freeSlot(e) && (name == nullptr || std::strcmp(e.name, name) == 0)) {
      // The name still points into the slot's buffer, so the caller may use it only until
      // _NvQueueEvent fills that slot again.
      if (outName != nullptr) *outName = e.name;
      *value = e.value;
      e.name = nullptr;
      trimQueue();
      return true;
    }
    if (i == s_tail) break;
  }
  return false;
}

// Selecting the star discards the separate names. While it is in place, other names return 0
// without being stored, since isSelected already holds for them.
static int selectName(const char* name) {
  if (name == nullptr) return -1;
  if (std::strcmp(name, "*") == 0) {
    clearSelection();
    s_selection[0] = static_cast<char*>(std::malloc(2));
    if (s_selection[0] == nullptr) return -1;
    std::memcpy(s_selection[0], "*", 2);
    s_selectionTop = 0;
    return 0;
  }
  if (isSelected(name)) return 0;
  int32_t slot = -1;
  for (int32_t i = 0; i <= s_selectionTop; ++i) {
    if (s_selection[i] == nullptr) {
      slot = i;
      break;
    }
  }
  // There is no gap to reuse, so the name goes one past the top; with all 100 slots taken the
  // selection fails.
  if (slot < 0) {
    if (s_selectionTop + 1 >= SELECTION_SLOTS) return -1;
    slot = s_selectionTop + 1;
  }
  size_t length = std::strlen(name);
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return -1;
  std::memcpy(copy, name, length + 1);
  s_selection[slot] = copy;
  if (slot > s_selectionTop) s_selectionTop = slot;
  return 0;
}

static void unselectName(const char* name) {
  if (name == nullptr) return;
  if (std::strcmp(name, "*") == 0) {
    clearSelection();
    clearQueue();
    return;
  }
  // Queued events go with the selection, or the client would still be handed a name it has given
  // up.
  int32_t dropped;
  while (_NvTakeQueuedEvent(name, &dropped)) {
  }
  for (int32_t i = 0; i <= s_selectionTop; ++i) {
    if (s_selection[i] != nullptr && std::strcmp(s_selection[i], name) == 0) {
      std::free(s_selection[i]);
      s_selection[i] = nullptr;
    }
  }
  while (s_selectionTop >= 0 && s_selection[s_selectionTop] == nullptr) --s_selectionTop;
}

// Drops the echo of the client's own send, which has the same id and the same value. A report of
// that id with another value still goes to the queue.
void _NvReportEventId(int32_t id, int32_t value) {
  if (id == s_sendingId && value == s_sendingValue) return;
  _NvQueueEvent(nuvraIdToName(id), value);
}

void _NvReportEvent(const char* name, int32_t value) {
  if (s_sendingName != nullptr && name != nullptr && value == s_sendingValue && std::strcmp(name, s_sendingName) == 0) {
    return;
  }
  _NvQueueEvent(name, value);
}

// Installed as _NvCleanupFunc on connecting and called with 0 on a disconnect or a refused
// opening; from then on publicCall turns calls away.
void _NvCleanupDataStructs(int code) {
  if (code == 0) _NvConnected = 0;
}

static void updateDisplay(void) {
  nuvraUpdateDisplay();
  ++_nuvraAPIUpdates;
}

static int inputStep(void) {
  int32_t out = 0;
  if (nuvraPollInput(&out) < 0) {
    _nuvraBreakLoop = 1;
    return -1;
  }
  return 0;
}

static void _NvShutdownDisplay(void) {
  if (s_opened == 0) return;
  s_opened = 0;
  _nuvraAPINeedUpdate = 0;
  nuvraCloseDisplay();
}

// Returns 0 to go on or -1 to give up, and opens a closed display on the way. With a limit of 1
// and one opening already counted, it refuses instead and calls the cleanup function, which drops
// the connection.
static int _NvEnsureOpen(void) {
  lockTake(0);
  int result = 0;
  if (s_opened != 0) {
    result = (_nuvraBreakLoop != 0 && s_noExit != 0) ? -1 : 0;
  } else if (s_retryLimit != 0 && s_attempts >= s_retryLimit) {
    if (s_noExit == 0) clearState();
    if (_NvCleanupFunc != nullptr) _NvCleanupFunc(0);
    _NvShutdownDisplay();
    // With s_noExit at 0 a refused opening ends the whole program, with status 0.
    if (s_noExit == 0) std::exit(0);
    result = -1;
  } else {
    ++s_attempts;
    _nuvraAPINeedUpdate = 0;
    s_opened = 1;
    if (s_queueReady == 0) {
      clearQueue();
      s_queueReady = 1;
    }
    // Each opening starts with nothing selected, so names must be selected after it and not
    // before.
    clearSelection();
    NuvraReportFuncIdPtr = _NvReportEventId;
    NuvraReportFuncPtr = _NvReportEvent;
    nuvraOpenDisplay();
  }
  lockGive(0);
  return result;
}

// After a routed change: a pending update with caching, else a redraw now.
static int afterDelivery(uint8_t changed) {
  // Only a failed input poll makes this negative, and that is what the senders test for.
  int result = changed;
  if (changed != 0) {
    if (_nuvraAPICaching != 0) {
      _nuvraAPINeedUpdate = 1;
    } else {
      updateDisplay();
      s_sendCounter = 0;
      if (inputStep() < 0) result = -1;
    }
  }
  // Input must get its turn even when nothing is redrawn, so a run of such sends polls it on every
  // 50th: the count reaches 50, passes 49 and starts again.
  s_sendCounter += 1;
  if (s_sendCounter > 49) {
    s_sendCounter = 0;
    if (inputStep() < 0) result = -1;
  }
  return result;
}

static int _NvDeliverEventById(int32_t id, int32_t value) {
  // Set before routing, because the report functions compare against it, and cleared afterwards,
  // or a later event with the same id and value would be taken for an echo.
  s_sendingId = id;
  s_sendingValue = value;
  int result = afterDelivery(nuvraRouteIdIfOpen(id, value));
  s_sendingValue = 0;
  s_sendingId = -1;
  return result;
}

static int _NvDeliverEventByName(const char* name, int32_t value) {
  s_sendingName = name;
  s_sendingValue = value;
  int result = afterDelivery(nuvraRouteNameIfOpen(name, value));
  s_sendingValue = 0;
  s_sendingName = nullptr;
  return result;
}

// Runs the call only for connection 0 after a successful connect. Otherwise the result is -1,
// which for _NvEventId looks the same as an unknown name.
template <typename F>
static int publicCall(int connection, F&& local) {
  lockTake(1);
  int result = (connection == 0 && _NvConnected != 0) ? local() : -1;
  lockGive(1);
  return result;
}

static bool validId(int id) { return id >= 0 && id < hmi_funcIndex_count; }

static int localSetCaching(int on) {
  if (_NvEnsureOpen() < 0) return -1;
  _nuvraAPICaching = on;
  // Changes held back while caching was on are drawn now, in one update.
  if (on == 0 && _nuvraAPINeedUpdate != 0) {
    updateDisplay();
    s_sendCounter = 0;
    _nuvraAPINeedUpdate = 0;
    if (inputStep() < 0) return -1;
  }
  return 0;
}

static int localFlush(void) {
  // Without caching, changes were drawn as they were sent, so nothing is left to flush.
  if (_nuvraAPICaching == 0 || _nuvraAPINeedUpdate == 0) return 0;
  if (_NvEnsureOpen() < 0) return -1;
  updateDisplay();
  s_sendCounter = 0;
  _nuvraAPINeedUpdate = 0;
  return inputStep();
}

static int localSendEventById(int id, int value) {
  if (!validId(id)) return -1;
  int gate = _NvEnsureOpen();
  if (gate < 0) return gate;
  lockTake(0);
  int r = _NvDeliverEventById(id, value);
  lockGive(0);
  return r < 0 ? -1 : 0;
}

static int localSendEventByName(const char* name, int value) {
  int gate = _NvEnsureOpen();
  if (gate < 0) return gate;
  lockTake(0);
  int r = _NvDeliverEventByName(name, value);
  lockGive(0);
  return r < 0 ? -1 : 0;
}

// Sends one event for each byte and then 0 as the end mark: "ab" goes out as 97, 98, 0. Caching is
// switched on if it was off, so that the whole text costs one redraw, made when it is switched off
// again. If the client already had it on, the redraw waits for the client's flush.
template <typename Deliver>
static int sendText(const char* text, Deliver&& deliver) {
  if (_NvEnsureOpen() < 0) return -1;
  const bool wasOff = _nuvraAPICaching == 0;
  if (wasOff && localSetCaching(1) < 0) return -1;
  lockTake(0);
  int r = 0;
  // The cast keeps bytes above 127 positive. Where char is signed, 0xFF would otherwise go out as
  // -1, the value getText sends as its request.
  for (const char* p = text; *p != 0 && r >= 0; ++p) r = deliver(static_cast<unsigned char>(*p));
  if (r >= 0) r = deliver(0);
  lockGive(0);
  if (r < 0) return -1;
  if (wasOff) return localSetCaching(0);
  return 0;
}

static int localSendTextById(int id, const char* text) {
  // Needed here as well, because the bytes go straight to _NvDeliverEventById, which does not
  // check the range.
  if (!validId(id)) return -1;
  if (text == nullptr) return localSendEventById(id, 0);
  return sendText(text, [id](int32_t v) { return _NvDeliverEventById(id, v); });
}

static int localSendText(const char* name, const char* text) {
  if (text == nullptr) return localSendEventByName(name, 0);
  return sendText(text, [name](int32_t v) { return _NvDeliverEventByName(name, v); });
}

// Prefers the last queued event of the name and removes them all; with none queued it reads the
// current value. Input is polled first, so reports raised by that poll count too.
int _NvLocalGetValue(const char* name, int* value) {
  if (name == nullptr || name[0] == 0) return -1;
  if (_NvEnsureOpen() < 0) return -1;
  if (_nuvraAPICaching != 0 && _nuvraAPINeedUpdate != 0) {
    updateDisplay();
    _nuvraAPINeedUpdate = 0;
  }
  s_sendCounter = 0;
  if (inputStep() < 0) return -1;
  int32_t queued = 0;
  *value = _NvTakeQueuedEvent(name, &queued) ? queued : nuvraCurrentValue(name);
  return 0;
}

int _NvLocalConnect(const char*, const char*, int argc, char** argv) {
  int retry = 1;
  // An option needs a value after it, so one in the last place is ignored. A value that is not a
  // number gives 1 for either option.
  for (int i = 0; argv != nullptr && i + 1 < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (std::strcmp(argv[i], "-retry") == 0) {
      if (!parseInt(argv[i + 1], &retry)) retry = 1;
      ++i;
    } else if (std::strcmp(argv[i], "-debug") == 0) {
      int level = 0;
      _NvDebugLevel = parseInt(argv[i + 1], &level) ? level : 1;
      ++i;
    }
  }
  // A limit of 0 lets this opening through whatever the count, and the requested limit holds from
  // then on. After a first opening, -retry 3 leaves two more and the default of 1 leaves none.
  s_retryLimit = 0;
  int result = _NvEnsureOpen();
  s_retryLimit = retry;
  if (result == 0) {
    _NvConnected = 1;
    if (_NvDebugLevel > 2) selectName("*");
    _NvCleanupFunc = _NvCleanupDataStructs;
  } else {
    clearState();
  }
  return result;
}

int _NvLocalDisconnect(int connection, int) {
  if (connection != 0 || _NvConnected == 0) {
    _nuvraBreakLoop = 0;
    return 0;
  }
  s_retryLimit = 0;
  // Must come before clearState, which resets the pending flag and would lose the last changes.
  // The limit of 0 set above keeps the flush from being refused.
  localFlush();
  lockTake(0);
  s_closing = 1;
  clearState();
  if (_NvCleanupFunc != nullptr) _NvCleanupFunc(0);
  _NvShutdownDisplay();
  s_closing = 0;
  _nuvraBreakLoop = 0;
  lockGive(0);
  return 0;
}

int _NvOpenConnection(const char*, const char*, int, int argc, char** argv) {
  lockTake(1);
  bool parsed = false;
  for (int i = 0; argv != nullptr && i + 1 < argc; ++i) {
    if (argv[i] == nullptr || std::strcmp(argv[i], "-debug") != 0) continue;
    int level = 0;
    if (!parsed) _NvDebugLevel = 1;
    if (!parsed && parseInt(argv[i + 1], &level)) {
      _NvDebugLevel = level;
      parsed = true;
    }
  }
  int result = -1;
  int connected = _NvLocalConnect(nullptr, nullptr, argc, argv);
  if (connected == 0) {
    // Lifts the limit _NvLocalConnect has just set, so that later calls may reopen a closed
    // display.
    s_retryLimit = 0;
    // The result is ignored, and the values read below are not looked at, so a design without
    // these names still connects. What counts is that the display opens and the input polls
    // succeed.
    localSendEventByName("nuvraTeStEvEnT", 0);
    int value = 0;
    if (_NvLocalGetValue("nuvraTeStEvEnT", &value) < 0) {
      _NvLocalDisconnect(0, 2);
    } else if (_NvLocalGetValue("nuvraDesignLoaded", &value) == 0) {
      result = connected;
    }
  }
  lockGive(1);
  return result;
}

int _NvEventId(int connection, const char* name) {
  return publicCall(connection, [name] { return static_cast<int>(nuvraNameToId(name)); });
}

int _NvSetCaching(int connection, int on) {
  return publicCall(connection, [on] { return localSetCaching(on); });
}

int _NvSendEventById(int connection, int id, int value) {
  return publicCall(connection, [id, value] { return localSendEventById(id, value); });
}

int _NvSendTextById(int connection, int id, const char* text) {
  return publicCall(connection, [id, text] { return localSendTextById(id, text); });
}

int _NvFlush(int connection) {
  return publicCall(connection, [] { return localFlush(); });
}

int _NvConnect(const char* a, const char* b, int argc, char** argv) {
  lockTake(1);
  int r = _NvLocalConnect(a, b, argc, argv);
  lockGive(1);
  return r;
}

int _NvOpenConnectionOpt(const char* design_file, const char* runtime_file, const char* options) {
  if (options != nullptr && std::strncmp(options, "-debug", 6) == 0) _NvDebugLevel = 1;
  return _NvOpenConnection(design_file, runtime_file, 0, 0, nullptr);
}

int _NvDisconnect(int connection) {
  return publicCall(connection, [connection] { return _NvLocalDisconnect(connection, 1); });
}

int _NvDisconnectFull(int connection) {
  return publicCall(connection, [connection] { return _NvLocalDisconnect(connection, 2); });
}

int _NvDisconnectDefault(void) { return _NvDisconnectFull(0); }

// Leaves _NvConnected as it is, so unlike after a disconnect a later send can still reach
// _NvEnsureOpen and open the display again.
int _NvClose(void) {
  lockTake(1);
  localFlush();
  clearState();
  _NvShutdownDisplay();
  lockGive(1);
  return 0;
}

int _NvSendEvent(int connection, const char* name, int value) {
  return publicCall(connection, [name, value] { return localSendEventByName(name, value); });
}

int _NvSendText(int connection, const char* name, const char* text) {
  return publicCall(connection, [name, text] { return localSendText(name, text); });
}

int _NvGetValue(int connection, const char* name, int* value) {
  return publicCall(connection, [name, value] { return value == nullptr ? -1 : _NvLocalGetValue(name, value); });
}

int _NvSelectEvent(int connection, const char* name) {
  return publicCall(connection, [name] {
    if (name == nullptr) return -1;
    if (name[0] == 0) return 0;
    return selectName(name);
  });
}

int _NvUnselectEvent(int connection, const char* name) {
  return publicCall(connection, [name] {
    if (name == nullptr) return -1;
    // From level 3 on, connecting selects everything, and the client cannot undo that.
    if (name[0] == 0 || _NvDebugLevel >= 3) return 0;
    unselectName(name);
    return 0;
  });
}

int _NvSelectAll(int connection) {
  return publicCall(connection, [] {
    // Must be read first, because once the star is selected it is true for every name.
    bool hadClose = isSelected("nuvraCloseViewPending");
    int r = selectName("*");
    if (!hadClose) {
      int32_t dropped;
      while (_NvTakeQueuedEvent("nuvraCloseViewPending", &dropped)) {
      }
    }
    return r;
  });
}

int _NvUnselectAll(int connection) {
  return publicCall(connection, [] {
    if (_NvDebugLevel < 3) unselectName("*");
    return 0;
  });
}

int _NvIsSelected(int connection, const char* name) {
  return publicCall(connection, [name] { return isSelected(name) ? 1 : 0; });
}

int _NvQueuedCount(int connection) {
  return publicCall(connection, [] { return static_cast<int>(queuedCount()); });
}

// Draws pending changes and polls input only when nothing is queued, so queued events are handed
// out first.
static int localPoll(void) {
  if (queuedCount() == 0) {
    if (localFlush() < 0) return -1;
    s_sendCounter = 0;
    if (inputStep() < 0) return -1;
  }
  return queuedCount();
}

int _NvPoll(int connection) {
  return publicCall(connection, [] { return localPoll(); });
}

int _NvNextEvent(int connection, const char** name, int* value) {
  return publicCall(connection, [name, value] {
    int32_t v = 0;
    const char* n = s_noEventName;
    while (queuedCount() == 0) {
      int32_t out = 0;
      // Blocks until input leads to a queued event; a 0 from the wait ends the call with -1.
      if (nuvraWaitInput(&out) == 0) return -1;
    }
    // The count can be above 0 with no event behind it, if _NvQueueEvent took a slot but got no
    // memory for the name. The ring is then reset.
    if (!takeOldest(nullptr, &n, &v)) {
      n = s_noEventName;
      v = 0;
      clearQueue();
    }
    if (name != nullptr) *name = n;
    if (value != nullptr) *value = v;
    return 0;
  });
}

const char* _NvNextEventName(int connection, int* value) {
  const char* name = s_noEventName;
  if (_NvNextEvent(connection, &name, value) < 0) return s_reservedNames[0];
  return name;
}

// Returns 1 with the event taken and 0 when none matches; a failed poll also gives 0.
int _NvCheckEvent(int connection, const char* name, int* value) {
  return publicCall(connection, [name, value] {
    if (localPoll() <= 0) return 0;
    int32_t v = 0;
    if (takeOldest(name, nullptr, &v)) {
      if (value != nullptr) *value = v;
      return 1;
    }
    // localPoll skips input while anything is queued, so a client asking in a loop for a name that
    // is not there would otherwise hold input up.
    inputStep();
    return 0;
  });
}

// Answers from the queue alone, without polling input, and removes all events of the name.
int _NvTakeValue(int connection, const char* name, int* value) {
  return publicCall(connection, [name, value] {
    int32_t v = 0;
    if (!_NvTakeQueuedEvent(name, &v)) return -1;
    if (value != nullptr) *value = v;
    return 0;
  });
}

// Asks for a text by sending -1 and rebuilds it from the events that come back. They are queued
// only if the name is selected, so it is selected for the call. Nothing is polled between reads,
// so the characters must all fit in the ring during the send.
static int getText(const char* name, const char* request, char* buffer, int size) {
  if (name == nullptr || request == nullptr || buffer == nullptr || size <= 0) return -1;
  const bool wasSelected = isSelected(name) && !allSelected();
  int32_t dropped;
  // Older events of the name would be read as the first characters of the text.
  while (_NvTakeQueuedEvent(name, &dropped)) {
  }
  if (selectName(name) < 0) return -1;
  localSendEventByName(request, -1);
  int n = 0;
  bool any = false;
  int32_t ch = 0;
  while (n < size - 1 && takeOldest(name, nullptr, &ch)) {
    // A lone 0 is an empty text and succeeds; no event at all means that nothing answered, and
    // gives -1.
    any = true;
    if (ch == 0) break;
    buffer[n++] = static_cast<char>(ch);
  }
  buffer[n] = 0;
  // Unselecting also drops characters that did not fit the buffer.
  if (!wasSelected && !allSelected()) unselectName(name);
  return any ? 0 : -1;
}

int _NvGetText(int connection, const char* name, char* buffer, int size) {
  return publicCall(connection, [=] { return getText(name, name, buffer, size); });
}

int _NvGetTextReply(int connection, const char* name, const char* request, char* buffer, int size) {
  return publicCall(connection, [=] { return getText(name, request, buffer, size); });
}

// Openings already made count: after two of them, a limit of 2 refuses the next.
int _NvSetRetry(int connection, int n) {
  return publicCall(connection, [n] {
    s_retryLimit = n;
    return 0;
  });
}

int _NvSetNoExit(int connection, int flag) {
  return publicCall(connection, [flag] {
    s_noExit = static_cast<uint8_t>(flag != 0);
    return 0;
  });
}
