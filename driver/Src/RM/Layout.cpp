// Page layout and N-up transforms: the parts still waiting for their own work.
#include "Layout.h"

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

#define WEAK __attribute__((weak))
int Layout_GetPageTransform(LAYOUTXFORM* out, const LAYOUTREC*, LONG, LONG) {
  if (!out) return -1;
  *out = {1, 0, 0, 1, 0, 0};
  return 0;
}
int Layout_IsTurned(BYTE selector, LONG rotated) {
  return (selector == 1 && rotated == 1) || (selector == 2 && rotated == 0) || selector == 3 ? 1 : 0;
}
WEAK int Layout_FitToCell(const LAYOUTREQUEST*, LAYOUTXFORM*) { return -1; }
WEAK int Layout_ComposeTransform(LAYOUTXFORM* transform, const LAYOUTXFORM* matrix) {
  if (!transform || !matrix) return 0;
  const LAYOUTXFORM t = *transform, m = *matrix;
  *transform = {t.a * m.a + t.b * m.c, t.a * m.b + t.b * m.d, t.c * m.a + t.d * m.c,
                t.c * m.b + t.d * m.d, t.e * m.a + t.f * m.c + m.e, t.e * m.b + t.f * m.d + m.f};
  return 0;
}
WEAK int Layout_ExportTransform(const LAYOUTXFORM* transform, float* placement) {
  if (transform && placement) std::memcpy(placement, transform, sizeof(LAYOUTXFORM));
  return 0;
}
WEAK int JobOut_MapToOutputRect(LAYOUTXFORM*, const void*) { return -1; }
