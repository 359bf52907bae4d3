// Object placement, object boxes and the damage list.
#pragma once

#include <cstdint>

#include "runtime/hmi_tables.h"

// Layer recorded with the next extent that is added.
extern int16_t nuvraExtentLayer;

void nuvraAddExtent(const HmiExtent* box);
int nuvraMergeExtent(const HmiExtent* box);
void nuvraAddObjectExtent(int32_t kind, int32_t index);
void nuvraObjectBox(int32_t type, int32_t typeIndex, int32_t kind, int32_t index, const NuvraTransform* t,
                    HmiExtent* out);
void nuvraComputeObjectExtent(int32_t kind, int32_t index, HmiExtent* out);
void nuvraUpdateExtentUp(int32_t index);
void nuvraFloatExtent(int32_t kind, int32_t index, HmiExtent* out, NuvraFixed* x0, NuvraFixed* y0, NuvraFixed* x1,
                      NuvraFixed* y1);
int16_t nuvraObjectLayer(int32_t index, int32_t kind);
int nuvraObjectHidden(int32_t index, int32_t kind);
int nuvraRectsOverlap(const HmiExtent* a, const HmiExtent* b);
void nuvraRectIntersect(const HmiExtent* a, const HmiExtent* b, HmiExtent* out);

// One object's box from its world transform and its children's stored boxes,
// without touching the children (one step of nuvraUpdateExtentUp).
void nuvraRecomputeOwnBox(int32_t index);

// World transforms: an object's local transform followed by its parent's world.
void nuvraUpdateWorld(int32_t kind, int32_t index);
// The object and every current descendant, depth first.
void nuvraUpdateWorldTree(int32_t index);

// The line width of an object: its brush, else its nearest ancestor's; 0 none.
int32_t nuvraObjectLineWidth(int32_t kind, int32_t index);
