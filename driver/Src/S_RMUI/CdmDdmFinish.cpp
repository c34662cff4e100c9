#include "CdmDdmFinish.h"

int CdmDdm_CopySourceToItem265(CDDDFINFO* data, void* devmode, void* printerData) {
  return data && devmode && printerData ? 1 : 0;
}
