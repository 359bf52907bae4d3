// Any byte string as a PNG file, read through the loader's descriptor path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/nuvra_imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8 || !nuvraPngSignature(data)) return 0;
  const int fd = memfd_create("png", 0);
  if (fd < 0) return 0;
  if (::write(fd, data, size) == static_cast<ssize_t>(size) && ::lseek(fd, 8, SEEK_SET) == 8) {
    NuvraPngPixels px;
    if (nuvraPngRead(fd, &px) == 1) {
      volatile uint8_t last = px.pixels[size_t(px.width) * px.height * px.bytesPerPixel - 1];
      (void)last;
      std::free(px.pixels);
    }
  }
  ::close(fd);
  return 0;
}
