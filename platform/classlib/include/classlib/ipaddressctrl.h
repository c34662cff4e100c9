// An IP address control.
#pragma once
#include "classlib/wnd.h"
#include "platform/commctrl.h"

class CIPAddressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, WC_IPADDRESSW, u"", style, rect, parent, id);
  }
  void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
  // The number of filled fields.
  int GetAddress(DWORD& address) const {
    return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
  }
  BOOL IsBlank() const { return SendMessage(IPM_ISBLANK) != 0; }
  void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
};
