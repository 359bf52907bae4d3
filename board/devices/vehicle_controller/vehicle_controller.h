// A simulated vehicle controller on the other end of the link's wire. It
// speaks the link protocol word by word through the serial model: answers
// each display frame, acknowledges keep-alives, sends its data messages (4
// periodic data, 3 test-mode data, 2 trailer names), raises its request line
// when it has data, and applies the display's action messages to its own
// vehicle state. Faults can be injected on the wire.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "board/devices/serial/serial_link.h"
#include "vehicle_data/hmi_rx_layout.h"

namespace board::vc {

constexpr int kMsgTrailerNames = 2;
constexpr int kMsgEtm = 3;
constexpr int kMsgPeriodic = 4;

enum class Key { Prev, Next, Back, Forward, Ok };

struct Timing {
  uint64_t word_ns = 8000;          // from the display's word load to the exchange
  uint64_t end_ns = 40000;          // from the last word to the end signal
  uint64_t request_pulse_ns = 4000; // request line pulse width
  uint64_t request_retry_ns = 4000000;  // pulse again while data waits
  uint64_t abort_grace_ns = 300000; // transfer line down and no word: the display gave up
  uint64_t period_ns[5] = {0, 0, 500000000, 100000000, 20000000};  // per data message, 0 = never
};

// Faults on the wire; each count applies to that many next occasions.
struct Faults {
  int refuse = 0;         // answer NAK to display frames whatever their checksum
  int corrupt_rx = 0;     // a bit of the display's frame flips on the way in
  int corrupt_tx = 0;     // a bit of the controller's data frame flips on the way out
  int stall = 0;          // stop clocking words in the middle of a transfer
  int stall_at_word = 3;  // ... after this many words
  int omit_end = 0;       // no end signal at all after a transfer
  int end_line_only = 0;  // end latch set but no end-of-transfer interrupt
  int odd_length = 0;     // data frames go out with an odd length word
  int oversize_length = 0;    // a frame with a length word above the display's limit
  uint16_t oversize_word = 1000;
  int wrong_id = 0;       // data frames go out with id `bad_id`
  uint8_t bad_id = 5;
  int wrong_type = 0;     // data frames go out with type `bad_type`
  uint8_t bad_type = 1;
  int drop_request = 0;   // request-line pulses that never reach the wire
  bool mute = false;      // clock no word at all
  int late_answer = 0;    // trailer requests (names, connected, delete, reset) take effect late
  int late_answer_ms = 500;
};

// One transfer as seen on the wire.
struct WireTransfer {
  uint64_t start_ns = 0;
  uint64_t end_ns = 0;
  bool completed = false;                 // false: the display gave up (port reset or time-out)
  std::vector<uint16_t> display_words;    // as the display sent them
  std::vector<uint16_t> vc_words;         // as the controller meant to send them (before corruption)
  std::vector<uint16_t> display_frame;    // the display's frame: length word .. checksum (empty: none)
  bool display_frame_ok = false;          // checksum matched as received
  uint16_t vc_answer = 0;                 // the controller's verdict on the display's frame
  int vc_msg = 0;                         // data message id sent (0: none)
  bool vc_frame_faulty = false;           // the frame sent was a fault (bad id, type, length or bits)
  std::vector<uint8_t> vc_payload;        // payload of the data frame sent
  uint16_t display_answer = 0;            // the display's verdict on the controller's frame
};

// The field a name sets: a field of the periodic data, else of the test-mode
// data, whose names may carry the prefix "Etm" (*etm tells which). Null when
// no field has that name.
const HmiRxRawField* find_field(const std::string& name, bool* etm = nullptr);

struct ActionRecord {
  uint64_t ns;
  int row;
  std::vector<uint8_t> payload;
};

struct KeepAliveRecord {
  uint64_t ns;
  bool startup;  // payload 01 01
};

// How many of the latest records each log keeps unless told otherwise: a few
// minutes of a busy wire, more than a test reads at once.
constexpr size_t kLogLimit = 8192;

// The latest records of one kind; the oldest go first once the limit is
// reached. Records are numbered from 0 in the order they came.
template <class T>
class RecordLog {
 public:
  void push(const T& r) {
    if (limit_ == 0) return;
    while (items_.size() >= limit_) {
      items_.pop_front();
      ++dropped_;
    }
    items_.push_back(r);
  }
  // The records numbered `from` on that are still kept.
  std::vector<T> from(size_t n) const {
    const size_t skip = n > dropped_ ? n - dropped_ : 0;
    if (skip >= items_.size()) return {};
    return std::vector<T>(items_.begin() + static_cast<long>(skip), items_.end());
  }
  size_t count() const { return dropped_ + items_.size(); }
  void clear() {
    items_.clear();
    dropped_ = 0;
  }
  void set_limit(size_t limit) {
    limit_ = limit;
    while (items_.size() > limit_) {
      items_.pop_front();
      ++dropped_;
    }
  }

 private:
  std::deque<T> items_;
  size_t dropped_ = 0;
  size_t limit_ = kLogLimit;
};

class VehicleController : public serial::WirePeer {
 public:
  explicit VehicleController(serial::SerialLink& link, Timing timing = {});
  // Attaches to the link's wire and starts the periodic messages. Call after
  // board::start and before the program runs.
  void start();

