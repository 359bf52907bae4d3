// Display state of the runtime. runtime/nuvra_display.cpp is the first
// version: it keeps the state and empties the damage list on every update but
// draws nothing; the drawing work replaces it.
#pragma once

#include <cstdint>

enum : uint8_t { NUVRA_DISPLAY_CLOSED = 0, NUVRA_DISPLAY_OPEN = 1, NUVRA_DISPLAY_FAILED = 2 };

uint8_t nuvraDisplayState(void);
int nuvraOpenDisplay(void);
void nuvraCloseDisplay(void);
void nuvraUpdateDisplay(void);
int nuvraPollInput(int32_t* out);
int nuvraWaitInput(int32_t* out);
