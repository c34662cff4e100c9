#include "DocEvent.h"

#include "uiCom.h"

// No event needs the module yet: GDI goes on as without one.
int DrvDocumentEvent(HANDLE printer, HDC, int, ULONG, void*, ULONG, void*) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  return DOCUMENTEVENT_UNSUPPORTED;
}
