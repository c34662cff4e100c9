#include "CnstDEV.h"

#include "TzDmItem.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace {

bool Flag(void* printerData, WORD id) {
  WORD type = 0;
  INT size = 0;
  uint64_t v = 0;
  return TzDM_GetItem(id, nullptr, printerData, &type, &size, &v) == DMITEM_OK && v != 0;
}

bool Equals(void* printerData, WORD id, uint64_t wanted) {
  WORD type = 0;
  INT size = 0;
  uint64_t v = 0;
  return TzDM_GetItem(id, nullptr, printerData, &type, &size, &v) == DMITEM_OK && v == wanted;
}

bool Put(HANDLE printer, const WCHAR* name, BYTE value) {
  return SetPrinterDataExW(printer, u"DsDriver", name, REG_BINARY, &value, 1) == ERROR_SUCCESS;
}

}  // namespace

int CnstDEV_SetDsDriverCaps(HANDLE printer, void* printerData) {
  if (!printer || !printerData) return 0;
  const BYTE duplex = Flag(printerData, 4103) ? 1 : 0;
  // Stapling takes a stapling option (either kind) and the finisher that staples.
  const BYTE staple = (Flag(printerData, 4101) || Flag(printerData, 4116)) && Equals(printerData, 4622, 1) ? 1 : 0;
  const bool a = Put(printer, u"printDuplexSupported", duplex);
  const bool b = Put(printer, u"printStaplingSupported", staple);
  return a && b ? 1 : 0;
}
