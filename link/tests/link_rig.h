// A board with the link's hardware, the simulated vehicle controller and the
// link brought up as the program's start-up does, for link tests.
#pragma once

#include <functional>

#include "board/devices/serial/serial_link.h"
#include "board/devices/vehicle_controller/vehicle_controller.h"
#include "board/sim.h"
#include "link/drvr.h"
#include "link/mm.h"
#include "link/mm_link.h"

namespace link_rig {

struct Options {
  board::Clock clock = board::Clock::Virtual;
  board::vc::Timing timing{};
  bool data_messages = true;  // the controller sends its periodic messages
  // Called in the program's main thread, with the data mutex held, between
  // mm_start and mm_enable (before the first keep-alive can complete).
  std::function<void()> after_start;
};

board::serial::SerialLink& link();
board::vc::VehicleController& vc();

// Starts the board, the models and the link (once per test process).
void start(const Options& o = {});
// Runs fn on a board thread holding the data mutex and waits for it.
void call(const std::function<void()>& fn);
MmStatus mm();
DrvrStatus drvr();
// Time of the n-th 8 ms link tick (1 = the first), in board time.
uint64_t tick_ns(int n);
void finish();

}  // namespace link_rig