  // ---- Vehicle state ----
  // Any field of the periodic (first) or test-mode data by its name; false
  // when no field has that name.
  bool set_field(const std::string& name, uint32_t value);
  bool field(const std::string& name, uint32_t* value);
  void set_power_mode(uint8_t mode);
  void set_key(Key key, bool down);
  void set_speed_mph(double mph);
  // Trailer n (1..10), at most 15 bytes, zero-filled.
  void set_trailer_name(int n, const std::string& name);
  std::string trailer_name(int n);
  std::vector<uint8_t> periodic();
  std::vector<uint8_t> etm();
  std::vector<uint8_t> trailer_names();
  // Part number / ROM level received for image n (1..3), as sent.
  std::vector<uint8_t> part_number(int n);
  std::vector<uint8_t> rom_level(int n);
  // The data message is sent at the next chance, whatever its period.
  void send_now(int msg);
  void set_period(int msg, uint64_t ns);
  // Time from the display's word load to the exchange, from now on.
  void set_word_ns(uint64_t ns);

  // ---- Faults ----
  void set_faults(const Faults& f);
  Faults faults();
  void update_faults(const std::function<void(Faults&)>& fn);

  // ---- What happened ----
  // The logs keep the latest kLogLimit records of each kind (set_log_limit
  // changes that); each transfer keeps only the words it moved. Transfers are
  // numbered from 0 since the start (or the last clear_logs), and the number
  // goes on when old ones are dropped.
  std::vector<WireTransfer> transfers();
  // The transfers numbered `from` on that are still kept.
  std::vector<WireTransfer> transfers_from(size_t from);
  // Transfers logged so far, the dropped ones included.
  size_t transfer_count();
  std::vector<ActionRecord> actions();
  std::vector<KeepAliveRecord> keepalives();
  uint64_t request_pulses();
  uint64_t dropped_requests();
  void clear_logs();
  // Off, nothing is recorded and a running controller allocates nothing (its
  // working buffers keep their capacity). On by default.
  void keep_logs(bool on);
  void set_log_limit(size_t records);

  // serial::WirePeer
  void display_changed() override;

 private:
  struct Xfer {
    bool active = false;
    uint64_t gen = 0;
    uint64_t resets_at_start = 0;
    std::vector<uint16_t> out;   // frame words to send
    int total = 0;               // words each way, 0 until word 0 moved
    int index = 0;               // words moved
    bool stall = false;          // no more words will move
    bool stall_planned = false;
    bool corrupt_tx = false;
    bool exchange_scheduled = false;
    bool corrupt_rx = false;
    bool refuse = false;
    std::vector<uint16_t> in;    // words as received (after any injected corruption)
    WireTransfer rec;
  };

  // What the board's trace tells of the link: what the display last sent,
  // so that a frame sent again is told from a new one.
  struct Story {
    std::vector<uint16_t> words;  // the display's words of its last frame (maybe cut short)
    bool unconfirmed = false;     // the display cannot have seen it acknowledged
    int tries = 0;
    bool started = false;         // a start-up keep-alive went through
    uint64_t end_missing_ns = 0;  // when a transfer ended without its end interrupt (0: none)
    bool line_up = false;         // the display's transfer line, while the controller is mute
    // What is told while a transfer runs waits for its end: only then is it
    // known whether the transfer sent a frame again, which is told first.
    bool holding = false;
    std::vector<std::pair<uint64_t, std::string>> held;  // board time, text
  };

  void begin_transfer_locked();
  void schedule_exchange_locked();
  void do_exchange(uint64_t gen);
  void finish_locked(bool completed);
  void check_abort(uint64_t gen);
  void apply_display_frame_locked(const std::vector<uint16_t>& f);
  void apply_action_locked(int row, const std::vector<uint8_t>& payload);
  void build_frame_locked(int* msg, bool* faulty, std::vector<uint8_t>* payload, std::vector<uint16_t>* w);
  void request_tick();
  void period_tick(int msg);
  void pulse_request_locked();
  bool put_locked(const char* name, uint32_t value);
  void delete_trailer_locked(uint8_t number);
  void tell_locked(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void tell_at_locked(uint64_t ns, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  void tell_line_locked(uint64_t ns, const char* fmt, std::va_list ap);
  void tell_outcome_locked(bool completed, bool end_omitted);
  void tell_mute_locked(bool was_muted);

  serial::SerialLink& link_;
  Timing timing_;
  std::recursive_mutex m_;
  uint8_t periodic_[154] = {};
  uint8_t etm_[207] = {};
  uint8_t trailers_[150] = {};
  uint8_t part_numbers_[3][24] = {};
  uint8_t rom_levels_[3][4] = {};
  bool due_[5] = {};
  Faults faults_;
  Xfer x_;
  uint64_t gen_ = 0;
  RecordLog<WireTransfer> log_;
  RecordLog<ActionRecord> actions_;
  RecordLog<KeepAliveRecord> keepalives_;
  bool keep_logs_ = true;
  Story story_;
  std::vector<uint16_t> frame_scratch_;  // the display's frame, for apply_display_frame_locked
  std::vector<uint8_t> payload_scratch_;
  uint64_t pulses_ = 0;
  uint64_t dropped_ = 0;
  uint64_t period_gen_[5] = {};
  bool started_ = false;
};

}  // namespace board::vc
