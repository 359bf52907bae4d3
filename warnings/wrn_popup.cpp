// Warning pop-up contents.
#include "warnings/wrn_popup.h"

#include <cstdio>

#include "charts/hmi_system_model.h"
#include "platform/hmi_gfx.h"
#include "vehicle_data/hmi_lng.h"
#include "vehicle_data/hmi_rx.h"

namespace {

// Turns a warning id into the values and texts posted to the display. WrnPopupShow looks up the
// id's record in kContents, follows the alias to 77, and lets Draw post the fields in the order
// the record's body kind calls for. The per-warning functions generated from the table go straight
// to Draw and leave marking the display changed to their caller. For the two gain bodies,
// WrnTrailerGainUpdate compares the received values with those it last posted and reposts on a
// difference.
enum Body : uint8_t { STD, ICON_FIRST, LAYOUT_FIRST, LINES34, SMALL, GAIN_NO_TRAILER, GAIN_OUTPUT, APPS, SAME_AS_77 };
enum Pick : uint8_t { NONE, UNITS, OFF_ROAD };

struct Content {
  Body body;
  uint8_t layout;
  uint16_t line1;
  uint16_t line2;
  uint16_t line2b;  // the second text of a pair, by `pick`
  Pick pick;
  uint8_t icon;
  uint16_t x1;
  uint16_t x1b;
  uint16_t x2;
};

// Indexed by warning id, which relies on the table running from 1 without a gap. The leading
// record has body APPS, so id 0 draws nothing.
constexpr Content kContents[] = {
    {APPS, 0, 0, 0, 0, NONE, 0, 0, 0, 0},
#define WRN_WARNING(id, Name, type, chime, modes, ack, review, ticks, apps, detect, field, mask, body, \
                    layout, line1, line2, line2b, pick, icon, x1, x1b, x2)                          \
  {body, layout, line1, line2, line2b, pick, icon, x1, x1b, x2},
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING
};

constexpr uint16_t kContentCount = sizeof kContents / sizeof kContents[0];
constexpr uint16_t kTextTrailerBrakeGain = 156;
constexpr uint32_t kGainMax = 100;
constexpr uint32_t kOutputMax = 10;
// Texts sent to the display hold at most 30 characters.
constexpr size_t kTextBytes = 31;

// The gain and output last posted by the live update.
uint32_t shown_gain;
uint32_t shown_output;

// The received gain is in tenths, so the limit of 100 is shown as 10.0 and the number never needs
// more than two digits before the point.
uint32_t Gain() {
  const uint32_t g = HmiRxGetTrailerBrakeGain();
  return g < kGainMax ? g : kGainMax;
}

uint32_t Output() {
  const uint32_t o = HmiRxGetTrailerBrakeOutput();
  return o < kOutputMax ? o : kOutputMax;
}

void PostGainText(uint32_t gain) {
  char label[HMI_LNG_MAX_TEXT_BYTES];
  // Without a label the number is still posted, behind a leading space.
  if (!HmiLngGetText(kTextTrailerBrakeGain, label)) label[0] = '\0';
  char text[kTextBytes];
  // A gain of 57 gives " 5.7" after the label and its space. The number takes five characters with
  // that space, so 25 bytes of label fit before snprintf cuts the end.
  std::snprintf(text, sizeof text, "%s %2u.%1u", label, static_cast<unsigned>(gain / 10),
                static_cast<unsigned>(gain % 10));
  HmiGfxSetText(HMI_ANIM_warnings_line_1_text, text);
}

bool SecondChosen(Pick pick) {
  switch (pick) {
    case UNITS:
      return hmi_system_model_unitsMetric() != 0;
    case OFF_ROAD:
      // Only the value 1 selects the off-road text; any other received value keeps the first one.
      return HmiRxGetOffRoadEquipped() == 1;
    case NONE:
      break;
  }
  return false;
}

void Text(uint16_t animation, uint16_t text) {
  // Text number 0 means the record has no text for this line, and nothing is posted for it.
  if (text != 0) HmiGfxSetLanguageText(animation, text);
}

