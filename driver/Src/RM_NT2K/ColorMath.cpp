// Colour maths: the parts still waiting for their own work.
#include "ColorMath.h"

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

int ColorMath_BuildAdjustMatrix(ColorAdjustMatrix* matrix, LONG brightness, LONG saturation, LONG contrast) {
  if (!matrix) return -1;
  *matrix = {};
  matrix->m[0] = matrix->m[4] = matrix->m[8] = 0x10000;
  // Only the neutral request is answered; any adjustment would change colours.
  return brightness == 0 && saturation == 0 && contrast == 0 ? 0 : -1;
}
int ColorMath_BuildGrayPair(ColorGrayPair* pair, LONG brightness, LONG contrast) {
  if (!pair) return -1;
  pair->factor = 0x10000;
  pair->offset = 0;
  return brightness == 0 && contrast == 0 ? 0 : -1;
}
int ColorMath_SimulateMonitor(ColorProfile*, LONG, LONG) { return -1; }
int ColorMath_LoadIccProfile(ColorProfile* profile, const WCHAR*, LONG) { if (profile) profile->kind = -1; return -2; }
int ColorMath_ReleaseProfile(ColorProfile* profile) {
  if (!profile) return -1;
  std::free(profile->grid);
  profile->grid = nullptr;
  profile->kind = -1;
  return 0;
}
void ColorMath_ApplyProfile(const ColorProfile*, const BYTE* source, BYTE* destination, DWORD pixelCount) {
  if (source && destination && source != destination) std::memmove(destination, source, size_t(pixelCount) * 3);
}
void ColorMath_ApplyMatrix(const ColorAdjustMatrix*, const BYTE* source, BYTE* destination, DWORD pixelCount) {
  if (source && destination && source != destination) std::memmove(destination, source, size_t(pixelCount) * 3);
}
