// Where the program's main comes in. On the simulated board the board's own
// executable starts first and runs the program's main as the board's main
// thread; on the real board this header names main itself.
#pragma once

#define PLATFORM_MAIN hmi_program_main
int PLATFORM_MAIN(void);
