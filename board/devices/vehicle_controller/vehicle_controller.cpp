/*
 * Plays the vehicle's end of a word-by-word serial link: it holds the trailer, etm and periodic
 * data, sends them in frames, and applies the display's actions to them. Timers mark a message due
 * and pulse the request line. Once the display raises its transfer line with a word loaded,
 * display_changed() begins a transfer, do_exchange() clocks it, and finish_locked() judges it and
 * schedules the end signal. The mutex m_ guards the state, and methods ending in _locked expect it
 * held. Callbacks of a transfer or a period carry a generation number, so a stale one does
 * nothing. Until start(), display_changed() does nothing.
 */
#include "board/devices/vehicle_controller/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vehicle_data/hmi_rx_layout.h"

namespace board::vc {

namespace {

// The controller sends these as whole words, but of the display's answer only the low byte is
// compared, so its high byte may hold anything.
constexpr uint16_t kAck = 0x5A;
constexpr uint16_t kNak = 0x5B;
constexpr uint8_t kTypeAction = 1;
constexpr uint8_t kTypeData = 2;
constexpr uint8_t kTypeKeepAlive = 3;

// The board's trace is read once, as the board reads it.
bool tracing() {
  static const bool on = std::getenv("BOARD_TRACE") != nullptr;
  return on;
}

// A frame by what it carries, from its first words.
void frame_name(const std::vector<uint16_t>& w, char* buf, size_t size) {
  if (w.size() < 2) {
    std::snprintf(buf, size, "frame");
    return;
  }
  // The second word has the type in its high byte and the id in its low byte, and ids run one
  // ahead of rows: 0x0141 is type 1, id 65, so action row 64.
  const int type = w[1] >> 8, id = w[1] & 0xFF;
  if (type == kTypeAction)
    std::snprintf(buf, size, "action row %d", id - 1);
  else if (type == kTypeKeepAlive)
    std::snprintf(buf, size, "%s", w.size() > 2 && w[2] == 0x0101 ? "start-up keep-alive" : "keep-alive");
  else if (type == kTypeData)
    std::snprintf(buf, size, "data message %d", id);
  else
    std::snprintf(buf, size, "frame of type %d", type);
}

// Adds bytes, not words, and wraps at 16 bits: 0x0102 and 0x0304 give 2 + 1 + 4 + 3 = 10. Callers
// leave the checksum word itself out of n.
uint16_t byte_sum(const uint16_t* w, size_t n) {
  uint16_t s = 0;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint16_t>(s + (w[i] & 0xFF) + (w[i] >> 8));
  return s;
}

// Payload bytes of each action row, as the controller's side of the protocol knows them.
uint16_t action_length(int row) {
  // The payload is padded or cut to these lengths before apply_action_locked() copies from it.
  // Rows 71 to 73 and 74 to 76 are copied as exactly 24 and 4 bytes, and rows 50 to 59 as
  // HMI_TRAILER_NAME_SIZE bytes, so a smaller number here would let those copies read past the
  // payload.
  if (row == 0) return 5;
  if (row >= 50 && row <= 59) return 15;
  if (row >= 71 && row <= 73) return 24;
  if (row >= 74 && row <= 76) return 4;
  return 2;
}

// Action rows whose value byte becomes a field of the periodic data.
struct RowField {
  int row;
  const char* field;
};
// Rows such as 8, 16 or 61 are absent because apply_action_locked() has branches of its own for
// them. A row found in neither place, such as 20, changes no field.
constexpr RowField kRowFields[] = {
    {1, "RearParkAidSetting"},       {2, "TrailerBrkModeSetting"},
    {3, "TrailerSwayCtrlSetting"},   {4, "AutoLampDelaySetting"},
    {5, "AutoLockSetting"},          {6, "AutoUnlockSetting"},
    {7, "UnlockingSetting"},         {9, "StabilixSetting"},
    {10, "MaxMphSetting"},           {11, "SpeedWarnSetting"},
    {12, "VolumeLimitSetting"},      {14, "LanguageSetting"},
    {15, "UnitSetting"},             {19, "FuelHistDuration"},
    {26, "MenuControlSetting"},      {27, "RearCameraZoomSetting"},
    {28, "RearCameraDelaySetting"},  {29, "RearCameraVisualAidSetting"},
    {30, "RearCameraGuideSetting"},  {31, "PowerRunningBoardsSetting"},
    {32, "EasyEntryExitSetting"},    {35, "OilLifeResetSetting"},
    {36, "DteCalculationSetting"},   {37, "CourtesyWipeSetting"},
    {38, "RemoteStartDurationSetting"},      {39, "RemoteStartHeaterAcSetting"},
    {40, "RemoteStartFrontDefrostSetting"},  {41, "RemoteStartRearDefrostSetting"},
    {42, "RemoteStartDriverSeatSetting"},    {43, "RemoteStartPassSeatSetting"},
    {44, "RemoteStartQuietStartSetting"},    {45, "LastActiveScreen"},
    {46, "LastGaugePage"},           {47, "LastTripPage"},
    {48, "LastTruckAppsPage"},       {49, "LastFuelPage"},
    {60, "CurrentConnectedTrailer"}, {70, "RainSensingWipersSetting"},
};

// What a system reset (row 16) restores: every setting's factory value.
struct FieldDefault {
  const char* field;
  uint8_t value;
};
// Fields without an entry keep their value through the reset, among them CurrentConnectedTrailer
// and the Last... page fields.
constexpr FieldDefault kSettingDefaults[] = {
    {"RearParkAidSetting", 0},         {"TrailerBrkModeSetting", 1},
    {"TrailerSwayCtrlSetting", 0},     {"AutoLampDelaySetting", 2},
    {"AutoLockSetting", 0},            {"AutoUnlockSetting", 0},
    {"UnlockingSetting", 1},           {"StabilixSetting", 0},
    {"MaxMphSetting", 1},              {"SpeedWarnSetting", 3},
    {"VolumeLimitSetting", 1},         {"LanguageSetting", 0},
    {"UnitSetting", 0},                {"MenuControlSetting", 0},
    {"RearCameraDelaySetting", 1},     {"RearCameraVisualAidSetting", 1},
    {"RearCameraGuideSetting", 2},     {"PowerRunningBoardsSetting", 0},
    {"EasyEntryExitSetting", 0},       {"OilLifeResetSetting", 0},
    {"DteCalculationSetting", 0},      {"CourtesyWipeSetting", 0},
    {"RemoteStartDurationSetting", 1}, {"RemoteStartHeaterAcSetting", 0},
    {"RemoteStartFrontDefrostSetting", 1}, {"RemoteStartRearDefrostSetting", 1},
    {"RemoteStartDriverSeatSetting", 0},   {"RemoteStartPassSeatSetting", 0},
    {"RemoteStartQuietStartSetting", 1},   {"RainSensingWipersSetting", 1},
};
// Adding a key when SentrelCount is already 13 leaves it at 13.
constexpr uint32_t kMaxSentrelKeys = 13;

const char* const kFuelHistBars[] = {"FuelHistBar1", "FuelHistBar2", "FuelHistBar3", "FuelHistBar4", "FuelHistBar5"};
const char* const kTripAFields[] = {"TripADistance", "TripAHours", "TripAMinutes",
                                    "TripASeconds", "TripAFuelUsed", "TripAFuelEconomy"};
const char* const kTripBFields[] = {"TripBDistance", "TripBHours", "TripBMinutes",
                                    "TripBSeconds", "TripBFuelUsed", "TripBFuelEconomy"};

}  // namespace

VehicleController::VehicleController(serial::SerialLink& link, Timing timing) : link_(link), timing_(timing) {}

void VehicleController::start() {
  {
    std::lock_guard<std::recursive_mutex> g(m_);
    // A second call must not start a second set of timers, which would double every tick.
    if (started_) return;
    started_ = true;
  }
  link_.set_peer(this);
  // Each tick marks its message due and schedules its own successor. A message whose period is 0
  // gets no tick until set_period() gives it one.
  for (int msg = kMsgTrailerNames; msg <= kMsgPeriodic; ++msg) period_tick(msg);
  schedule_in(timing_.request_retry_ns, [this] { request_tick(); });
}

// ---- Vehicle state ----

const HmiRxRawField* find_field(const std::string& name, bool* etm) {
  // The periodic layout is searched first, so a name that both layouts hold means the periodic
  // field; the prefix Etm reaches the other one. The flag tells the caller which buffer the
  // returned position belongs to.
  if (const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, name.c_str())) {
    if (etm) *etm = false;
    return f;
  }
  const char* etm_name = name.c_str();
  // The prefix is dropped only if the etm layout has no field by the full name, so a field whose
  // own name begins with Etm can still be found.
  if (name.rfind("Etm", 0) == 0 && !HmiRxFindField(kHmiRxEtmLayout, HMI_RX_ETM_FIELD_COUNT, etm_name)) etm_name += 3;
  const HmiRxRawField* f = HmiRxFindField(kHmiRxEtmLayout, HMI_RX_ETM_FIELD_COUNT, etm_name);
  if (f && etm) *etm = true;
  return f;
}