void Draw(const Content& c) {
  const bool second = SecondChosen(c.pick);
  // A record without a second text falls back to line2 even when the second choice applies.
  const uint16_t line2 = second && c.line2b != 0 ? c.line2b : c.line2;
  switch (c.body) {
    case APPS:
    case SAME_AS_77:
      return;
    case GAIN_NO_TRAILER:
      PostGainText(Gain());
      Text(HMI_ANIM_warnings_line_2_text, line2);
      break;
    case GAIN_OUTPUT:
      PostGainText(Gain());
      HmiGfxSetValue(HMI_ANIM_warnings_bar_graph_value, static_cast<uint16_t>(Output()));
      Text(HMI_ANIM_warnings_line_4_small_text, c.x2);
      break;
    case ICON_FIRST:
      HmiGfxSetValue(HMI_ANIM_warnings_icons_deck, c.icon);
      Text(HMI_ANIM_warnings_line_1_text, c.line1);
      Text(HMI_ANIM_warnings_line_2_text, line2);
      break;
    case LAYOUT_FIRST:
      Text(HMI_ANIM_warnings_line_1_text, c.line1);
      HmiGfxSetValue(HMI_ANIM_warnings_config, c.layout);
      Text(HMI_ANIM_warnings_line_2_text, line2);
      // Returns early because the layout is already posted; this body posts no icon.
      return;
    case LINES34:
      Text(HMI_ANIM_warnings_line_3_text, c.x1);
      Text(HMI_ANIM_warnings_line_4_text, c.x2);
      break;
    case SMALL:
      Text(HMI_ANIM_warnings_line_1_text, c.line1);
      Text(HMI_ANIM_warnings_line_2_text, line2);
      Text(HMI_ANIM_warnings_line_1_small_text, second && c.x1b != 0 ? c.x1b : c.x1);
      Text(HMI_ANIM_warnings_line_2_small_text, c.x2);
      break;
    case STD:
      Text(HMI_ANIM_warnings_line_1_text, c.line1);
      Text(HMI_ANIM_warnings_line_2_text, line2);
      break;
  }
  // ICON_FIRST has posted its icon already. For the others, icon 0 means none, and the deck is
  // left as it was.
  if (c.body != ICON_FIRST && c.icon != 0) HmiGfxSetValue(HMI_ANIM_warnings_icons_deck, c.icon);
  HmiGfxSetValue(HMI_ANIM_warnings_config, c.layout);
}

constexpr uint16_t kSameAs77 = 77;

}  // namespace

// The table's body word is pasted onto the macro name, so each body kind needs its own define
// here. The two empty ones generate no function, matching the header's declarations.
#define WRN_POPUP_BODY_DEF(id, Name) \
  void WrnPopupShow##Name(void) { Draw(kContents[id]); }
#define WRN_POPUP_BODY_DEF_STD WRN_POPUP_BODY_DEF
#define WRN_POPUP_BODY_DEF_ICON_FIRST WRN_POPUP_BODY_DEF
#define WRN_POPUP_BODY_DEF_LAYOUT_FIRST WRN_POPUP_BODY_DEF
#define WRN_POPUP_BODY_DEF_LINES34 WRN_POPUP_BODY_DEF
#define WRN_POPUP_BODY_DEF_SMALL WRN_POPUP_BODY_DEF
#define WRN_POPUP_BODY_DEF_GAIN_NO_TRAILER WRN_POPUP_BODY_DEF
#define WRN_POPUP_BODY_DEF_GAIN_OUTPUT WRN_POPUP_BODY_DEF
#define WRN_POPUP_BODY_DEF_APPS(id, Name)
#define WRN_POPUP_BODY_DEF_SAME_AS_77(id, Name)
#define WRN_WARNING(id, Name, type, chime, modes, ack, review, ticks, apps, detect, field, mask, body, \
                    layout, line1, line2, line2b, pick, icon, x1, x1b, x2)                          \
  WRN_POPUP_BODY_DEF_##body(id, Name)
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING

void WrnPopupShow(uint16_t id) {
  if (id == 0 || id >= kContentCount) return;
  // The alias is resolved before the lookup below, so 78 is drawn entirely from record 77.
  if (kContents[id].body == SAME_AS_77) id = kSameAs77;
  if (kContents[id].body == APPS) return;
  Draw(kContents[id]);
  // The units-change redraw comes here alone: without the mark the old units stay.
  HmiGfxMarkChanged();
}

void WrnTrailerGainUpdate(uint16_t id) {
  if (id >= kContentCount) return;
  const Body body = kContents[id].body;
  if (body != GAIN_NO_TRAILER && body != GAIN_OUTPUT) return;
  const uint32_t gain = Gain();
  // A body without an output reuses the remembered value, so only a gain change can trigger a
  // repost and shown_output keeps its value.
  const uint32_t output = body == GAIN_OUTPUT ? Output() : shown_output;
  if (gain == shown_gain && output == shown_output) return;
  PostGainText(gain);
  if (body == GAIN_OUTPUT) HmiGfxSetValue(HMI_ANIM_warnings_bar_graph_value, static_cast<uint16_t>(output));
  shown_gain = gain;
  shown_output = output;
  HmiGfxMarkChanged();
}

void WrnShowWarningsDeck(void) { HmiGfxSetValue(HMI_ANIM_warnings_deck, 1); }

void WrnPopupReset(void) {
  shown_gain = 0;
  shown_output = 0;
}
