// Scenario scripts: parsing and what each step does to the vehicle state.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/devices/vehicle_controller/scenario.h"
#include "board/sim.h"

namespace {

using board::vc::Scenario;

// A time with "+" counts from the step before it, and a plain one from the scenario's start. "end"
// is kept as a step of its own, so the seven lines give six steps: the comment gives none.
TEST(ScenarioParse, TimesAbsoluteAndRelative) {
  Scenario s;
  std::string err;
  ASSERT_TRUE(board::vc::parse_scenario("# c\n0 power 1\n250ms key ok down\n+50ms key ok up\n1.5s speed 30\n"
                                        "+800us field Odometer 0x10\n2s end\n",
                                        &s, &err))
      << err;
  ASSERT_EQ(6u, s.steps.size());
  // Times are held in nanoseconds, so a millisecond is 1,000,000 of them.
  const uint64_t ms = 1000000;
  EXPECT_EQ(0u, s.steps[0].at_ns);
  EXPECT_EQ(250 * ms, s.steps[1].at_ns);
  // 250 ms from the step before plus 50 ms makes 300 ms; the first step's time plays no part.
  EXPECT_EQ(300 * ms, s.steps[2].at_ns);
  EXPECT_EQ(1500 * ms, s.steps[3].at_ns);
  // The relative time follows an absolute one here: 1.5 s plus 800 us is 1,500,800,000 ns, so
  // units finer than a millisecond must survive the parse.
  EXPECT_EQ(1500 * ms + 800000, s.steps[4].at_ns);
  EXPECT_EQ(2000 * ms, s.end_ns);
  EXPECT_EQ(4, s.steps[2].line);  // line 1 is the comment
}

// Each script has one fault, and the whole message is compared, not a part of it. A change to a
// command's wording, to the list of commands or keys, or to a field name that becomes the nearest
// one therefore has to be made in this table too.
TEST(ScenarioParse, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      // Commands and their arguments.
      {"0 fly 3\n", "line 1: unknown command \"fly\" (commands: power, state, key, press, speed, warning, setting, "
                    "field, trailer, send, period, fault, end)"},
      {"0 pwer 3\n", "line 1: unknown command \"pwer\" (nearest: power)"},
      {"0 power\n", "line 1: missing argument, expected \"power <0..3>\""},
      {"0 key ok\n", "line 1: missing argument, expected \"key <prev|next|back|forward|ok> <down|up>\""},
      {"0 press ok 100ms 3\n", "line 1: too many arguments, expected \"press <prev|next|back|forward|ok> <duration>\""},
      {"0 end now\n", "line 1: too many arguments, expected \"end\""},
      {"5ms\n", "line 1: a time and a command are needed"},
      {"0 trailer 1 \"Boat\n", "line 1: a quote is not closed"},
      // Times.
      {"\n\nx power 1\n", "line 3: bad time \"x\" (for example 0, 250ms, 1.5s, +20ms; at most a day)"},
      {"1m power 1\n", "line 1: bad time \"1m\" (for example 0, 250ms, 1.5s, +20ms; at most a day)"},
      {"100000s power 1\n", "line 1: bad time \"100000s\" (for example 0, 250ms, 1.5s, +20ms; at most a day)"},
      {"1s power 1\n500ms power 2\n", "line 2: time goes backwards (0.5s after 1s)"},
      {"86400s power 1\n+1s power 2\n", "line 2: time past a day"},
      {"1s end\n2s power 1\n", "line 2: a step after \"end\""},
      // Values.
      {"0 power 4\n", "line 1: power mode 0..3, not \"4\""},
      {"0 state -1\n", "line 1: state code 0..255, not \"-1\""},
      {"0 key menu down\n", "line 1: unknown key \"menu\" (keys: prev, next, back, forward, ok)"},
      {"0 key ok pressed\n", "line 1: key state is down or up, not \"pressed\""},
      {"0 press ok soon\n", "line 1: bad duration \"soon\" (for example 100ms)"},
      {"0 speed 1000\n", "line 1: speed 0..999.9 mph, not \"1000\""},
      {"0 speed fast\n", "line 1: speed 0..999.9 mph, not \"fast\""},
      {"0 trailer 11 x\n", "line 1: trailer 1..10 with a name of at most 15 characters"},
      {"0 trailer 1 \"Sixteen chars!!!\"\n", "line 1: trailer 1..10 with a name of at most 15 characters"},
      {"0 send 5\n", "line 1: data message 2..4, not \"5\""},
      {"0 period 5 20ms\n", "line 1: data message 2..4, not \"5\""},
      {"0 period 4 100us\n", "line 1: interval of at least 1ms or off, not \"100us\""},
      // Fields: the name, then the value against the field's width.
      {"0 field Odomter 5\n", "line 1: no field named \"Odomter\" (nearest: Odometer)"},
      {"0 warning DoorAjar 2\n", "line 1: no field named \"DoorAjar\" (nearest: DoorAjarBits)"},
      {"0 setting Unitsetting 1\n", "line 1: no field named \"Unitsetting\" (nearest: UnitSetting)"},
      {"0 field Qwxzy 1\n", "line 1: no field named \"Qwxzy\" (hmi_cluster --fields lists them)"},
      {"0 field Odometer 12abc\n", "line 1: Odometer takes 0..4294967295, not \"12abc\""},
      {"0 field PowerMode 4\n", "line 1: PowerMode takes 0..3, not \"4\""},
      {"0 setting UnitSetting 2\n", "line 1: UnitSetting takes 0..1, not \"2\""},
      {"0 field Odometer -1\n", "line 1: Odometer takes 0..4294967295, not \"-1\""},
      {"0 field TransTemp 40000\n", "line 1: TransTemp takes -32768..32767, not \"40000\""},
      {"0 field EtmTachometerRpm 70000\n", "line 1: EtmTachometerRpm takes 0..65535, not \"70000\""},
      // Faults.
      {"0 fault sneeze\n", "line 1: unknown fault \"sneeze\" (kinds: refuse, corrupt-rx, corrupt-tx, stall, omit-end, "
                           "end-line-only, odd-length, oversize, wrong-id, wrong-type, drop-request, late-answer, "
                           "mute, unmute)"},
      {"0 fault refuse -2\n", "line 1: fault count 0..1000000, not \"-2\""},
      {"0 fault refuse many\n", "line 1: fault count 0..1000000, not \"many\""},
      {"0 fault refuse 1 7\n", "line 1: fault refuse takes only a count"},
      {"0 fault wrong-id 1 256\n", "line 1: fault wrong-id id 0..255, not \"256\""},
      {"0 fault mute 3\n", "line 1: fault mute takes no count"},
  };
  for (const Case& c : cases) {
    // The scenario and the message are new for each case, so nothing left by an earlier script can
    // satisfy a later check.
    Scenario s;
    std::string err;
    EXPECT_FALSE(board::vc::parse_scenario(c.text, &s, &err)) << c.text;
    // One side is a std::string, so this compares characters and not pointers.
    EXPECT_EQ(c.error, err) << c.text;
  }
}

