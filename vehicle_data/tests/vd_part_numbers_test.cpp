// Part-number files: contents, messages and results of the reader, and the
// three-image read at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "vehicle_data/hmi_part_numbers.h"

namespace {

// Tests the reader of part-number files and the start-up read that fills the three image slots
// from it. Temporary files are written under names that include the process id, read back with
// stdout captured, and removed. Outputs begin at a sentinel address, so a check can tell an output
// the reader left alone from one it set. Return code, printed text and outputs are checked
// together, since the reader reports a failure in the first two and leaves the outputs as they
// were.
std::string TempPath(const std::string& leaf) {
  return testing::TempDir() + "hmi_pn_" + std::to_string(getpid()) + "_" + leaf;
}

// Writes the exact byte count in binary mode, so zero bytes and line ends reach the file
// unchanged. The caller removes the file. The open is checked with EXPECT because gtest's fatal
// ASSERT macros need a function that returns void.
std::string WriteFile(const std::string& leaf, const std::string& content) {
  std::string path = TempPath(leaf);
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
  return path;
}

// Outputs start at this sentinel so that "untouched" can be told from "null".
char kUntouched[] = "untouched";

struct FileCase {
  const char* what;
  std::string content;
  // 0 means the file was read, even if no known name was in it; the failures seen here are -1 for
  // a null path, -2 for a failed open and -3 for a read error.
  int rc;
  std::optional<std::string> sw;   // nullopt: output untouched
  std::optional<std::string> rom;
  std::string printed;
};

using namespace std::string_literals;

// Has to stand above kCases, which copies it: objects in one source file are initialized in the
// order of their definition. The digits repeat 0 to 9, so the 126-character cut ends in '5'.
const std::string k200 = [] {
  std::string s;
  for (int i = 0; i < 200; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}();

// A value runs to the next comma, a zero byte or the end of the file, so a newline stays inside
// it. An empty value sets nothing: "sw_part_number=A,sw_part_number=" keeps "A". The zero-byte row
// needs the s suffix, as a plain literal would be cut at its first zero when converted to
// std::string.
const FileCase kCases[] = {
    {"both names", "sw_part_number=AB12-3456-C,rom_part_number=0042", 0, "AB12-3456-C", "0042", ""},
    {"names in the other order", "rom_part_number=R7,sw_part_number=S7", 0, "S7", "R7", ""},
    {"empty ROM level", "rom_part_number=,sw_part_number=SW9", 0, "SW9", std::nullopt, ""},
    {"unknown entry skipped", "colour=blue,sw_part_number=S1,rom_part_number=R1", 0, "S1", "R1", ""},
    {"entry without a value", "sw_part_number,rom_part_number=R", 0, std::nullopt, "R", ""},
    {"200 characters cut to 126", "sw_part_number=" + k200, 0, k200.substr(0, 126), std::nullopt, ""},
    {"126 characters kept whole", "rom_part_number=" + k200.substr(0, 126), 0, std::nullopt,
     k200.substr(0, 126), ""},
    {"line end belongs to the value", "sw_part_number=A1\n", 0, "A1\n", std::nullopt, ""},
    {"only commas separate", "sw_part_number=A1\nrom_part_number=R2", 0, "A1\nrom_part_number=R2",
     std::nullopt, ""},
    {"repeated name: the last wins", "sw_part_number=OLD,rom_part_number=R,sw_part_number=NEW", 0, "NEW",
     "R", ""},
    {"repeated name: an empty last keeps the earlier", "sw_part_number=A,sw_part_number=", 0, "A",
     std::nullopt, ""},
    {"a 0 byte ends the text", "sw_part_number=A\0,rom_part_number=R"s, 0, "A", std::nullopt, ""},
    {"value running to the end of the file", "rom_part_number=XYZ", 0, std::nullopt, "XYZ", ""},
    {"no known name", "hello", 0, std::nullopt, std::nullopt, ""},
    {"commas only", ",,,", 0, std::nullopt, std::nullopt, ""},
    {"empty file", "", -3, std::nullopt, std::nullopt, "get_part_numbers_from_file: read error\n"},
};

class PartNumberFile : public testing::TestWithParam<FileCase> {};

TEST_P(PartNumberFile, ReadsWhatTheFileHolds) {
  const FileCase& c = GetParam();
  std::string path = WriteFile("case.txt", c.content);
  char* sw = kUntouched;
  char* rom = kUntouched;
  testing::internal::CaptureStdout();
  int rc = get_part_numbers_from_file(path.c_str(), &sw, &rom);
  // Moves text still in the stdio buffer into the capture before it is collected.
  std::fflush(stdout);
  std::string printed = testing::internal::GetCapturedStdout();
  // Removed before the checks, because a failing ASSERT returns at once and would leave the file
  // behind.
  std::remove(path.c_str());
  EXPECT_EQ(rc, c.rc) << c.what;
  EXPECT_EQ(printed, c.printed) << c.what;
  if (c.sw) {
    // Compares addresses. It must be fatal: the sentinel is a static array, and passing it to
    // free() below would be undefined.
    ASSERT_NE(sw, kUntouched) << c.what;
    EXPECT_EQ(std::string(sw), *c.sw) << c.what;
    // A value that was set is heap memory which the caller owns.
    std::free(sw);
  } else {
    // An output without a value keeps its old pointer; it is not set to null.
    EXPECT_EQ(sw, kUntouched) << c.what;
  }
  if (c.rom) {
    ASSERT_NE(rom, kUntouched) << c.what;
    EXPECT_EQ(std::string(rom), *c.rom) << c.what;
    std::free(rom);
  } else {
    EXPECT_EQ(rom, kUntouched) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(VehicleData, PartNumberFile, testing::ValuesIn(kCases));

// Nothing creates this path, so the open fails. The message must carry the full path, and neither
// output may change.
TEST(PartNumbers, MissingFileSaysSoAndLeavesTheOutputs) {
  std::string path = TempPath("does_not_exist.txt");
  char* sw = kUntouched;
  char* rom = kUntouched;
  testing::internal::CaptureStdout();
  EXPECT_EQ(get_part_numbers_from_file(path.c_str(), &sw, &rom), -2);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "get_part_numbers_from_file: Can't open file " + path + "\n");
  EXPECT_EQ(sw, kUntouched);
  EXPECT_EQ(rom, kUntouched);
}

TEST(PartNumbers, NullPathIsRefusedSilently) {
  char* sw = kUntouched;
  char* rom = kUntouched;
  testing::internal::CaptureStdout();
  EXPECT_EQ(get_part_numbers_from_file(nullptr, &sw, &rom), -1);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(sw, kUntouched);
}

// Linux offers an open descriptor as a path under /proc/self/fd, which lets the reader open a pipe
// by name. A pipe cannot seek. It holds a valid 16-byte entry, so the -3 comes from the kind of
// file and not from its content.
TEST(PartNumbers, UnseekableFileTakesTheReadErrorPath) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "sw_part_number=P", 16), 16);
  std::string path = "/proc/self/fd/" + std::to_string(fds[0]);
  char* sw = kUntouched;
  testing::internal::CaptureStdout();
  int rc = get_part_numbers_from_file(path.c_str(), &sw, nullptr);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "get_part_numbers_from_file: read error\n");
  EXPECT_EQ(rc, -3);
  EXPECT_EQ(sw, kUntouched);
  // Both ends stay open until the read is over, so the path remains valid and the data stay in the
  // pipe.
  close(fds[0]);
  close(fds[1]);
}

