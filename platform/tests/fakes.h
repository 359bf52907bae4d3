// Recording fakes of everything the tasks call outside the platform.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fakes {

struct Call {
  std::string what;
  bool mutex_held;   // the caller held the data mutex
  uint64_t time_us;  // board time
  uint64_t hold;     // which acquisition of the data mutex was current
};
extern std::vector<Call> calls;  // written by board threads one at a time

// Runtime: every id/value pair and every text it received.
struct Sent {
  int id;
  int value;
};
extern std::vector<Sent> events;
extern std::vector<std::pair<int, std::string>> texts;
extern int flushes;
extern int layer1_offs;
extern unsigned open_delay_ms;  // how long opening the design takes

// What the system chart does on each tick (tick count from 1).
extern std::function<void(int tick)> on_tick;

const char* language_text(int language, int id);
size_t count(const std::string& what);
std::vector<uint64_t> times(const std::string& what);

}  // namespace fakes
