/*
 * Prints a message, empty for null, and flushes it out immediately.
 */
#include "runtime/nuvra_message.h"

#include <cstdio>

void nuvraMessage(const char* text) {
  std::printf("Nuvra code gen message: %s\n", text != nullptr ? text : "");
  std::fflush(stdout);
}
