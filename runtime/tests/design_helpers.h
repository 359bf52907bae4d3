// Finding the test design's objects and records by animation name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/hmi_tables.h"
#include "runtime/nuvra_route.h"

// A box and its layer as plain numbers, so that a test can compare a whole list in one check; the
// printer below makes a failure readable.
struct Ext {
  int x0, y0, x1, y1, layer;
  bool operator==(const Ext& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && layer == o.layer;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Ext& e) {
  return os << "(" << e.x0 << ", " << e.y0 << ", " << e.x1 << ", " << e.y1 << " @" << e.layer << ")";
}

inline std::vector<Ext> damage() {
  std::vector<Ext> v;
  for (int32_t i = 0; i < hmi_extents_count; ++i) {
    const HmiExtent& e = hmi_extents[i];
    v.push_back(Ext{e.x0, e.y0, e.x1, e.y1, hmi_extentLayer[i]});
  }
  return v;
}

inline Ext boxOf(const HmiExtent& b, int layer = 0) { return Ext{b.x0, b.y0, b.x1, b.y1, layer}; }

// Asks the router's tables directly, so it also works with no connection, where _NvEventId gives
// -1.
inline int32_t idOf(const char* name) {
  int32_t id = nuvraNameToId(name);
  EXPECT_GE(id, 0) << name;
  return id;
}

// The n-th function bound to a name.
inline const HmiFunc& funcOf(const char* name, int n = 0) {
  int32_t id = idOf(name);
  // The name's record gives the first of its consecutive entries in hmi_funcFIndexs, and entry
  // first + n holds the function's index. The caller must keep n below the number of functions
  // bound to the name.
  return hmi_funcs[hmi_funcFIndexs[hmi_funcIndex[id].first + n].func];
}

inline HmiDobj& targetOf(const char* name, int n = 0) { return hmi_dobjs[funcOf(name, n).target]; }
inline int32_t targetIndex(const char* name, int n = 0) { return funcOf(name, n).target; }

// The dynamic child `n` of object `parent`, whatever is shown now.
inline int32_t childOf(int32_t parent, int n = 0) {
  return hmi_children[hmi_dobjs[parent].firstChild + n].index;
}

inline uint8_t route(const char* name, int32_t value) { return nuvraRouteEventId(idOf(name), value); }
