// hmi_fontc OUT.cpp [--texts FILE]... --font NAME TTF PIXELS [--font ...]
// Writes the design's font tables: every font rasterised from its TrueType
// file with the characters that the text files use (every byte of every line).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/media/font_raster.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hmi_fontc OUT.cpp [--texts FILE]... --font NAME TTF PIXELS ...\n");
    return 2;
  }
  std::vector<std::string> texts;
  struct FontJob {
    std::string name, ttf;
    int pixels;
  };
  std::vector<FontJob> jobs;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--texts" && i + 1 < argc) {
      std::ifstream in(argv[++i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "hmi_fontc: cannot read %s\n", argv[i]);
        return 1;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      texts.push_back(ss.str());
    } else if (a == "--font" && i + 3 < argc) {
      jobs.push_back({argv[i + 1], argv[i + 2], std::atoi(argv[i + 3])});
      i += 3;
    } else {
      std::fprintf(stderr, "hmi_fontc: unexpected argument %s\n", a.c_str());
      return 2;
    }
  }
  const std::set<uint8_t> chars = font_chars_of(texts);
  std::vector<uint8_t> bits;
  std::vector<FontRaster> fonts;
  for (const FontJob& s : jobs) {
    FontRaster f;
    std::string error;
    if (!font_rasterise(s.ttf, s.pixels, chars, s.name, bits, f, error)) {
      std::fprintf(stderr, "hmi_fontc: %s\n", error.c_str());
      return 1;
    }
    fonts.push_back(std::move(f));
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "#include \"runtime/hmi_tables.h\"\n" << font_tables_source(fonts, bits);
  return out ? 0 : 1;
}
