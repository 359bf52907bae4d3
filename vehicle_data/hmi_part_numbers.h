// Part numbers and ROM levels of the display's three software images, read once
// at start from "/part_number/ifs<n>_part_number.txt" and kept for the life of
// the process.
#pragma once

#include <cstdint>

constexpr uint8_t HMI_IFS_IMAGE_COUNT = 3;
// Longest value kept; longer values are cut.
constexpr int HMI_PART_NUMBER_MAX_CHARS = 126;

// Null until a value was read (index = image - 1). Heap copies, never freed.
extern char* pstrIfsSwPartNumber[HMI_IFS_IMAGE_COUNT];
extern char* pstrIfsRomPartNumber[HMI_IFS_IMAGE_COUNT];

// Reads "sw_part_number=...,rom_part_number=..." from path. 0 read and parsed
// (names found or not), -1 null path, -2 cannot open, -3 no memory or not read
// whole (an empty or unseekable file too). An output is written only when its
// name has a non-empty value; the last such value wins.
int get_part_numbers_from_file(const char* path, char** sw_part_number, char** rom_part_number);

// Sets the six pointers to null, then reads the files of images 1, 2, 3.
void HmiLogicReadPartNumbers(void);
// The same from other paths (tests).
void HmiLogicReadPartNumbersFrom(const char* const paths[HMI_IFS_IMAGE_COUNT]);

// Null for an index of 3 or more.
const char* HmiLogicGetIfsSwPartNumber(uint32_t index);
const char* HmiLogicGetIfsRomPartNumber(uint32_t index);
