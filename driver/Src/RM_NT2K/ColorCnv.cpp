// Colour conversion: the parts still waiting for their own work.
#include "ColorCnv.h"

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

int ColorCnv_Create(COLORCONV** slot, const void* jobSettings, HMODULE, const void*) {
  // An object with nothing requested: every adjustment off, no engine.
  if (!slot || !jobSettings) return -1;
  auto* conv = static_cast<COLORCONV*>(std::calloc(1, sizeof(COLORCONV)));
  if (!conv) return -2;
  *slot = conv;
  return 0;
}
int ColorCnv_Destroy(COLORCONV** slot) {
  if (!slot) return -1;
  std::free(*slot);
  *slot = nullptr;
  return 0;
}
int ColorCnv_ConvertImage(COLORCONV*, const BYTE*, BYTE*, LONG, LONG, const BYTE*, BYTE*, LONG, LONG, LONG) { return -1; }
int ColorCnv_ConvertPending(COLORCONV*, IMAGELINK* pendingImages, BOOL) { return pendingImages && pendingImages->count > 0 ? -1 : 0; }
int ColorCnv_ClassifyForEngine(void*, LONG, LONG, LONG, LONG, DWORD, LONG) { return 8; }
int ColorCnv_ConvertColor(COLORCONV*, const void*, PDEV*, const void*, const BYTE*, BYTE*, LONG, LONG, LONG, LONG, BOOL) { return -1; }
int ColorCnv_EngineFormat(const COLORCONV* conv) { return conv ? ((conv->imageKinds & CC_ENGINE) ? 4 : 3) : -1; }
int ColorCnv_ConfirmProfileProblem(HMODULE, const void*, int code) { return code; }
int ImgLnk_Flush(COLORCONV*, IMAGELINK* list) { return list && list->count > 0 ? -1 : 0; }
