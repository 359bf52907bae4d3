// hmi_imagec ddb IN.png OUT CODING: a device-bitmap file (coding 0, 1 or 2)
// of the picture in a PNG file, for the design's "./images_ddb/" names.
// hmi_imagec png IN.png OUT.png: the picture written again as plain RGBA PNG.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/media/image_write.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: hmi_imagec ddb IN.png OUT CODING | png IN.png OUT.png\n");
    return 2;
  }
  const std::string mode = argv[1];
  RgbaPicture pic;
  std::string error;
  if (!read_png(argv[2], pic, error)) {
    std::fprintf(stderr, "hmi_imagec: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  if (mode == "png") {
    if (!write_png(argv[3], pic, error)) {
      std::fprintf(stderr, "hmi_imagec: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (mode != "ddb" || argc < 5 || pic.width > 0xFFFF || pic.height > 0xFFFF) return 2;
  const int coding = std::atoi(argv[4]);
  std::vector<uint16_t> px;
  px.reserve(size_t(pic.width) * pic.height);
  for (size_t i = 0; i + 3 < pic.rgba.size(); i += 4) px.push_back(device_pixel(pic.rgba[i], pic.rgba[i + 1], pic.rgba[i + 2]));
  const std::vector<uint8_t> file = ddb_encode(px, uint16_t(pic.width), uint16_t(pic.height), coding);
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