// What an error line quotes of a bad value: at most 40 characters, UTF-8
// characters as they are, control bytes and broken sequences as \xNN.
TEST(ScenarioParse, BadValuesAreQuotedShortAndPrintable) {
  // The text is a std::string here because long cases are put together at run time. The cut counts
  // characters, not bytes: 39 x and one two-byte letter are 41 bytes but 40 characters, and stand
  // whole before the "...". In the overlong line, "0 power 2 " takes 10 of the 40 characters,
  // which leaves room for 30 #.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"0 power \x1B[2J\n", "line 1: power mode 0..3, not \"\\x1B[2J\""},
      {"0 power 1\x07\r\n", "line 1: power mode 0..3, not \"1\\x07\""},
      // Invisible marks (a byte-order mark, a right-to-left override) show as bytes.
      {"0 power \xEF\xBB\xBF" "1\n", "line 1: power mode 0..3, not \"\\xEF\\xBB\\xBF1\""},
      {"0 power \xE2\x80\xAE" "1\n", "line 1: power mode 0..3, not \"\\xE2\\x80\\xAE1\""},
      {"0 key \xC3\xB6 down\n", "line 1: unknown key \"\xC3\xB6\" (keys: prev, next, back, forward, ok)"},
      {"0 key \xC3 down\n", "line 1: unknown key \"\\xC3\" (keys: prev, next, back, forward, ok)"},
      {"0 key \xC2\x9B down\n", "line 1: unknown key \"\\xC2\\x9B\" (keys: prev, next, back, forward, ok)"},
      {"0 key \xE0\x80\xAF down\n", "line 1: unknown key \"\\xE0\\x80\\xAF\" (keys: prev, next, back, forward, ok)"},
      {"0 state " + std::string(39, '9') + "\n", "line 1: state code 0..255, not \"" + std::string(39, '9') + "\""},
      {"0 state " + std::string(40, '9') + "\n", "line 1: state code 0..255, not \"" + std::string(40, '9') + "\""},
      {"0 state " + std::string(41, '9') + "\n", "line 1: state code 0..255, not \"" + std::string(40, '9') + "...\""},
      {"0 state " + std::string(39, 'x') + "\xC3\xA9\xC3\xA9\n",
       "line 1: state code 0..255, not \"" + std::string(39, 'x') + "\xC3\xA9...\""},
      // A word far longer than any name: no search for near names (it would take hours).
      {"0 " + std::string(60000, 'q') + "\n",
       "line 1: unknown command \"" + std::string(40, 'q') + "...\" (commands: power, state, key, press, speed, "
       "warning, setting, field, trailer, send, period, fault, end)"},
      {"0 field " + std::string(60000, 'q') + " 1\n",
       "line 1: no field named \"" + std::string(40, 'q') + "...\" (hmi_cluster --fields lists them)"},
      {"0 power 1\n0 power 2 " + std::string(70000, '#') + "\n",
       "line 2: longer than 65536 bytes, starting \"0 power 2 " + std::string(30, '#') + "...\""},
  };
  for (const Case& c : cases) {
    Scenario s;
    std::string err;
    // Only the first 60 bytes of a script go into a failure report, since some of them run to
    // 60,000 bytes and more.
    EXPECT_FALSE(board::vc::parse_scenario(c.text, &s, &err)) << c.text.substr(0, 60);
    EXPECT_EQ(c.error, err) << c.text.substr(0, 60);
  }
}

