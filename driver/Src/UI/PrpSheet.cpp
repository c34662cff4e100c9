#include "PrpSheet.h"

#include "uiCom.h"

// The sheets are not built yet: each call fails as a missing sheet would.

LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info ? info->lParamInit : lParam);
  uiCom_InitLeakCheckOnce(header ? header->hPrinter : nullptr, nullptr);
  return -1;
}

LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info ? info->lParamInit : lParam);
  uiCom_InitLeakCheckOnce(header ? header->hPrinter : nullptr, nullptr);
  return -1;
}

LONG DrvDocumentProperties(HWND, HANDLE printer, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  return -1;
}

LONG DrvAdvancedDocumentProperties(HWND, HANDLE printer, LPWSTR, DEVMODEW*, DEVMODEW*) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  return 0;
}

BOOL PrinterProperties(HWND, HANDLE printer) {
  uiCom_InitLeakCheckOnce(printer, nullptr);
  return FALSE;
}
