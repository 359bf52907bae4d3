// Test helper: runs a body as the program's main thread on the board, with
// the display controller attached.
#pragma once

#include <functional>

#include "board/devices/display/display.h"
#include "board/sim.h"

namespace display {

inline std::function<void()>& board_body() {
  static std::function<void()> f;
  return f;
}
inline int board_body_entry() {
  board_body()();
  return 0;
}

// Starts the board (once per process), attaches the controller, runs body as
// the program and returns when it has returned or limit_ns of board time
// passed. Returns whether the body finished.
inline bool run_on_board(std::function<void()> body, board::Clock clock = board::Clock::Virtual,
                         uint64_t limit_ns = 20000 * board::kNsPerMs) {
  board::start(clock);
  Controller::attach();
  board_body() = std::move(body);
  board::run_program(board_body_entry);
  const bool done = board::run_until([] { return board::program_returned(nullptr); }, limit_ns);
  return done;
}

}  // namespace display
