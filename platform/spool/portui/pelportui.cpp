// pelportui.so: the add-port dialogs of the built-in port monitors, which
// AddPortW runs. Their templates are in pelportui.res beside it.
#include <dlfcn.h>
#include <algorithm>
#include <memory>
#include <string>

#include "localportdlg.h"
#include "lprportdlg.h"
#include "platform/export.h"
#include "platform/spoolerror.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "platform/winsplp.h"
#include "tcpportdlg.h"

namespace {

// This module's own handle, for its templates; it is loaded already.
HMODULE self() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&self), &info) || !info.dli_fname) return nullptr;
  return GetModuleHandleA(info.dli_fname);
}

BOOL AddPortUI(LPCWSTR server, HWND window, LPCWSTR monitor) {
  if (server && *server) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  if (!window || !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HMODULE module = self();
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  const std::u16string name = monitor ? monitor : u"";
  auto is = [&](const char16_t* m) {
    return name.size() == std::char_traits<char16_t>::length(m) &&
           std::equal(name.begin(), name.end(), m, [](char16_t a, char16_t b) {
             auto low = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
             return low(a) == low(b);
           });
  };
  std::unique_ptr<CPortDlg> dialog;
  if (is(u"Local Port")) dialog = std::make_unique<CLocalPortDlg>(module);
  else if (is(u"Standard TCP/IP Port")) dialog = std::make_unique<CTcpPortDlg>(module);
  else if (is(u"LPR Port")) dialog = std::make_unique<CLprPortDlg>(module);
  if (!dialog) {
    SetLastError(ERROR_UNKNOWN_PRINT_MONITOR);
    return FALSE;
  }
  return dialog->Run(window);
}

const MONITORUI kMonitorUi = {sizeof(MONITORUI), AddPortUI};

}  // namespace

PEL_EXPORT const MONITORUI* InitializePrintMonitorUI() { return &kMonitorUi; }
