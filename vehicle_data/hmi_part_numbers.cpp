#include "vehicle_data/hmi_part_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char* pstrIfsSwPartNumber[HMI_IFS_IMAGE_COUNT];
char* pstrIfsRomPartNumber[HMI_IFS_IMAGE_COUNT];

static const char* const strIfsPartNumberFiles[HMI_IFS_IMAGE_COUNT] = {
    "/part_number/ifs1_part_number.txt",
    "/part_number/ifs2_part_number.txt",
    "/part_number/ifs3_part_number.txt",
};

enum { HMI_PN_SW = 0, HMI_PN_ROM = 1, HMI_PN_NAMES = 2 };

// getsubopt takes its token list as char* const*; it never writes through it.
static char strPnSwName[] = "sw_part_number";
static char strPnRomName[] = "rom_part_number";
static char* const strPnTokens[] = {strPnSwName, strPnRomName, nullptr};

// Parses the terminated text in place. found[] receives heap copies; a later
// value of the same name replaces (and frees) the earlier one.
static void HmiPnParse(char* text, char* found[HMI_PN_NAMES]) {
  char* cursor = text;
  while (*cursor != '\0') {
    char* value = nullptr;
    int index = getsubopt(&cursor, strPnTokens, &value);
    if ((index == HMI_PN_SW || index == HMI_PN_ROM) && value != nullptr && *value != '\0') {
      char* copy = strndup(value, HMI_PART_NUMBER_MAX_CHARS);
      if (copy != nullptr) {
        free(found[index]);
        found[index] = copy;
      }
    }
  }
}

static int HmiPnReadError(FILE* file, char* buffer) {
  printf("get_part_numbers_from_file: read error\n");
  free(buffer);
  fclose(file);
  return -3;
}

int get_part_numbers_from_file(const char* path, char** sw_part_number, char** rom_part_number) {
  if (path == nullptr) {
    return -1;
  }
  FILE* file = fopen(path, "r");
  if (file == nullptr) {
    printf("get_part_numbers_from_file: Can't open file %s\n", path);
    return -2;
  }
  // A stream that cannot seek or tell, and an empty file, have nothing to read whole.
  if (fseek(file, 0, SEEK_END) != 0) {
    return HmiPnReadError(file, nullptr);
  }
  long length = ftell(file);
  if (length <= 0 || fseek(file, 0, SEEK_SET) != 0) {
    return HmiPnReadError(file, nullptr);
  }
  size_t size = static_cast<size_t>(length);
  // One byte more than the file so that the parser always finds a terminator.
  char* buffer = static_cast<char*>(calloc(size + 1, 1));
  if (buffer == nullptr) {
    printf("get_part_numbers_from_file: couldn't malloc %d bytes\n", static_cast<int>(size));
    fclose(file);
    return -3;
  }
  if (fread(buffer, 1, size, file) < size) {
    return HmiPnReadError(file, buffer);
  }
  fclose(file);

  char* found[HMI_PN_NAMES] = {nullptr, nullptr};
  HmiPnParse(buffer, found);
  free(buffer);
  if (found[HMI_PN_SW] != nullptr) {
    if (sw_part_number != nullptr) {
      *sw_part_number = found[HMI_PN_SW];
    } else {
      free(found[HMI_PN_SW]);
    }
  }
  if (found[HMI_PN_ROM] != nullptr) {
    if (rom_part_number != nullptr) {
      *rom_part_number = found[HMI_PN_ROM];
    } else {
      free(found[HMI_PN_ROM]);
    }
  }
  return 0;
}

void HmiLogicReadPartNumbersFrom(const char* const paths[HMI_IFS_IMAGE_COUNT]) {
  for (uint8_t i = 0; i < HMI_IFS_IMAGE_COUNT; ++i) {
    pstrIfsSwPartNumber[i] = nullptr;
    pstrIfsRomPartNumber[i] = nullptr;
  }
  for (uint8_t i = 0; i < HMI_IFS_IMAGE_COUNT; ++i) {
    (void)get_part_numbers_from_file(paths[i], &pstrIfsSwPartNumber[i], &pstrIfsRomPartNumber[i]);
  }
}

void HmiLogicReadPartNumbers(void) { HmiLogicReadPartNumbersFrom(strIfsPartNumberFiles); }

const char* HmiLogicGetIfsSwPartNumber(uint32_t index) {
  return index < HMI_IFS_IMAGE_COUNT ? pstrIfsSwPartNumber[index] : nullptr;
}

const char* HmiLogicGetIfsRomPartNumber(uint32_t index) {
  return index < HMI_IFS_IMAGE_COUNT ? pstrIfsRomPartNumber[index] : nullptr;
}
