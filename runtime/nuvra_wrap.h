// 32-bit arithmetic that wraps, as the fixed-point code relies on, without
// signed overflow.
#pragma once

#include <cstdint>

inline int32_t nuvraWAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t nuvraWSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t nuvraWNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
inline int32_t nuvraWMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t nuvraWShl(int32_t a, int n) { return static_cast<int32_t>(static_cast<uint32_t>(a) << n); }