// A byte-order mark opens a UTF-8 file from some editors; anywhere else it is
// a bad byte. A script with no step at all is refused.
TEST(ScenarioParse, AByteOrderMarkIsSkippedAndAnEmptyScriptRefused) {
  Scenario s;
  std::string err;
  // The mark has to go before the time is read, or the first word would be the mark and "0"
  // together and fail as a bad time.
  ASSERT_TRUE(board::vc::parse_scenario("\xEF\xBB\xBF" "0 power 2\n1s end\n", &s, &err)) << err;
  ASSERT_EQ(2u, s.steps.size());
  EXPECT_EQ((std::vector<std::string>{"power", "2"}), s.steps[0].words);
  // With a comment right after the mark, the line must still be seen to start with #.
  ASSERT_TRUE(board::vc::parse_scenario("\xEF\xBB\xBF# a comment first\n0 power 2\n", &s, &err)) << err;
  // On the second line the mark is not skipped but becomes part of the time, and the message shows
  // its three bytes as \xNN.
  EXPECT_FALSE(board::vc::parse_scenario("0 power 2\n\xEF\xBB\xBF" "1s end\n", &s, &err));
  EXPECT_EQ("line 2: bad time \"\\xEF\\xBB\\xBF1s\" (for example 0, 250ms, 1.5s, +20ms; at most a day)", err);
  // No single line is at fault, so this message carries no line number, with or without a source.
  const std::string no_steps =
      "no steps: every line is empty or a comment (a scenario needs a step, for example \"0 power 2\")";
  // The cases are no text at all, bare newlines, comments behind spaces or a tab, and a byte-order
  // mark with nothing or only a newline after it.
  for (const char* empty : {"", "\n\n", "# only a comment\n   \n\t# another\n", "\xEF\xBB\xBF", "\xEF\xBB\xBF\n"}) {
    EXPECT_FALSE(board::vc::parse_scenario(empty, &s, &err)) << empty;
    EXPECT_EQ(no_steps, err) << empty;
  }
  EXPECT_FALSE(board::vc::parse_scenario("# nothing\n", &s, &err, "my.txt"));
  EXPECT_EQ("my.txt: " + no_steps, err);
}

