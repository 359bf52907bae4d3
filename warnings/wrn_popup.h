// Warning pop-up contents: the layout card, texts and icon of each warning's
// pop-up, and the live trailer-gain update.
#pragma once

#include <cstdint>

// Draws the content of id 1..82 and marks the display changed; 21 and any
// other id draw nothing; 78 draws 77's content.
void WrnPopupShow(uint16_t id);

// One body per id but 21 and 78; the bodies do not mark the display changed.
#define WRN_POPUP_BODY_DECL(Name) void WrnPopupShow##Name(void);
#define WRN_POPUP_BODY_DECL_STD WRN_POPUP_BODY_DECL
#define WRN_POPUP_BODY_DECL_ICON_FIRST WRN_POPUP_BODY_DECL
#define WRN_POPUP_BODY_DECL_LAYOUT_FIRST WRN_POPUP_BODY_DECL
#define WRN_POPUP_BODY_DECL_LINES34 WRN_POPUP_BODY_DECL
#define WRN_POPUP_BODY_DECL_SMALL WRN_POPUP_BODY_DECL
#define WRN_POPUP_BODY_DECL_GAIN_NO_TRAILER WRN_POPUP_BODY_DECL
#define WRN_POPUP_BODY_DECL_GAIN_OUTPUT WRN_POPUP_BODY_DECL
#define WRN_POPUP_BODY_DECL_APPS(Name)
#define WRN_POPUP_BODY_DECL_SAME_AS_77(Name)
#define WRN_WARNING(id, Name, type, chime, modes, ack, review, ticks, apps, detect, field, mask, body, \
                    layout, line1, line2, line2b, pick, icon, x1, x1b, x2)                          \
  WRN_POPUP_BODY_DECL_##body(Name)
#include "warnings/wrn_warnings.def"
#undef WRN_WARNING

// Live update of pop-ups 45 and 46 while the main warnings chart shows them:
// reposts the gain (and output) on a change and marks the display changed.
// Other ids do nothing.
void WrnTrailerGainUpdate(uint16_t id);

// warnings_deck := 1.
void WrnShowWarningsDeck(void);

// Forgets the live update's shown gain and output (WrnDisplayInit).
void WrnPopupReset(void);
