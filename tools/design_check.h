// The design compiler's check of a compiled design against what the logic
// sends it (design/checks/*.yaml): every name the logic uses is bound; every
// value the logic can send on a screen changes an object there and records
// damage; every text reaches a shown text object and fits its box in every
// language. It runs the runtime's own routing and box code over the host
// tables, which the compiler has filled.
#pragma once

#include <string>
#include <vector>

struct DesignCheckFont {
  std::string ttf;  // TrueType file and pixel size the font is made from
  int pixels;
};

struct DesignCheckInput {
  std::string checkFile;
  std::string imageDir;                 // where "./images/<file>" are found
  std::vector<DesignCheckFont> fonts;   // by hmi_fonts index
  std::vector<std::string> logicNames;  // the names the logic uses
  std::string absentName;               // the one of them the design must not bind
};

// Problems found, one a text; empty when the design passes. A check file
// (or language file) that cannot be read is one fault in *fault, and no
// problems.
std::vector<std::string> design_check(const DesignCheckInput& in, std::string* fault);

// Width of a text in a font as the runtime measures labels (the first glyph's
// bitmap width, the middle glyphs' advances, the last glyph's bitmap width and
// negative offset; characters without a glyph take no room).
int design_check_text_width(const std::string& text, int font);