TEST(ScenarioParse, TheFileNameLeadsTheMessage) {
  Scenario s;
  std::string err;
  EXPECT_FALSE(board::vc::parse_scenario("0 power 1\n+1s field Odomter 3\n", &s, &err, "my.txt"));
  EXPECT_EQ("my.txt:2: no field named \"Odomter\" (nearest: Odometer)", err);
  // For a file the path itself is the source. The words in brackets are the system's text for a
  // missing file.
  EXPECT_FALSE(board::vc::load_scenario("/nonexistent/my.txt", &s, &err));
  EXPECT_EQ("/nonexistent/my.txt: cannot open (No such file or directory)", err);
  // A folder gets a message of its own, as opening one for reading can succeed on Linux and fail
  // only at the first read. The macro is a string literal, which lets it join the text after it in
  // the next check.
  EXPECT_FALSE(board::vc::load_scenario(HMI_VC_SCENARIO_DIR, &s, &err));
  EXPECT_EQ(HMI_VC_SCENARIO_DIR ": a folder, not a scenario file", err);
  // A name that would send control bytes to the terminal.
  EXPECT_FALSE(board::vc::load_scenario("/nonexistent/my\x1B[2J.txt", &s, &err));
  // The doubled backslash stands for one: the message holds the four characters \x1B where the
  // path had a single escape byte.
  EXPECT_EQ("/nonexistent/my\\x1B[2J.txt: cannot open (No such file or directory)", err);
}

// A file reads as its text does, a piece at a time: lines across the pieces,
// a last line without its newline, a byte-order mark.
TEST(ScenarioParse, AFileReadsAsItsText) {
  std::string text = "\xEF\xBB\xBF# a long script\n";
  // The steps come to about 509 KB, far more than the 65536 bytes allowed for one line, so a
  // reader that took the file for a single line would refuse it.
  for (int i = 0; i < 20000; ++i) text += "+1ms field Odometer " + std::to_string(i) + "\n";
  // With no newline after it, this step is only found if what is left at the end of the file is
  // parsed as a line.
  text += "+1ms end";
  // The stream that writes the file is a temporary, closed at the end of its statement, so the
  // whole text is written before load_scenario opens it.
  const std::string path = testing::TempDir() + "long_scenario.txt";
  { std::ofstream(path, std::ios::binary) << text; }
  Scenario from_file, from_text;
  std::string err;
  ASSERT_TRUE(board::vc::load_scenario(path, &from_file, &err)) << err;
  ASSERT_TRUE(board::vc::parse_scenario(text, &from_text, &err)) << err;
  ASSERT_EQ(20001u, from_file.steps.size());
  // 20,000 steps and the end, each 1 ms after the one before: 20,001 ms.
  EXPECT_EQ(uint64_t{20001} * 1000000, from_file.end_ns);
  // ASSERT stops at the first step that differs, where EXPECT could report thousands of them.
  for (size_t i = 0; i < from_file.steps.size(); ++i) {
    ASSERT_EQ(from_text.steps[i].words, from_file.steps[i].words) << i;
    ASSERT_EQ(from_text.steps[i].line, from_file.steps[i].line) << i;
    ASSERT_EQ(from_text.steps[i].at_ns, from_file.steps[i].at_ns) << i;
  }
  // This checks against a known value, as the loop above would also pass if both ways of reading
  // went wrong alike.
  EXPECT_EQ((std::vector<std::string>{"field", "Odometer", "12345"}), from_file.steps[12345].words);
  EXPECT_EQ(12347, from_file.steps[12345].line);
  std::remove(path.c_str());
}

