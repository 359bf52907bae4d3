// The contact sheet of a run: every screenshot in rows of four, its name
// beneath it, drawn here so that no outside tool (and no shell) is involved.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "board/devices/display/display.h"

namespace board::run {

// Pictures of any size, each with the name printed under it; names longer
// than a picture is wide are cut short.
display::Picture contact_sheet(const std::vector<std::pair<std::string, display::Picture>>& shots);

}  // namespace board::run