// The action code ignores the false that an unknown name gives, so a misspelt name in the tables
// above shows only as a field that never changes.
bool VehicleController::put_locked(const char* name, uint32_t value) {
  bool etm = false;
  const HmiRxRawField* f = find_field(name, &etm);
  if (!f) return false;
  HmiRxRawPut(etm ? etm_ : periodic_, f->byte, f->bit, f->bits, value);
  return true;
}

// Does not mark a message due: the new value goes out with the next frame built from that data,
// after a periodic tick or send_now().
bool VehicleController::set_field(const std::string& name, uint32_t value) {
  std::lock_guard<std::recursive_mutex> g(m_);
  return put_locked(name.c_str(), value);
}

bool VehicleController::field(const std::string& name, uint32_t* value) {
  std::lock_guard<std::recursive_mutex> g(m_);
  bool etm = false;
  const HmiRxRawField* f = find_field(name, &etm);
  // For an unknown name *value keeps what the caller put there.
  if (!f) return false;
  *value = HmiRxRawTake(etm ? etm_ : periodic_, f->byte, f->bit, f->bits);
  return true;
}

void VehicleController::set_power_mode(uint8_t mode) { set_field("PowerMode", mode); }

void VehicleController::set_key(Key key, bool down) {
  // The key's number is the index, so the order here must follow the order of the Key enumeration.
  static const char* const names[] = {"KeyPrev", "KeyNext", "KeyBack", "KeyForward", "KeyOk"};
  set_field(names[static_cast<int>(key)], down ? 1 : 0);
}

void VehicleController::set_speed_mph(double mph) {
  // A negative number would not survive the conversion to unsigned below.
  if (mph < 0) mph = 0;
  std::lock_guard<std::recursive_mutex> g(m_);
  // Both fields count tenths: 60 mph is stored as 600, and 60 * 16.09344 = 965.6 is rounded to
  // 966, which is 96.6 km/h. One lock spans all four writes, so no frame carries the new speed in
  // one unit and the old in the other.
  put_locked("VehicleSpeedMph", static_cast<uint32_t>(std::lround(mph * 10.0)));
  put_locked("VehicleSpeedKmh", static_cast<uint32_t>(std::lround(mph * 16.09344)));
  put_locked("VehicleSpeedMphStatus", 0);
  put_locked("VehicleSpeedKmhStatus", 0);
}