TEST(ScenarioParse, ValuesAtTheEdgesOfTheirFields) {
  Scenario s;
  std::string err;
  // These are the last values that pass, next to ones refused above: PowerMode 3 against 4,
  // TransTemp 32767 against 40000, a period of 1ms against 100us. A time of exactly 86400s is
  // still within the day. A trailer may go without a name, and a fault without a count.
  EXPECT_TRUE(board::vc::parse_scenario("0 field PowerMode 3\n0 field Odometer 0xFFFFFFFF\n0 field TransTemp -32768\n"
                                        "0 field TransTemp 32767\n0 field EtmTachometerRpm 65535\n0 period 4 1ms\n"
                                        "0 fault oversize 2 65535\n0 fault mute\n0 trailer 2\n86400s end\n",
                                        &s, &err))
      << err;
}

TEST(ScenarioFields, TheListNamesEveryFieldWithItsRangeAndMeaning) {
  const std::string list = board::vc::field_list();
  // The newline and two spaces in front tie the match to the start of a row, so a longer name that
  // ends in the same letters cannot match. The column spacing is part of the check.
  EXPECT_NE(list.find("\n  PowerMode                       0..3                  reads at most 3; 0 and 1 parked"),
            std::string::npos)
      << list.substr(0, 600);
  // The newline at the end means that nothing may follow this meaning in the row.
  EXPECT_NE(list.find("\n  LanguageSetting                 0..3                  reads at most 3; 0 English, 1 "
                      "French, 2 Spanish, 3 keeps the language\n"),
            std::string::npos);
  EXPECT_NE(list.find("\n  UnitSetting                     0..1                  reads 0 or 1; 0 miles, 1 kilometres"),
            std::string::npos);
  EXPECT_NE(list.find("\n  VehicleStateCode                0..255                reads at most 14; with power 2: "
                      "8 start-up and splash, 9 running"),
            std::string::npos);
  // The first range is what the 16-bit field can hold and the second what is read from it. This
  // field has no meaning text, so the row ends there.
  EXPECT_NE(list.find("\n  TransTemp                       -32768..32767         reads -76..379\n"), std::string::npos);
  EXPECT_NE(list.find("\n  EtmTachometerRpm "), std::string::npos);
  // One line for each field of both tables, and two headings and the preamble.
  size_t lines = 0;
  // The comparison gives 0 or 1, so the sum is the number of newlines.
  for (char c : list) lines += c == '\n';
  // Adding a field to either table, or taking one out, changes this count.
  EXPECT_EQ(202u + 119u + 4u, lines);
}

