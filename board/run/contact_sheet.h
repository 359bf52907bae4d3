// The contact sheets of a run: the screenshots shrunk, in rows, each with its
// whole name beneath it in DejaVu Sans, drawn here so that no outside tool
// (and no shell) is involved. A sheet fits a 1920 x 1080 screen at full size;
// more pictures go on more sheets.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/devices/display/display.h"

namespace board::run {

constexpr int kSheetColumns = 6;
constexpr int kSheetRows = 5;
constexpr int kSheetGap = 8;
// Pictures wider than this are shrunk by a whole factor to fit it.
constexpr int kThumbWidth = 240;
// Debian's fonts-dejavu-core.
constexpr const char* kLabelFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The labels' font, rendered with FreeType.
class LabelFont {
 public:
  LabelFont();
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;
  // False with the reason when the font file cannot be loaded.
  bool open(std::string* error, const std::string& file = kLabelFontFile);
  int line_height() const;
  int width(const std::string& text) const;
  // The text in lines of at most `width` pixels, broken after a '_', '-' or
  // space where it can be; joined again they give the text whole.
  std::vector<std::string> wrap(const std::string& text, int width) const;
  // One line with its top at y; ink is blended into the picture.
  void draw(display::Picture* p, int x, int y, const std::string& text, uint32_t ink) const;
  // The line's ink as coverage 0..255, line_height() rows of width(text) (for tests).
  std::vector<uint8_t> coverage(const std::string& text) const;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};

// A picture shrunk by the whole factor that brings it to at most kThumbWidth
// pixels wide, each pixel the mean of the block it stands for.
display::Picture thumbnail(const display::Picture& p);

// One sheet of at most kSheetColumns x kSheetRows pictures with their names.
display::Picture contact_sheet(const std::vector<std::pair<std::string, display::Picture>>& shots,
                               const LabelFont& font);

}  // namespace board::run
