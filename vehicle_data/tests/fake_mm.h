// A recording stand-in for the link's mm_send_action: keeps every queued row with
// the bytes its object held at the call, and answers with a chosen result.
#pragma once

#include <cstdint>
#include <vector>

struct FakeMmCall {
  int row;
  std::vector<uint8_t> bytes;
};

extern std::vector<FakeMmCall> fake_mm_calls;
extern int fake_mm_result;
void fake_mm_reset(int result = 1);
