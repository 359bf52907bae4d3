// Host copies of the design tables (see host_tables.cpp).
#pragma once

#include "runtime/hmi_tables.h"

constexpr int32_t HOST_CAP = 65536;
