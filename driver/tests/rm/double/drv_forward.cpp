// A rendering module that hands the engine the driver entries of the program
// that loaded it: the test program binds its own DrvEnableDriver and
// DrvDisableDriver, so that a job through the printing-system stand-in runs
// the program's copy of the driver, with the program's hooks.
#include "platform/export.h"
#include "platform/winddi.h"

namespace {
PFN_DrvEnableDriver g_enable = nullptr;
PFN_DrvDisableDriver g_disable = nullptr;
}  // namespace

PEL_EXPORT void DrvForward_Bind(PFN_DrvEnableDriver enable, PFN_DrvDisableDriver disable) {
  g_enable = enable;
  g_disable = disable;
}

// Unbound, the module is no driver: the engine refuses it.
PEL_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  return g_enable ? g_enable(iEngineVersion, cj, pded) : FALSE;
}

PEL_EXPORT void DrvDisableDriver() {
  if (g_disable) g_disable();
}
