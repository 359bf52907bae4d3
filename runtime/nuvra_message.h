// The runtime's error channel, also used by the graphics library.
#pragma once

void nuvraMessage(const char* text);
