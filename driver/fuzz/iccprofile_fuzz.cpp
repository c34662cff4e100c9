// An ICC profile file as the colour conversion loads it, then a few pixels
// through what was made of it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ColorMath.h"
#include "platform/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("icc", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  std::u16string path;
  pel::utf8_to_utf16("/proc/self/fd/" + std::to_string(fd), path);
  ColorProfile profile{};
  profile.kind = -1;
  if (ColorMath_LoadIccProfile(&profile, path.c_str(), 0) == 0) {
    BYTE pixels[4 * 3] = {0, 0, 0, 255, 255, 255, 17, 200, 96, 240, 250, 245};
    BYTE out[sizeof pixels];
    ColorMath_ApplyProfile(&profile, pixels, out, 4);
  }
  ColorMath_ReleaseProfile(&profile);
  return 0;
}
