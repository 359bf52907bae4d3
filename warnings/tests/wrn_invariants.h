// The status manager's invariants, shared by the property tests that drive the
// warnings: checked after a tick, allocation-free.
#pragma once

#include <cstdint>

namespace wrn_invariants {

// Raw bytes of the fields the warnings read, most of them: 44..63, 97, 150..153.
inline constexpr uint8_t kWarningBytes[] = {42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
                                            56, 57, 58, 59, 63, 97, 101, 103, 150, 151, 152, 153};

// Null when every invariant holds under warning mode `mode`, else which one
// broke. The RTT list matches its trackers only when they were polled.
const char* Broken(uint8_t mode, bool trackers_polled = true);

}  // namespace wrn_invariants
