// Writable host copies of the design tables, so that the compiler can bake
// transforms and boxes with the runtime's own code.
#include "tools/host_tables.h"

HmiDobj hmi_dobjs[HOST_CAP];
int32_t hmi_dobjs_count;
HmiSobj hmi_sobjs[HOST_CAP];
HmiSobjc hmi_sobjsc[HOST_CAP];
int32_t hmi_sobjs_count;
HmiObjRef hmi_children[HOST_CAP];
int32_t hmi_children_count;
HmiObjRef hmi_sequence[HOST_CAP];
int32_t hmi_sequence_count;
HmiBasetrans hmi_basetrans[HOST_CAP];
int32_t hmi_basetrans_count;
HmiOfftrans hmi_offtrans[HOST_CAP];
int32_t hmi_offtrans_count;
HmiLine hmi_lines[HOST_CAP];
int32_t hmi_lines_count;
HmiCoord hmi_coords[HOST_CAP];
int32_t hmi_coords_count;
HmiRect hmi_rects[HOST_CAP];
int32_t hmi_rects_count;
HmiLabel hmi_labels[HOST_CAP];
int32_t hmi_labels_count;
HmiClip hmi_clips[HOST_CAP];
int32_t hmi_clips_count;
HmiBrush hmi_brushes[HOST_CAP];
int32_t hmi_brushes_count;
HmiPattern hmi_patterns[HOST_CAP];
int32_t hmi_patterns_count;
HmiFuncIndex hmi_funcIndex[HOST_CAP];
int32_t hmi_funcIndex_count;
HmiFuncFIndex hmi_funcFIndexs[HOST_CAP];
int32_t hmi_funcFIndexs_count;
HmiFunc hmi_funcs[HOST_CAP];
int32_t hmi_funcs_count;
int32_t hmi_curValue[HOST_CAP];
HmiState hmi_states[HOST_CAP];
int32_t hmi_states_count;
HmiDeck hmi_decks[HOST_CAP];
int32_t hmi_decks_count;
HmiCustI hmi_custI[HOST_CAP];
int32_t hmi_custI_count;
HmiCustF hmi_custF[HOST_CAP];
int32_t hmi_custF_count;
HmiCustS hmi_custS[HOST_CAP];
int32_t hmi_custS_count;
HmiFont hmi_fonts[HOST_CAP];
int32_t hmi_fonts_count;
HmiFontHeader hmi_fontHeaders[HOST_CAP];
int32_t hmi_fontHeaders_count;
HmiFontChar hmi_fontChars[HOST_CAP];
int32_t hmi_fontChars_count;
uint8_t hmi_fontBits[HOST_CAP];
int32_t hmi_fontBits_count;
HmiRaster hmi_rasters[HOST_CAP];
int32_t hmi_rasters_count;
uint8_t hmi_pixelbits[HOST_CAP];
int32_t hmi_pixelbits_count;
HmiImageObj hmi_imageobjs[HOST_CAP];
int32_t hmi_imageobjs_count;
HmiTextio hmi_textios[HOST_CAP];
int32_t hmi_textios_count;
int32_t hmi_window_width;
int32_t hmi_window_height;
int32_t hmi_window_background;

// No pictures are loaded at build time: an image keeps its box until it is.
// The design check reads the pictures' sizes instead.
int (*hostLoadImageSlot)(int32_t image) = nullptr;
int nuvraLoadImageSlot(int32_t image) { return hostLoadImageSlot != nullptr ? hostLoadImageSlot(image) : 0; }