void VehicleController::set_trailer_name(int n, const std::string& name) {
  if (n < 1 || n > 10) return;
  std::lock_guard<std::recursive_mutex> g(m_);
  uint8_t* p = trailers_ + HmiRxTrailerNameOffset(static_cast<uint8_t>(n));
  // Zeroing first removes the tail of a longer old name. A name that fills the slot has no closing
  // zero, which is why trailer_name() reads with strnlen.
  std::memset(p, 0, HMI_TRAILER_NAME_SIZE);
  std::memcpy(p, name.data(), std::min<size_t>(name.size(), HMI_TRAILER_NAME_SIZE));
  // Gives no pulse of its own; request_tick() finds the flag and asks for the transfer.
  due_[kMsgTrailerNames] = true;
}

std::string VehicleController::trailer_name(int n) {
  if (n < 1 || n > 10) return {};
  std::lock_guard<std::recursive_mutex> g(m_);
  const char* p = reinterpret_cast<const char*>(trailers_ + HmiRxTrailerNameOffset(static_cast<uint8_t>(n)));
  return std::string(p, strnlen(p, HMI_TRAILER_NAME_SIZE));
}

std::vector<uint8_t> VehicleController::periodic() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return {periodic_, periodic_ + sizeof periodic_};
}
std::vector<uint8_t> VehicleController::etm() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return {etm_, etm_ + sizeof etm_};
}
std::vector<uint8_t> VehicleController::trailer_names() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return {trailers_, trailers_ + sizeof trailers_};
}
std::vector<uint8_t> VehicleController::part_number(int n) {
  if (n < 1 || n > 3) return {};
  std::lock_guard<std::recursive_mutex> g(m_);
  // Numbers run from 1 here, while the array runs from 0: action row 71 fills number 1.
  return {part_numbers_[n - 1], part_numbers_[n - 1] + 24};
}
std::vector<uint8_t> VehicleController::rom_level(int n) {
  if (n < 1 || n > 3) return {};
  std::lock_guard<std::recursive_mutex> g(m_);
  return {rom_levels_[n - 1], rom_levels_[n - 1] + 4};
}

void VehicleController::send_now(int msg) {
  if (msg < kMsgTrailerNames || msg > kMsgPeriodic) return;
  std::lock_guard<std::recursive_mutex> g(m_);
  due_[msg] = true;
  // During a transfer the pulse is left out. The message stays due, and request_tick() asks for it
  // once the link is idle.
  if (!x_.active) pulse_request_locked();
}

void VehicleController::set_period(int msg, uint64_t ns) {
  if (msg < kMsgTrailerNames || msg > kMsgPeriodic) return;
  {
    std::lock_guard<std::recursive_mutex> g(m_);
    timing_.period_ns[msg] = ns;
    // Makes the tick still pending from the old period return without a successor. Without this,
    // two chains of ticks would run for the same message.
    ++period_gen_[msg];
    if (!started_) return;
  }
  // Ticks at once instead of after the first new period. With a period of 0 the tick returns and
  // the chain ends, though a message already due still goes out.
  period_tick(msg);
}

void VehicleController::set_word_ns(uint64_t ns) {
  std::lock_guard<std::recursive_mutex> g(m_);
  // Applies from the next word scheduled; a word already scheduled keeps its time.
  timing_.word_ns = ns;
}

void VehicleController::period_tick(int msg) {
  std::lock_guard<std::recursive_mutex> g(m_);
  uint64_t period = timing_.period_ns[msg];
  if (period == 0) return;
  due_[msg] = true;
  if (!x_.active) pulse_request_locked();
  uint64_t gen = period_gen_[msg];
  schedule_in(period, [this, msg, gen] {
    {
      std::lock_guard<std::recursive_mutex> g2(m_);
      // set_period() has started a newer chain since this callback was scheduled.
      if (gen != period_gen_[msg]) return;
    }
    period_tick(msg);
  });
}

// ---- Faults ----

void VehicleController::set_faults(const Faults& f) {
  std::lock_guard<std::recursive_mutex> g(m_);
  const bool was_muted = faults_.mute;
  faults_ = f;
  tell_mute_locked(was_muted);
}
Faults VehicleController::faults() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return faults_;
}
void VehicleController::update_faults(const std::function<void(Faults&)>& fn) {
  bool unmuted;
  {
    std::lock_guard<std::recursive_mutex> g(m_);
    bool was_muted = faults_.mute;
    // Runs with the lock held, so the change to the faults is seen whole by the wire code.
    fn(faults_);
    unmuted = was_muted && !faults_.mute;
    tell_mute_locked(was_muted);
  }
  // While mute, no transfer begins and a running one has no next word scheduled. The display may
  // already be waiting with its line up and a word loaded and would give no further sign, so the
  // line is looked at again here.
  if (unmuted) display_changed();
}

// ---- Logs ----

std::vector<WireTransfer> VehicleController::transfers() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return log_.from(0);
}
std::vector<WireTransfer> VehicleController::transfers_from(size_t from) {
  std::lock_guard<std::recursive_mutex> g(m_);
  // Counts from the last clear_logs(), dropped records included: with 350 transfers counted and
  // 100 kept, 340 returns the last ten and 0 returns all 100.
  return log_.from(from);
}
size_t VehicleController::transfer_count() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return log_.count();
}
std::vector<ActionRecord> VehicleController::actions() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return actions_.from(0);
}
std::vector<KeepAliveRecord> VehicleController::keepalives() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return keepalives_.from(0);
}
uint64_t VehicleController::request_pulses() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return pulses_;
}
uint64_t VehicleController::dropped_requests() {
  std::lock_guard<std::recursive_mutex> g(m_);
  return dropped_;
}
// The counts of request pulses and dropped requests are not reset.
void VehicleController::clear_logs() {
  std::lock_guard<std::recursive_mutex> g(m_);
  log_.clear();
  actions_.clear();
  keepalives_.clear();
}

void VehicleController::keep_logs(bool on) {
  std::lock_guard<std::recursive_mutex> g(m_);
  // Turning this off stops new records but leaves the old ones in place. Actions still take
  // effect.
  keep_logs_ = on;
}