TEST(ScenarioApply, StepsSetTheRawFields) {
  // The controller is built on the link, so the link is declared first: locals are destroyed in
  // reverse order, and it outlives the controller.
  board::serial::SerialLink link;
  board::vc::VehicleController vc(link);
  Scenario s;
  std::string err;
  // The trailer name is two words without quotes and is stored with the space between them. "stall
  // 1 7" gives a count and then the word to stall at.
  ASSERT_TRUE(board::vc::parse_scenario("0 power 2\n0 key ok down\n0 speed 55.5\n0 warning DoorAjarBits 5\n"
                                        "0 setting LanguageSetting 2\n0 trailer 3 Horse Box\n0 field TransTemp -40\n"
                                        "0 field EtmTachometerRpm 3000\n0 fault refuse 4\n0 fault stall 1 7\n",
                                        &s, &err))
      << err;
  // The steps are applied directly and in order, without the board's clock, so their times have no
  // effect here.
  for (const auto& step : s.steps) ASSERT_TRUE(board::vc::apply_step(vc, step, &err)) << err;
  std::vector<uint8_t> p = vc.periodic();
  // The masks leave out the bits of a byte that the check is not about.
  EXPECT_EQ(2, p[0] & 3);            // power mode, byte 0 bits 0-1
  EXPECT_EQ(0x08, p[43] & 0x08);     // OK key, byte 43 bit 3
  EXPECT_EQ(5, p[45] & 0x1F);        // door ajar bits, byte 45 bits 0-4
  EXPECT_EQ(2, p[63] & 3);           // language, byte 63 bits 0-1
  // Two-byte values are stored high byte first, negative ones in two's complement: 65536 - 40 =
  // 65496 = 0xFFD8.
  EXPECT_EQ(0xFF, p[8]);             // -40 = 0xFFD8 at bytes 8-9
  EXPECT_EQ(0xD8, p[9]);
  std::vector<uint8_t> e = vc.etm();
  // The speed is kept in tenths: 55.5 becomes 555 = 2 * 256 + 43, and 43 is 0x2B.
  EXPECT_EQ(0x02, e[120]);           // 555 tenths of mph = 0x022B at bytes 120-121
  EXPECT_EQ(0x2B, e[121]);
  EXPECT_EQ(0x0B, e[126]);           // 3000 rpm = 0x0BB8 at bytes 126-127
  EXPECT_EQ(0xB8, e[127]);
  EXPECT_EQ("Horse Box", vc.trailer_name(3));
  EXPECT_EQ(4, vc.faults().refuse);
  EXPECT_EQ(1, vc.faults().stall);
  EXPECT_EQ(7, vc.faults().stall_at_word);

  // A step made by hand gets the parser's checks.
  board::vc::ScenarioStep bad;
  // Only the words are filled in. The message comes back without a "line N:" in front, unlike the
  // parser's.
  bad.words = {"field", "NoSuchField", "1"};
  EXPECT_FALSE(board::vc::apply_step(vc, bad, &err));
  EXPECT_EQ("no field named \"NoSuchField\" (hmi_cluster --fields lists them)", err);
  bad.words = {"power"};
  EXPECT_FALSE(board::vc::apply_step(vc, bad, &err));
  EXPECT_EQ("missing argument, expected \"power <0..3>\"", err);
}

TEST(ScenarioFile, TheSampleDriveParses) {
  Scenario s;
  std::string err;
  ASSERT_TRUE(board::vc::load_scenario(HMI_VC_SCENARIO_DIR "/drive.txt", &s, &err)) << err;
  // 21 seconds in nanoseconds; a sample script that ends at another time needs a new value here.
  EXPECT_EQ(21000000000u, s.end_ns);
}

}  // namespace

// Scenario files are UTF-8; the vehicle stores 15 ISO 8859-1 characters.
TEST(ScenarioApply, TrailerNamesAreStoredAsLatin1) {
  board::serial::SerialLink link;
  board::vc::VehicleController vc(link);
  Scenario s;
  std::string err;
  // The literal is split because a hex escape takes every hex digit after it, and the "a" of "and"
  // is one. The two bytes C3 91 are the character U+00D1, which is stored as the single byte D1.
  ASSERT_TRUE(board::vc::parse_scenario("0 trailer 1 \xC3\x91" "and\xC3\xBA\n"
                                        "0 trailer 2 \xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                                        "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\xBF\n",
                                        &s, &err))
      << err;
  for (const auto& step : s.steps) ASSERT_TRUE(board::vc::apply_step(vc, step, &err)) << err;
  EXPECT_EQ(std::string("\xD1" "and\xFA"), vc.trailer_name(1));
  // The limit counts characters after conversion, so 30 bytes of UTF-8 fit. FF is the highest code
  // ISO 8859-1 has.
  EXPECT_EQ(std::string(14, '\xC9') + "\xFF", vc.trailer_name(2));  // 15 characters, 30 UTF-8 bytes
  // Three ways to fail: a character outside ISO 8859-1 (U+20AC), a UTF-8 sequence cut short, and
  // 16 characters that would each convert.
  for (const char* bad : {"0 trailer 1 \xE2\x82\xAC\n", "0 trailer 1 \xC3\n",
                          "0 trailer 1 \xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                          "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\n"}) {
    Scenario t;
    EXPECT_FALSE(board::vc::parse_scenario(bad, &t, &err)) << bad;
    // All three are refused with the same message, so a part of it is enough to look for.
    EXPECT_NE(std::string::npos, err.find("at most 15 characters")) << err;
  }
}
