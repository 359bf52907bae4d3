// What the event routing and the box code need from the drawing side (fonts,
// patterns, images, text objects). runtime/nuvra_display.cpp holds the first
// versions; the drawing work replaces them.
#pragma once

#include <cstdint>

// Loads the picture of image object `image` into its raster slot; 1 loaded.
int nuvraLoadImageSlot(int32_t image);

// Design start steps that belong to drawing.
void nuvraOpenFonts(void);
void nuvraInitPatterns(void);
void nuvraResetRasterCache(void);
void nuvraMeasureLabels(void);

// Reactions of text objects and images to one of their custom values
// (funcKind HMI_FUNC_CUSTOM_*, record index into the matching table); 1 reacted.
int nuvraTextioReact(int32_t object, int32_t code, int32_t funcKind, int32_t record);
int nuvraImageReact(int32_t object, int32_t code, int32_t funcKind, int32_t record);