void VehicleController::set_log_limit(size_t records) {
  std::lock_guard<std::recursive_mutex> g(m_);
  log_.set_limit(records);
  actions_.set_limit(records);
  keepalives_.set_limit(records);
}

// ---- The wire ----

void VehicleController::pulse_request_locked() {
  // A counted fault is used up by one event each time. With a count of 2 the next two pulses are
  // lost; the message stays due, so request_tick() brings a third one through.
  if (faults_.drop_request > 0) {
    --faults_.drop_request;
    ++dropped_;
    tell_locked("fault drop-request: a request pulse does not reach the wire");
    return;
  }
  ++pulses_;
  link_.set_request_line(true);
  schedule_in(timing_.request_pulse_ns, [this] { link_.set_request_line(false); });
}

// Reschedules itself without end and is what makes sending reliable. A due flag falls only when
// the display has acknowledged a frame without a planned fault, so after a lost pulse, a NAK or a
// transfer given up this asks again.
void VehicleController::request_tick() {
  {
    std::lock_guard<std::recursive_mutex> g(m_);
    bool any = due_[kMsgTrailerNames] || due_[kMsgEtm] || due_[kMsgPeriodic];
    if (any && !x_.active) pulse_request_locked();
  }
  schedule_in(timing_.request_retry_ns, [this] { request_tick(); });
}

// A frame is a length word, a word of type and id, the payload with two bytes to a word, and a
// checksum. The length counts bytes and covers the type word and the padded payload, not itself or
// the checksum. With nothing due, *msg is 0 and *out is empty, and the transfer only receives.
void VehicleController::build_frame_locked(int* msg, bool* faulty, std::vector<uint8_t>* payload,
                                           std::vector<uint16_t>* out) {
  *msg = 0;
  *faulty = false;
  payload->clear();
  std::vector<uint16_t>& w = *out;
  w.clear();
  if (faults_.oversize_length > 0) {
    --faults_.oversize_length;
    *msg = kMsgPeriodic;
    *faulty = true;
    // The frame really is as long as its length word says: 1000 gives (1000 - 2) / 2 = 499 filler
    // words and 502 words in all. Being marked faulty, it clears no due flag.
    uint16_t len = faults_.oversize_word;
    w.push_back(len);
    w.push_back(static_cast<uint16_t>((kTypeData << 8) | kMsgPeriodic));
    for (int k = 0; k < (len - 2) / 2; ++k) w.push_back(0x5A5A);
    w.push_back(byte_sum(w.data(), w.size()));
    tell_locked("fault oversize: a data frame goes out with the length word %u", len);
    return;
  }
  // One message goes out per transfer, the periodic data before etm before the trailer names. The
  // others stay due for a later transfer.
  int m = due_[kMsgPeriodic] ? kMsgPeriodic : due_[kMsgEtm] ? kMsgEtm : due_[kMsgTrailerNames] ? kMsgTrailerNames : 0;
  if (m == 0) return;
  *msg = m;
  const uint8_t* src = m == kMsgPeriodic ? periodic_ : m == kMsgEtm ? etm_ : trailers_;
  size_t L = m == kMsgPeriodic ? sizeof periodic_ : m == kMsgEtm ? sizeof etm_ : sizeof trailers_;
  payload->assign(src, src + L);
  uint8_t id = static_cast<uint8_t>(m);
  uint8_t type = kTypeData;
  // An odd payload is padded to a whole word: 5 bytes give 5 + 2 + 1 = 8, and the frame has 8 / 2
  // + 2 = 6 words.
  uint16_t len = static_cast<uint16_t>(L + 2 + (L & 1));
  // This fault and the two after it alter the header before the checksum is taken, so the sum
  // matches the altered words. *msg still names the message that was meant.
  if (faults_.wrong_id > 0) {
    --faults_.wrong_id;
    id = faults_.bad_id;
    *faulty = true;
    tell_locked("fault wrong-id: data message %d goes out with the id %d", m, id);
  }
  if (faults_.wrong_type > 0) {
    --faults_.wrong_type;
    type = faults_.bad_type;
    *faulty = true;
    tell_locked("fault wrong-type: data message %d goes out with the type %d", m, type);
  }
  if (faults_.odd_length > 0) {
    --faults_.odd_length;
    // The length is even up to here, so 8 becomes 9. The transfer keeps its number of words, since
    // (8 + 4) / 2 and (9 + 4) / 2 are both 6.
    len = static_cast<uint16_t>(len | 1);
    if (len == L + 2 + (L & 1)) len = static_cast<uint16_t>(len - 2);
    *faulty = true;
    tell_locked("fault odd-length: data message %d goes out with the length word %u", m, len);
  }
  w.push_back(len);
  w.push_back(static_cast<uint16_t>((type << 8) | id));
  for (size_t k = 0; 2 * k < L; ++k) {
    // The first byte goes into the high half; the last word of an odd payload gets a zero low
    // half.
    uint16_t lo = 2 * k + 1 < L ? src[2 * k + 1] : 0;
    w.push_back(static_cast<uint16_t>((src[2 * k] << 8) | lo));
  }
  w.push_back(byte_sum(w.data(), w.size()));
}

// Room for the longest frame either side sends (a length word up to 1000
// bytes and more), so the buffers never grow in the middle of a run.
constexpr size_t kFrameWords = 1024;

template <class T>
static void empty_with_room(std::vector<T>* v, size_t n) {
  // clear() leaves the capacity alone, so after the first use no allocation follows.
  v->clear();
  if (v->capacity() < n) v->reserve(n);
}

