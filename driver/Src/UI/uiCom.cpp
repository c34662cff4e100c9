#include "uiCom.h"

#include <atomic>

#include "psmem.h"
#include "platform/winspool.h"

namespace {
std::atomic<bool> g_leakCheckDone{false};
}  // namespace

int uiCom_InitLeakCheckOnce(HANDLE printer, const WCHAR* printerName) {
  if (g_leakCheckDone.load(std::memory_order_acquire)) return 1;
  HANDLE opened = nullptr;
  if (!printer) {
    if (!printerName || !OpenPrinterW(const_cast<WCHAR*>(printerName), &opened, nullptr)) return 0;
    printer = opened;
  }
  psmem_InitLeakCheck(printer);
  if (opened) ClosePrinter(opened);
  g_leakCheckDone.store(true, std::memory_order_release);
  return 1;
}