// File 2 is missing and file 3 has only a ROM level, which shows that one failed read does not
// stop the next and that values land in the slot of their own image.
TEST(PartNumbers, ReadAtStartFillsTheImagesInOrder) {
  std::string p1 = WriteFile("ifs1.txt", "sw_part_number=IMG1-SW,rom_part_number=A1");
  std::string p2 = TempPath("ifs2_missing.txt");
  std::string p3 = WriteFile("ifs3.txt", "rom_part_number=C3");
  const char* paths[3] = {p1.c_str(), p2.c_str(), p3.c_str()};
  // The file reader leaves outputs alone when it finds no value, so the nulls expected below show
  // that the start-up read clears the slots itself.
  for (int i = 0; i < 3; ++i) {
    pstrIfsSwPartNumber[i] = kUntouched;
    pstrIfsRomPartNumber[i] = kUntouched;
  }
  testing::internal::CaptureStdout();
  HmiLogicReadPartNumbersFrom(paths);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "get_part_numbers_from_file: Can't open file " + p2 + "\n");
  std::remove(p1.c_str());
  std::remove(p3.c_str());
  ASSERT_NE(HmiLogicGetIfsSwPartNumber(0), nullptr);
  EXPECT_STREQ(HmiLogicGetIfsSwPartNumber(0), "IMG1-SW");
  EXPECT_STREQ(HmiLogicGetIfsRomPartNumber(0), "A1");
  EXPECT_EQ(HmiLogicGetIfsSwPartNumber(1), nullptr);
  EXPECT_EQ(HmiLogicGetIfsRomPartNumber(1), nullptr);
  EXPECT_EQ(HmiLogicGetIfsSwPartNumber(2), nullptr);
  EXPECT_STREQ(HmiLogicGetIfsRomPartNumber(2), "C3");
  // 3 is the first index past the three images, and 0xFFFFFFFF is what -1 becomes as an unsigned
  // index. Both must give null.
  for (uint32_t index : {3u, 4u, 0xFFFFFFFFu}) {
    EXPECT_EQ(HmiLogicGetIfsSwPartNumber(index), nullptr) << index;
    EXPECT_EQ(HmiLogicGetIfsRomPartNumber(index), nullptr) << index;
  }
}

TEST(PartNumbers, ReadAtStartFromTheImageFolder) {
  // The expected text holds only where the folder is absent; with real files there, the messages
  // and values would differ.
  if (access("/part_number", F_OK) == 0) GTEST_SKIP() << "this machine has /part_number";
  testing::internal::CaptureStdout();
  HmiLogicReadPartNumbers();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "get_part_numbers_from_file: Can't open file /part_number/ifs1_part_number.txt\n"
            "get_part_numbers_from_file: Can't open file /part_number/ifs2_part_number.txt\n"
            "get_part_numbers_from_file: Can't open file /part_number/ifs3_part_number.txt\n");
  // Three failed opens must end in null slots, whatever an earlier read had put there.
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(HmiLogicGetIfsSwPartNumber(i), nullptr);
    EXPECT_EQ(HmiLogicGetIfsRomPartNumber(i), nullptr);
  }
}

}  // namespace