// Empties a record for the next transfer; its buffers keep their capacity.
static void reuse(WireTransfer* r) {
  // The buffers are moved out before the record is reset, because assigning an empty record would
  // lose their room.
  std::vector<uint16_t> dw = std::move(r->display_words), vw = std::move(r->vc_words),
                        df = std::move(r->display_frame);
  std::vector<uint8_t> vp = std::move(r->vc_payload);
  *r = WireTransfer{};
  empty_with_room(&dw, kFrameWords);
  empty_with_room(&vw, kFrameWords);
  empty_with_room(&df, kFrameWords);
  empty_with_room(&vp, 2 * kFrameWords);
  r->display_words = std::move(dw);
  r->vc_words = std::move(vw);
  r->display_frame = std::move(df);
  r->vc_payload = std::move(vp);
}

void VehicleController::begin_transfer_locked() {
  {
    // The same care for the transfer's own buffers: the assignment below resets the index, the
    // total and all fault flags, and would take the buffers' room with them.
    std::vector<uint16_t> out = std::move(x_.out), in = std::move(x_.in);
    WireTransfer rec = std::move(x_.rec);
    x_ = Xfer{};
    empty_with_room(&out, kFrameWords);
    empty_with_room(&in, kFrameWords);
    reuse(&rec);
    x_.out = std::move(out);
    x_.in = std::move(in);
    x_.rec = std::move(rec);
  }
  x_.active = true;
  // Callbacks scheduled for an earlier transfer compare this number and drop out.
  x_.gen = ++gen_;
  // A different count later on means that the display reset its port in mid-transfer, so the words
  // so far can no longer be continued.
  x_.resets_at_start = link_.port_resets();
  // Takes back the end signal of the transfer before, which may still stand.
  link_.set_end_line(false);
  link_.idle_strobe();
  int msg = 0;
  bool faulty = false;
  build_frame_locked(&msg, &faulty, &x_.rec.vc_payload, &x_.out);
  // The fault waits for a transfer that carries a frame. Only the plan is noted here;
  // do_exchange() flips the bit.
  if (!x_.out.empty() && faults_.corrupt_tx > 0) {
    --faults_.corrupt_tx;
    x_.corrupt_tx = true;
    faulty = true;
    tell_locked("fault corrupt-tx: a bit of data message %d flips on the way out", msg);
  }
  if (faults_.stall > 0) {
    --faults_.stall;
    x_.stall_planned = true;
    tell_locked("fault stall: the controller stops clocking after word %d", faults_.stall_at_word);
  }
  x_.rec.start_ns = now_ns();
  // Zero means that no end signal is missing.
  if (story_.end_missing_ns != 0) {
    tell_locked("the display goes on %.1f ms after the transfer without an end interrupt",
                static_cast<double>(x_.rec.start_ns - story_.end_missing_ns) / 1e6);
    story_.end_missing_ns = 0;
  }
  x_.rec.vc_msg = msg;
  x_.rec.vc_frame_faulty = faulty;
  // Trace lines are held back from here on. Whether the display is repeating a frame is known only
  // when its words are in, and tell_outcome_locked() prints that line ahead of the held ones.
  story_.holding = tracing();
}

void VehicleController::schedule_exchange_locked() {
  // Both display_changed() and do_exchange() ask for the next word, and one may be pending at a
  // time, or two would move within one word time. A stalled transfer gets no more words.
  if (x_.exchange_scheduled || x_.stall) return;
  x_.exchange_scheduled = true;
  uint64_t gen = x_.gen;
  schedule_in(timing_.word_ns, [this, gen] { do_exchange(gen); });
}

void VehicleController::display_changed() {
  std::lock_guard<std::recursive_mutex> g(m_);
  if (!started_) return;
  // After a port reset the old transfer ends as given up, and the code below may begin a new one
  // in the same call.
  if (x_.active && link_.port_resets() != x_.resets_at_start) finish_locked(false);
  if (faults_.mute && !x_.active) {
    const bool up = link_.transfer_line();
    // Told once for each rise of the line, however often the display reports a change.
    if (up && !story_.line_up) tell_locked("the display begins a transfer that the mute controller does not clock");
    story_.line_up = up;
  }
  if (!x_.active) {
    if (!faults_.mute && link_.transfer_line() && link_.word_loaded() && link_.port_running()) {
      begin_transfer_locked();
      schedule_exchange_locked();
    }
    return;
  }
  if (link_.word_loaded()) schedule_exchange_locked();
  // A falling line is no proof of giving up: at a normal end the last word can still be loaded,
  // and do_exchange() then completes the transfer. The decision is left to check_abort() after the
  // grace time.
  if (!link_.transfer_line()) {
    uint64_t gen = x_.gen;
    schedule_in(timing_.abort_grace_ns, [this, gen] { check_abort(gen); });
  }
}

void VehicleController::check_abort(uint64_t gen) {
  std::lock_guard<std::recursive_mutex> g(m_);
  // Several checks can be pending for one transfer and outlive it; the number keeps them away from
  // the next one. A word still loaded speaks against giving up, unless a stall or mute means that
  // nobody will clock it.
  if (!x_.active || x_.gen != gen) return;
  // The display dropped its transfer line and no word moved since: it gave up.
  if (!link_.transfer_line() && (!link_.word_loaded() || x_.stall || faults_.mute)) finish_locked(false);
}

