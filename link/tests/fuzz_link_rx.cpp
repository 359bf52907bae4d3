// Arbitrary peer word streams through the driver's receive path and into the
// data buffers. Byte 0 picks what the display sends alongside (nothing, a
// keep-alive, a 2-byte action, a trailer name); the rest are the peer's words,
// transfer after transfer.
#include <cstdint>
#include <cstring>

#include "link/drvr_xfer.h"
#include "link/mm_link.h"
#include "link/sbus_frame.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/sbus_tables.h"

int mm_send_action(int) { return 0; }

namespace {
// Guard words on both sides of the receive buffer catch any stray write.
struct Guarded {
  uint16_t before[8];
  uint16_t rx[SBUS_RX_BUFFER_WORDS];
  uint16_t after[8];
};
Guarded g;

uint16_t sum_of(const uint16_t* w, int n) {
  uint16_t s = 0;
  for (int i = 0; i < n; ++i) s = static_cast<uint16_t>(s + (w[i] & 0xFF) + (w[i] >> 8));
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint16_t action[SBUS_TX_FRAME_WORDS];
  const uint8_t name[15] = {'T', 'r', 'a', 'i', 'l', 'e', 'r', ' ', 'N', 'u', 'm', 'b', 'e', 'r', '1'};
  const uint8_t value[2] = {3, 0};
  const uint16_t* frame = nullptr;
  switch (data[0] & 3) {
    case 1: frame = sbus_keepalive; break;
    case 2: sbus_build_action_frame(14, value, 2, action); frame = action; break;
    case 3: sbus_build_action_frame(50, name, 15, action); frame = action; break;
  }
  for (uint16_t& w : g.before) w = 0xBEEF;
  for (uint16_t& w : g.after) w = 0xBEEF;
  size_t pos = 1;
  while (pos + 1 < size) {
    DrvrXfer x{};
    if (frame)
      drvr_setup_transfer(&x, frame);
    else
      drvr_setup_receive(&x);
    int step = DRVR_WORD_NEXT;
    uint16_t w = 0, out = 0;
    int words = 0;
    while (pos + 1 < size) {
      w = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
      pos += 2;
      ++words;
      step = drvr_xfer_word(&x, g.rx, w, &out);
      if (step == DRVR_WORD_END) break;
    }
    if (step != DRVR_WORD_END) break;
    // A transfer never runs past 804 bytes of frame and its answer.
    if (words > 406) __builtin_trap();
    uint32_t tx = 0, rx = 0;
    drvr_xfer_result(&x, g.rx, w, &tx, &rx);
    // A bad length word is never an acknowledgement, nor a good frame.
    if (x.length_bad && (tx == 1 || rx == 1)) __builtin_trap();
    if (g.rx[0] > SBUS_MAX_RX_LENGTH) __builtin_trap();
    if (rx == 1) {
      uint8_t before[HMI_RX_PERIODIC_LENGTH];
      std::memcpy(before, stRxDisplayPeriodicData.data, sizeof before);
      int r = mm_take_rx_frame(g.rx);
      uint8_t id = static_cast<uint8_t>(g.rx[1] & 0xFF);
      bool periodic = (g.rx[1] >> 8) == SBUS_FRAME_DATA && id == 4;
      if (r == MM_RX_TAKEN && periodic) {
        // Byte-exact copy of the payload words.
        for (int k = 0; k < HMI_RX_PERIODIC_LENGTH; ++k) {
          uint16_t pw = g.rx[2 + k / 2];
          uint8_t b = static_cast<uint8_t>((k & 1) ? (pw & 0xFF) : (pw >> 8));
          if (stRxDisplayPeriodicData.data[k] != b) __builtin_trap();
        }
        if (g.rx[0] != 156) __builtin_trap();
        if (sum_of(g.rx, 79) != x.rx_checksum) __builtin_trap();
      } else if (std::memcmp(before, stRxDisplayPeriodicData.data, sizeof before) != 0) {
        __builtin_trap();
      }
    }
  }
  for (uint16_t w : g.before)
    if (w != 0xBEEF) __builtin_trap();
  for (uint16_t w : g.after)
    if (w != 0xBEEF) __builtin_trap();
  return 0;
}
