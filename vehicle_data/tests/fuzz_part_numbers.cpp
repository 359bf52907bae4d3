// Feeds arbitrary bytes as a part-number file to the reader and checks what it
// gives back: values of 1..126 characters without a comma, or nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vehicle_data/hmi_part_numbers.h"

static void Check(const char* value) {
  if (value == nullptr) return;
  size_t n = strlen(value);
  if (n == 0 || n > HMI_PART_NUMBER_MAX_CHARS || strchr(value, ',') != nullptr) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/hmi_pn_fuzz_" + std::to_string(getpid()) + ".txt";
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) fwrite(data, 1, size, f);
  fclose(f);
  char* sw = nullptr;
  char* rom = nullptr;
  // The messages of the error paths are expected; keep them off the output.
  FILE* saved = stdout;
  FILE* sink = fopen("/dev/null", "w");
  if (sink != nullptr) stdout = sink;
  int rc = get_part_numbers_from_file(path.c_str(), &sw, &rom);
  if (sink != nullptr) {
    stdout = saved;
    fclose(sink);
  }
  if (rc != 0 && (rc != -3 || sw != nullptr || rom != nullptr)) abort();
  Check(sw);
  Check(rom);
  free(sw);
  free(rom);
  remove(path.c_str());
  return 0;
}