// Moves one word each way. Word 0 brings the display's length and fixes the total; the last slot
// carries the controller's answer, and the slots between carry its frame, then zeros. Each call
// schedules the next only if the display has a word loaded; otherwise display_changed() carries
// on.
void VehicleController::do_exchange(uint64_t gen) {
  std::lock_guard<std::recursive_mutex> g(m_);
  if (!x_.active || x_.gen != gen) return;
  x_.exchange_scheduled = false;
  if (x_.stall || faults_.mute) return;
  if (link_.port_resets() != x_.resets_at_start) {
    finish_locked(false);
    return;
  }
  int i = x_.index;
  // The total is 0 until word 0 has moved, so the first word is never taken for the answer slot.
  bool answer_slot = x_.total != 0 && i == x_.total - 1;
  uint16_t mine = 0;
  if (answer_slot) {
    const std::vector<uint16_t>& in = x_.in;
    uint16_t ld = in.empty() ? 0 : in[0];
    if (ld == 0) {
      mine = 0;
    } else {
      size_t need = ld / 2 + 2u;
      // A length of 8 needs 8 / 2 + 2 = 6 words, the sum of the first five matching the sixth. The
      // size is tested before the last word is read. A planned refusal turns the answer into NAK
      // but leaves display_frame_ok as judged.
      bool ok = !(ld & 1) && in.size() >= need && byte_sum(in.data(), need - 1) == in[need - 1];
      mine = (ok && !x_.refuse) ? kAck : kNak;
      x_.rec.display_frame_ok = ok;
    }
    x_.rec.vc_answer = mine;
  } else if (static_cast<size_t>(i) < x_.out.size()) {
    mine = x_.out[static_cast<size_t>(i)];
  }
  uint16_t on_wire = mine;
  // Flips a bit of the first payload word on the wire only; the log keeps the word as it was
  // meant.
  if (x_.corrupt_tx && i == 2 && !answer_slot) on_wire = static_cast<uint16_t>(on_wire ^ 0x0100);
  // Read before the word moves, since the exchange may lead the display to change the line. If it
  // is already down, this is the transfer's last word.
  bool line_dropped = !link_.transfer_line();
  uint16_t theirs = 0;
  // No word moved, so nothing is recorded and the index stays; the next display_changed() with a
  // word loaded tries the same slot again.
  if (!link_.exchange(on_wire, &theirs)) return;
  x_.rec.display_words.push_back(theirs);
  x_.rec.vc_words.push_back(mine);
  uint16_t seen = theirs;
  if (i == 0) {
    uint16_t lv = x_.out.empty() ? 0 : x_.out[0];
    // The longer frame decides: lengths 4 and 8 give (8 + 4) / 2 + 1 = 7, six words for the frame
    // and one for the answer.
    x_.total = (std::max(theirs, lv) + 4) / 2 + 1;
    if (theirs != 0) {
      if (faults_.refuse > 0) {
        --faults_.refuse;
        x_.refuse = true;
        tell_locked("fault refuse: the controller answers NAK to the display's frame whatever its checksum");
      }
      if (faults_.corrupt_rx > 0) {
        --faults_.corrupt_rx;
        x_.corrupt_rx = true;
        tell_locked("fault corrupt-rx: a bit of the display's frame flips on the way in");
      }
    }
  }
  // Only the copy used for judging is altered; display_words keeps what the display really sent.
  if (x_.corrupt_rx && i == 1) seen = static_cast<uint16_t>(seen ^ 0x0001);
  x_.in.push_back(seen);
  x_.index = i + 1;
  // A stalled transfer stays active until check_abort() or a port reset ends it.
  if (x_.stall_planned && x_.index == faults_.stall_at_word) x_.stall = true;
  if (answer_slot || line_dropped) {
    finish_locked(true);
    return;
  }
  if (link_.word_loaded()) schedule_exchange_locked();
}

void VehicleController::finish_locked(bool completed) {
  WireTransfer& r = x_.rec;
  r.end_ns = now_ns();
  r.completed = completed;
  if (!r.display_words.empty() && r.display_words[0] != 0) {
    // Cuts the display's frame out of the words moved, without the zeros or answer after it. If
    // the transfer stopped short of the full frame, display_frame stays empty.
    size_t need = r.display_words[0] / 2 + 2u;
    if (r.display_words.size() >= need)
      r.display_frame.assign(r.display_words.begin(), r.display_words.begin() + static_cast<long>(need));
  }
  if (completed && !r.display_frame.empty() && r.vc_answer == 0) {
    // The display's answer came before the controller's own answer slot: judge
    // the display's frame all the same.
    size_t need = r.display_frame.size();
    r.display_frame_ok = !(x_.in[0] & 1) && x_.in.size() >= need && byte_sum(x_.in.data(), need - 1) == x_.in[need - 1];
  }
  if (completed) {
    r.display_answer = r.display_words.empty() ? 0 : r.display_words.back();
    // Works on the words as received, with any planned bit flip, so a frame spoilt on the way in
    // or refused has no effect.
    if (r.display_frame_ok && !x_.refuse && x_.in.size() >= r.display_frame.size() && !r.display_frame.empty()) {
      empty_with_room(&frame_scratch_, kFrameWords);
      frame_scratch_.assign(x_.in.begin(), x_.in.begin() + static_cast<long>(r.display_frame.size()));
      apply_display_frame_locked(frame_scratch_);
    }
    // The only place where a due flag falls. A frame with a planned fault leaves it set even if
    // acknowledged, so the message goes out again.
    if (r.vc_msg != 0 && !r.vc_frame_faulty && (r.display_answer & 0xFF) == kAck) due_[r.vc_msg] = false;
  }
  bool omit = false, line_only = false;
  // At most one end fault is used per transfer; omit_end goes first and leaves end_line_only for a
  // later one.
  if (faults_.omit_end > 0) {
    --faults_.omit_end;
    omit = true;
    tell_locked("fault omit-end: no end signal after the transfer");
  } else if (faults_.end_line_only > 0) {
    --faults_.end_line_only;
    line_only = true;
    tell_locked("fault end-line-only: the end latch is set without its interrupt");
  }
  tell_outcome_locked(completed, omit || line_only);
  // A copy holds only the words moved; the working record keeps its room.
  if (keep_logs_) log_.push(x_.rec);
  x_.active = false;
  x_.exchange_scheduled = false;
  uint64_t gen = x_.gen;
  if (!omit) {
    schedule_in(timing_.end_ns, [this, gen, line_only] {
      std::lock_guard<std::recursive_mutex> g(m_);
      if (x_.active || gen_ != gen) return;  // a newer transfer already began
      link_.set_end_line(true, !line_only);
      link_.idle_strobe();
    });
  }
}

