// Frames, checksums and the word cursor of one transfer, without the board.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/drvr_xfer.h"
#include "link/mm_link.h"
#include "link/sbus_frame.h"
#include "vehicle_data/hmi_rx_raw.h"
#include "vehicle_data/sbus_tables.h"

namespace {

// Each word is split low byte first by hand, so the comparison does not depend on the byte order
// of the machine running the test.
TEST(Frames, KeepAlivesAreTheFixedFrames) {
  const uint8_t startup[8] = {0x04, 0x00, 0x00, 0x03, 0x01, 0x01, 0x09, 0x00};
  const uint8_t normal[8] = {0x04, 0x00, 0x00, 0x03, 0x00, 0x00, 0x07, 0x00};
  // In memory the words are in the processor's own little-endian order.
  uint8_t bytes[8];
  for (int i = 0; i < 4; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(sbus_startup_keepalive[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(sbus_startup_keepalive[i] >> 8);
  }
  EXPECT_EQ(0, std::memcmp(bytes, startup, 8));
  for (int i = 0; i < 4; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(sbus_keepalive[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(sbus_keepalive[i] >> 8);
  }
  EXPECT_EQ(0, std::memcmp(bytes, normal, 8));
}

TEST(Frames, OddTrailerNameGetsItsPadByteAndChecksum) {
  uint8_t name[15];
  for (int i = 0; i < 15; ++i) name[i] = static_cast<uint8_t>('A' + i);
  uint16_t f[SBUS_TX_FRAME_WORDS];
  // Eleven words: length, id and type, eight for the 15 bytes and their pad, and the checksum.
  ASSERT_EQ(11, sbus_build_action_frame(50, name, 15, f));
  // 18 = 2 + 16; id 51 = 0x33, type 1; checksum 0x12 + 0x01 + 0x33 + ('A'..'O' = 1080) = 1150.
  const uint16_t want[11] = {0x0012, 0x0133, 0x4142, 0x4344, 0x4546, 0x4748,
                             0x494A, 0x4B4C, 0x4D4E, 0x4F00, 0x047E};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(want[i], f[i]) << "word " << i;
}

TEST(Frames, TwoByteActionAndOversizePayload) {
  const uint8_t v[2] = {0x02, 0x00};
  uint16_t f[SBUS_TX_FRAME_WORDS];
  ASSERT_EQ(4, sbus_build_action_frame(14, v, 2, f));  // language, id 15
  EXPECT_EQ(0x0004, f[0]);
  EXPECT_EQ(0x010F, f[1]);
  EXPECT_EQ(0x0200, f[2]);
  EXPECT_EQ(0x0004 + 0x01 + 0x0F + 0x02, f[3]);
  static uint8_t big[400];
  // One byte over the limit builds nothing. At 355 bytes the payload takes 178 words, and with
  // length, id and checksum that makes 181, the full size of the frame array.
  EXPECT_EQ(0, sbus_build_action_frame(1, big, 356, f));
  EXPECT_EQ(181, sbus_build_action_frame(1, big, 355, f));
}

// A data frame of id `id` carrying `len` bytes 1, 2, 3 ..., with `lenword` as its length word.
std::vector<uint16_t> data_frame(uint8_t id, uint16_t len, uint16_t lenword) {
  // The checksum word stays zero, which does no harm here because mm_take_rx_frame does not look
  // at it.
  std::vector<uint16_t> f(SBUS_RX_BUFFER_WORDS, 0);
  f[0] = lenword;
  f[1] = static_cast<uint16_t>(0x0200 | id);
  for (uint16_t k = 0; 2 * k < len; ++k) {
    uint16_t hi = static_cast<uint16_t>((2 * k + 1) & 0xFF);
    uint16_t lo = 2 * k + 1 < len ? static_cast<uint16_t>((2 * k + 2) & 0xFF) : 0;
    f[2 + k] = static_cast<uint16_t>((hi << 8) | lo);
  }
  return f;
}

TEST(Frames, TestModeDataTakesLength210AndRefuses209) {
  // The filler shows whether a refused frame wrote anything, since the payload would put a 1 in
  // the first byte.
  std::memset(&stRxDisplayEtmData, 0xEE, sizeof stRxDisplayEtmData);
  // An odd payload of 207 needs 207 + 2 + 1 = 210. A word of 209 leaves out the pad, becomes 208
  // when the pad is taken off, and so no longer equals 209.
  std::vector<uint16_t> bad = data_frame(3, 207, 209);
  EXPECT_EQ(MM_RX_BAD_LENGTH, mm_take_rx_frame(bad.data()));
  EXPECT_EQ(0xEE, stRxDisplayEtmData.data[0]);
  std::vector<uint16_t> good = data_frame(3, 207, 210);
  EXPECT_EQ(MM_RX_TAKEN, mm_take_rx_frame(good.data()));
  EXPECT_EQ(1, stRxDisplayEtmData.data[0]);
  EXPECT_EQ(206, stRxDisplayEtmData.data[205]);
  EXPECT_EQ(207, stRxDisplayEtmData.data[206]);  // the last, odd byte; its pad byte is dropped
}

TEST(Frames, IdsOutsideTheTableAndOtherTypesTouchNothing) {
  std::memset(&stRxDisplayPeriodicData, 0x11, sizeof stRxDisplayPeriodicData);
  std::memset(stSbusSpareMsg, 0x22, sizeof stSbusSpareMsg);
  // One id below the first row, one just past the last and the largest a byte can hold.
  for (uint8_t id : {0, 5, 255}) {
    std::vector<uint16_t> f = data_frame(id, 154, 156);
    EXPECT_EQ(MM_RX_BAD_ID, mm_take_rx_frame(f.data())) << int(id);
  }
  // Id 4 has a row, so it is the type alone that gets these frames ignored.
  for (uint16_t type : {1, 3, 0}) {
    std::vector<uint16_t> f = data_frame(4, 154, 156);
    f[1] = static_cast<uint16_t>((type << 8) | 4);
    EXPECT_EQ(MM_RX_IGNORED, mm_take_rx_frame(f.data())) << type;
  }
  EXPECT_EQ(0x11, stRxDisplayPeriodicData.data[0]);
  EXPECT_EQ(0x11, stRxDisplayPeriodicData.data[153]);
  EXPECT_EQ(0x22, stSbusSpareMsg[4]);
}

// Runs one transfer through the cursor against the peer's words; returns the
// display's words (the first one included).
struct XferRun {
  std::vector<uint16_t> sent;
  // 99 is no valid status, so a verdict that was never written cannot pass for a real one.
  uint32_t tx = 99, rx = 99;
  bool ended = false;
};
// Stops at the cursor's end, so surplus peer words are not used. If the peer's words run out
// first, ended stays false and both statuses keep 99.
XferRun run_transfer(const uint16_t* frame, const std::vector<uint16_t>& peer, uint16_t* rx_buf) {
  DrvrXfer x{};
  if (frame)
    drvr_setup_transfer(&x, frame);
  else
    drvr_setup_receive(&x);
  XferRun r;
  // The first word goes out before anything has been received, so the cursor is asked only for the
  // words after it.
  r.sent.push_back(x.first_word);
  for (uint16_t w : peer) {
    uint16_t out = 0xDEAD;
    int step = drvr_xfer_word(&x, rx_buf, w, &out);
    if (step == DRVR_WORD_END) {
      // The word that ends the transfer is the peer's answer, and nothing is sent in return for
      // it.
      drvr_xfer_result(&x, rx_buf, w, &r.tx, &r.rx);
      r.ended = true;
      break;
    }
    r.sent.push_back(out);
  }
  return r;
}

TEST(WordCursor, KeepAliveAgainstAnIdlePeerMovesFiveWords) {
  static uint16_t rx[SBUS_RX_BUFFER_WORDS];
  // The longer length is 4, so the frame part is 8 bytes or four words, and the fifth word carries
  // the answers. The peer sent no frame, so the display answers with zero.
  XferRun r = run_transfer(sbus_startup_keepalive, {0, 0, 0, 0, 0x5A}, rx);
  ASSERT_TRUE(r.ended);
  EXPECT_EQ((std::vector<uint16_t>{0x0004, 0x0300, 0x0101, 0x0009, 0x0000}), r.sent);
  EXPECT_EQ(1u, r.tx);
  EXPECT_EQ(0u, r.rx);
}

TEST(WordCursor, AnswerIsJudgedByItsLowByte) {
  static uint16_t rx[SBUS_RX_BUFFER_WORDS];
  struct Case {
    uint16_t answer;
    uint32_t tx;
  } cases[] = {{0x005A, 1}, {0x015A, 1}, {0xFF5A, 1}, {0x005B, 2}, {0x0000, 2}, {0x5A00, 2}};
  // Only the low byte counts: 0xFF5A acknowledges, while 0x5A00 has the same byte on the wrong
  // side and does not.
  for (const Case& c : cases) {
    XferRun r = run_transfer(sbus_keepalive, {0, 0, 0, 0, c.answer}, rx);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(c.tx, r.tx) << std::hex << c.answer;
  }
}

// The peer's words of a data frame: its frame, zeros up to `words`, then its answer.
std::vector<uint16_t> peer_words(const std::vector<uint8_t>& payload, uint8_t id, int words, uint16_t answer) {
  std::vector<uint16_t> w;
  uint16_t L = static_cast<uint16_t>(payload.size());
  w.push_back(static_cast<uint16_t>(L + 2 + (L & 1)));
  w.push_back(static_cast<uint16_t>(0x0200 | id));
  for (size_t k = 0; 2 * k < L; ++k)
    w.push_back(static_cast<uint16_t>((payload[2 * k] << 8) | (2 * k + 1 < L ? payload[2 * k + 1] : 0)));
  // Summed before the checksum itself is added. A 154-byte payload gives 1 + 1 + 77 + 1 = 80
  // words, so with a total of 81 no zeros are needed before the answer.
  uint16_t sum = 0;
  for (uint16_t x : w) sum = static_cast<uint16_t>(sum + (x & 0xFF) + (x >> 8));
  w.push_back(sum);
  while (static_cast<int>(w.size()) < words - 1) w.push_back(0);
  w.push_back(answer);
  return w;
}

TEST(WordCursor, ActionWhilePeerSendsPeriodicDataMoves81Words) {
  static uint16_t rx[SBUS_RX_BUFFER_WORDS];
  std::vector<uint8_t> payload(154);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
  // The checksum is 4 + 1 + 15 + 1 = 21, or 0x15.
  const uint16_t action[4] = {0x0004, 0x010F, 0x0100, 0x0015};
  XferRun r = run_transfer(action, peer_words(payload, 4, 81, 0x5A), rx);
  ASSERT_TRUE(r.ended);
  // The peer's length of 156 outweighs the display's 4: 160 bytes are 80 words, and the answer is
  // the 81st.
  ASSERT_EQ(81u, r.sent.size());
  EXPECT_EQ(0x0015, r.sent[3]);  // the display's checksum, then zeros
  for (size_t i = 4; i < 80; ++i) EXPECT_EQ(0, r.sent[i]) << i;
  EXPECT_EQ(SBUS_ACK, r.sent[80]);
  EXPECT_EQ(1u, r.tx);
  EXPECT_EQ(1u, r.rx);
  EXPECT_EQ(156, rx[0]);
  EXPECT_EQ(0x0204, rx[1]);
  EXPECT_EQ((payload[0] << 8) | payload[1], rx[2]);
}

TEST(WordCursor, ReceiveOnlySendsZerosIncludingTheAnswerToAnEmptyPeer) {
  static uint16_t rx[SBUS_RX_BUFFER_WORDS];
  // With both lengths zero the total is 4 bytes, so the third word ends the transfer. Its value
  // does not matter, as nothing was sent that it could acknowledge.
  XferRun r = run_transfer(nullptr, {0, 0, 0x1234}, rx);
  ASSERT_TRUE(r.ended);
  EXPECT_EQ((std::vector<uint16_t>{0, 0, 0}), r.sent);
  EXPECT_EQ(0u, r.tx);
  EXPECT_EQ(0u, r.rx);
}

TEST(WordCursor, BadPeerChecksumIsAnsweredNak) {
  static uint16_t rx[SBUS_RX_BUFFER_WORDS];
  std::vector<uint8_t> payload(154, 0x42);
  std::vector<uint16_t> w = peer_words(payload, 4, 81, 0);
  // Changed after the checksum was made: 0x4242 becomes 0x4246, so the received bytes add up to 4
  // more than the checksum says.
  w[10] ^= 0x0004;
  XferRun r = run_transfer(nullptr, w, rx);
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(SBUS_NAK, r.sent[80]);
  EXPECT_EQ(2u, r.rx);
}

// A peer that answers 0x5A where the display expects its answer, after a
// malformed length word: never an acknowledgement of the display's frame.
TEST(WordCursor, MalformedLengthWordIsNeverAnAcknowledgement) {
  static uint16_t rx[SBUS_RX_BUFFER_WORDS];
  // 155 and 7 are odd but within the limit, 1000 is even but above it, and 805 and 0xFFFF are
  // both.
  for (uint16_t len : {155, 805, 1000, 0xFFFF, 7}) {
    uint16_t total = static_cast<uint16_t>((len > 804 ? 804 : len) + 4);
    // Enough words to reach the end: 1000 is clipped to 804, so 808 bytes are 404 words plus the
    // answer. For 155 the total is 159, which the even count never equals; the transfer ends at
    // 160, on the 80th word.
    std::vector<uint16_t> w(total / 2 + 1, 0x5A5A);
    w[0] = len;
    XferRun r = run_transfer(sbus_keepalive, w, rx);
    ASSERT_TRUE(r.ended) << len;
    EXPECT_EQ(2u, r.tx) << len;
    EXPECT_EQ(2u, r.rx) << len;
    EXPECT_LE(rx[0], SBUS_MAX_RX_LENGTH) << len;
  }
}

TEST(WordCursor, OversizeLengthNeverWritesPastTheBuffer) {
  // Guard words after the buffer catch any write beyond it.
  static uint16_t area[SBUS_RX_BUFFER_WORDS + 8];
  for (uint16_t& g : area) g = 0xC0DE;
  // Far more words than the buffer holds, so the cursor has to end the transfer by itself.
  std::vector<uint16_t> w(2000, 0x7777);
  w[0] = 0xFFFF;
  XferRun r = run_transfer(nullptr, w, area);
  EXPECT_TRUE(r.ended);
  // The stored length is the clipped one, so later readers of the buffer never see 0xFFFF.
  EXPECT_EQ(SBUS_MAX_RX_LENGTH, area[0]);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0xC0DE, area[SBUS_RX_BUFFER_WORDS + i]);
  // 804 + 4 bytes of frame, then the answer: 405 words each way.
  EXPECT_EQ(405u, r.sent.size());
}

}  // namespace
