// One line of the WM_COMMAND / WM_NOTIFY trace of a dialog, with the focus at
// delivery; "" for other messages. Shared by every run of the script.
#pragma once
#include <string>

#include "platform/winuser.h"

namespace peltest {

inline std::string notification_name(HWND from, WORD code) {
  WCHAR cls[32] = {};
  GetClassNameW(from, cls, 32);
  std::u16string c = cls;
  static const char* const combo[] = {"CBN_0",         "CBN_SELCHANGE",  "CBN_DBLCLK",     "CBN_SETFOCUS",
                                      "CBN_KILLFOCUS", "CBN_EDITCHANGE", "CBN_EDITUPDATE", "CBN_DROPDOWN",
                                      "CBN_CLOSEUP",   "CBN_SELENDOK",   "CBN_SELENDCANCEL"};
  if (c == u"ComboBox" && code <= 10) return combo[code];
  if (c == u"Edit") {
    switch (code) {
      case EN_SETFOCUS: return "EN_SETFOCUS";
      case EN_KILLFOCUS: return "EN_KILLFOCUS";
      case EN_CHANGE: return "EN_CHANGE";
      case EN_UPDATE: return "EN_UPDATE";
      case EN_MAXTEXT: return "EN_MAXTEXT";
    }
  }
  if (c == u"Button" && code == BN_CLICKED) return "BN_CLICKED";
  if (c == u"Static" && code == STN_CLICKED) return "STN_CLICKED";
  return std::to_string(code);
}

// Messages to any dialog count: the first ones come while it is created.
inline std::string trace_line(const CWPSTRUCT& m) {
  WCHAR cls[16] = {};
  GetClassNameW(m.hwnd, cls, 16);
  if (std::u16string(cls) != u"#32770" || (m.message != WM_COMMAND && m.message != WM_NOTIFY)) return "";
  std::string line;
  if (m.message == WM_COMMAND) {
    HWND from = reinterpret_cast<HWND>(m.lParam);
    line = "WM_COMMAND " + std::to_string(LOWORD(m.wParam)) + " " +
           (from ? notification_name(from, HIWORD(m.wParam)) : std::to_string(HIWORD(m.wParam)));
  } else {
    auto* hdr = reinterpret_cast<const NMHDR*>(m.lParam);
    line = "WM_NOTIFY " + std::to_string(hdr->idFrom) + " " + std::to_string(static_cast<int>(hdr->code));
  }
  return line + " focus=" + std::to_string(GetDlgCtrlID(GetFocus())) + "\n";
}

}  // namespace peltest