void VehicleController::tell_mute_locked(bool was_muted) {
  if (!was_muted && faults_.mute) {
    // Forgets the last line state, so a line that is up when the mute begins is still reported.
    story_.line_up = false;
    tell_locked("fault mute: the controller clocks no word from now on");
  }
  if (was_muted && !faults_.mute) tell_locked("fault unmute: the controller clocks words again");
}

void VehicleController::tell_locked(const char* fmt, ...) {
  if (!tracing()) return;
  std::va_list ap;
  va_start(ap, fmt);
  tell_line_locked(now_ns(), fmt, ap);
  va_end(ap);
}

void VehicleController::tell_at_locked(uint64_t ns, const char* fmt, ...) {
  if (!tracing()) return;
  std::va_list ap;
  va_start(ap, fmt);
  tell_line_locked(ns, fmt, ap);
  va_end(ap);
}

void VehicleController::tell_line_locked(uint64_t ns, const char* fmt, std::va_list ap) {
  char text[200];
  std::vsnprintf(text, sizeof text, fmt, ap);
  // A held line keeps its own time and is printed later; text beyond 199 characters is cut.
  if (story_.holding)
    story_.held.emplace_back(ns, text);
  else
    trace("%9.3fs link: %s", static_cast<double>(ns) / 1e9, text);
}

// The transfer just ended as the display lived it: given up, answered NAK
// either way, or a frame the display sends again because it saw no
// acknowledgement of it.
void VehicleController::tell_outcome_locked(bool completed, bool end_omitted) {
  if (!tracing()) return;
  story_.holding = false;
  const WireTransfer& r = x_.rec;
  const std::vector<uint16_t>& dw = r.display_words;
  const bool sends = !dw.empty() && dw[0] != 0;  // a receive-only transfer has the length word 0
  char name[48] = "frame";
  bool again = false;
  if (sends) {
    frame_name(dw, name, sizeof name);
    // Compares only the words both tries have, and at least two: a first try given up after 3
    // words still matches the full frame that follows.
    const size_t n = std::min(story_.words.size(), dw.size());
    again = story_.unconfirmed && n >= 2 &&
            std::equal(dw.begin(), dw.begin() + static_cast<long>(n), story_.words.begin());
    story_.tries = again ? story_.tries + 1 : 1;
    if (again) tell_at_locked(r.start_ns, "the display sends its %s again (try %d)", name, story_.tries);
  }
  // Then what happened since the transfer's start, in its order.
  for (const auto& [ns, text] : story_.held) trace("%9.3fs link: %s", static_cast<double>(ns) / 1e9, text.c_str());
  story_.held.clear();
  if (sends) {
    if (!again && dw.size() > 2 && (dw[1] >> 8) == kTypeKeepAlive && dw[2] == 0x0101) {
      tell_locked(story_.started ? "the link restarted: a start-up keep-alive" : "the link started: a start-up keep-alive");
      story_.started = true;
    }
    // Keeps the display's frame alone for the next comparison, since the words behind it may
    // differ between tries.
    const size_t need = std::min<size_t>(dw.size(), dw[0] / 2 + 2u);
    story_.words.assign(dw.begin(), dw.begin() + static_cast<long>(need));
    // Even an acknowledged frame counts as unconfirmed when the end signal was withheld, because
    // the display may then send it again.
    story_.unconfirmed = !completed || r.vc_answer != kAck || end_omitted;
  }
  // Zero is kept for "none missing", so an end at time 0 is noted as 1.
  if (end_omitted) story_.end_missing_ns = std::max<uint64_t>(now_ns(), 1);
  if (!completed) {
    tell_locked("the display gave up the transfer after %zu words%s%s", dw.size(), sends ? " of its " : "",
                sends ? name : "");
    return;
  }
  if (sends && r.vc_answer == kNak)
    tell_locked("the controller answered NAK to the display's %s%s", name,
                x_.refuse ? " (fault refuse)" : x_.corrupt_rx ? " (fault corrupt-rx)" : ": bad checksum");
  const uint16_t answer = r.display_answer & 0xFF;
  if (r.vc_msg != 0 && (r.vc_frame_faulty || answer != kAck)) {
    char said[16] = "ACK";
    if (answer == kNak)
      std::snprintf(said, sizeof said, "NAK");
    else if (answer != kAck)
      std::snprintf(said, sizeof said, "0x%04X", r.display_answer);
    tell_locked("the display answered %s to the controller's %sdata message %d", said, r.vc_frame_faulty ? "faulty " : "",
                r.vc_msg);
  }
}

void VehicleController::apply_display_frame_locked(const std::vector<uint16_t>& f) {
  if (f.size() < 3) return;
  uint8_t type = static_cast<uint8_t>(f[1] >> 8);
  uint8_t id = static_cast<uint8_t>(f[1] & 0xFF);
  // Takes the type word off the length: 4 leaves 2 payload bytes. The loop below stops before the
  // last word, which is the checksum.
  size_t bytes = f[0] >= 2 ? f[0] - 2u : 0;
  std::vector<uint8_t>& payload = payload_scratch_;
  empty_with_room(&payload, 2 * kFrameWords);
  for (size_t k = 2; k + 1 < f.size() && payload.size() < bytes; ++k) {
    payload.push_back(static_cast<uint8_t>(f[k] >> 8));
    payload.push_back(static_cast<uint8_t>(f[k] & 0xFF));
  }
  if (type == kTypeKeepAlive) {
    if (keep_logs_) keepalives_.push({now_ns(), f.size() > 2 && f[2] == 0x0101});
    return;
  }
  // Ids 1 to 77 stand for rows 0 to 76.
  if (type != kTypeAction || id < 1 || id > 77) return;
  int row = id - 1;
  // A short payload is filled with zeros and a long one cut, so apply_action_locked() can copy
  // fixed lengths.
  payload.resize(action_length(row), 0);
  if (keep_logs_) actions_.push({now_ns(), row, payload});
  // Only the trailer rows can be late. The action is already in the log by now, so the record
  // shows its arrival and not its effect.
  if (faults_.late_answer > 0 && row >= 50 && row <= 62) {
    --faults_.late_answer;
    tell_locked("fault late-answer: action row %d takes effect in %d ms", row, faults_.late_answer_ms);
    // The callback holds its own copy of the payload, because the scratch buffer is refilled by
    // the next frame.
    schedule_in(static_cast<uint64_t>(faults_.late_answer_ms) * kNsPerMs, [this, row, payload] {
      std::lock_guard<std::recursive_mutex> g(m_);
      tell_locked("late answer: action row %d takes effect", row);
      apply_action_locked(row, payload);
    });
    return;
  }
  apply_action_locked(row, payload);
}

// Like a vehicle: later trailers move down one number with their distances
// and the connected number; a deleted connected trailer leaves none.
void VehicleController::delete_trailer_locked(uint8_t number) {
  auto distance = [](int k) { return "Trailer" + std::to_string(k) + "Distance"; };
  // Goes upward so that each slot is copied down before it is overwritten. Deleting 3 moves 4 to
  // 10 into 3 to 9 and clears 10; a connected number of 5 becomes 4. The caller ensures that the
  // number is 1 to 10.
  for (int k = number; k < 10; ++k) {
    std::memcpy(trailers_ + HmiRxTrailerNameOffset(static_cast<uint8_t>(k)),
                trailers_ + HmiRxTrailerNameOffset(static_cast<uint8_t>(k + 1)), HMI_TRAILER_NAME_SIZE);
    uint32_t d = 0;
    const HmiRxRawField* f = find_field(distance(k + 1), nullptr);
    if (f) d = HmiRxRawTake(periodic_, f->byte, f->bit, f->bits);
    put_locked(distance(k).c_str(), d);
  }
  std::memset(trailers_ + HmiRxTrailerNameOffset(10), 0, HMI_TRAILER_NAME_SIZE);
  put_locked(distance(10).c_str(), 0);
  uint32_t connected = 0;
  if (const HmiRxRawField* f = find_field("CurrentConnectedTrailer", nullptr))
    connected = HmiRxRawTake(periodic_, f->byte, f->bit, f->bits);
  if (connected == number) {
    put_locked("CurrentConnectedTrailer", 0);
  } else if (connected > number && connected <= 10) {
    put_locked("CurrentConnectedTrailer", connected - 1);
  }
  due_[kMsgTrailerNames] = true;
}

void VehicleController::apply_action_locked(int row, const std::vector<uint8_t>& p) {
  // For most rows the first byte is the whole value. Table rows are stored first, then the
  // branches below handle the rows with effects of their own.
  uint8_t v = p.empty() ? 0 : p[0];
  for (const RowField& rf : kRowFields)
    if (rf.row == row) put_locked(rf.field, v);
  if (row >= 50 && row <= 59) {
    // Row 50 holds the name of trailer 1, row 59 that of trailer 10.
    std::memcpy(trailers_ + HmiRxTrailerNameOffset(static_cast<uint8_t>(row - 49)), p.data(), HMI_TRAILER_NAME_SIZE);
    due_[kMsgTrailerNames] = true;
  } else if (row == 61 && v >= 1 && v <= 10) {  // delete a stored trailer
    delete_trailer_locked(v);
  } else if (row == 62) {  // reset a trailer's distance
    // Values 1 to 10 name a stored trailer, 11 the default one; any other value resets nothing.
    if (v >= 1 && v <= 10) put_locked(("Trailer" + std::to_string(v) + "Distance").c_str(), 0);
    if (v == 11) put_locked("DefaultTrailerDistance", 0);
  } else if (row == 64 || row == 67) {
    for (const char* f : row == 64 ? kTripAFields : kTripBFields) put_locked(f, 0);
  } else if (row == 65 || row == 68) {
    put_locked(row == 65 ? "TripAPaused" : "TripBPaused", 1);
  } else if (row == 66 || row == 69) {
    put_locked(row == 66 ? "TripAPaused" : "TripBPaused", 0);
  } else if (row == 17) {
    put_locked("AvgFuelEconomy", 0);
  } else if (row == 18) {  // the fuel history starts again: its five bars are empty
    for (const char* f : kFuelHistBars) put_locked(f, 0);
  } else if (row == 8 && v == 1) {  // a restricted key is added; 0 only ends the request
    uint32_t keys = 0;
    if (const HmiRxRawField* f = HmiRxFindField(kHmiRxPeriodicLayout, HMI_RX_PERIODIC_FIELD_COUNT, "SentrelCount"))
      keys = HmiRxRawTake(periodic_, f->byte, f->bit, f->bits);
    if (keys < kMaxSentrelKeys) put_locked("SentrelCount", keys + 1);
  } else if (row == 13 && v == 1) {
    put_locked("SentrelCount", 0);
  } else if (row == 16 && v == 1) {
    for (const FieldDefault& d : kSettingDefaults) put_locked(d.field, d.value);
  } else if (row >= 71 && row <= 73) {
    std::memcpy(part_numbers_[row - 71], p.data(), 24);
    // Row 71 fills index 0 and sets Ifs1PartNumberAck, so the display can see in the periodic data
    // that the number arrived. Rows 74 to 76 do the same for the ROM levels.
    put_locked(("Ifs" + std::to_string(row - 70) + "PartNumberAck").c_str(), 1);
  } else if (row >= 74 && row <= 76) {
    std::memcpy(rom_levels_[row - 74], p.data(), 4);
    put_locked(("Ifs" + std::to_string(row - 73) + "RomLevelAck").c_str(), 1);
  }
  // Report the change at once while the periodic data runs.
  if (timing_.period_ns[kMsgPeriodic] != 0) due_[kMsgPeriodic] = true;
}

}  // namespace board::vc
