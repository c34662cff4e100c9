// The tab control ("SysTabControl32"): a row of labelled tabs over a body.
#pragma once
#include "platform/winuser.h"

#ifdef __cplusplus
extern "C" {
#endif

// Names the tab control's window class and the messages, notification codes and item record used
// to talk to it, with values and layout matching 64-bit Windows.
inline constexpr const WCHAR* WC_TABCONTROLW = u"SysTabControl32";

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4, TCM_DELETEITEM = TCM_FIRST + 8,
               TCM_DELETEALLITEMS = TCM_FIRST + 9, TCM_GETITEMRECT = TCM_FIRST + 10,
               TCM_GETCURSEL = TCM_FIRST + 11, TCM_SETCURSEL = TCM_FIRST + 12,
               TCM_ADJUSTRECT = TCM_FIRST + 40, TCM_GETCURFOCUS = TCM_FIRST + 47,
               TCM_SETCURFOCUS = TCM_FIRST + 48, TCM_GETITEMW = TCM_FIRST + 60,
               TCM_SETITEMW = TCM_FIRST + 61, TCM_INSERTITEMW = TCM_FIRST + 62;

constexpr UINT TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_PARAM = 0x8;

// WM_NOTIFY codes: a nonzero answer to TCN_SELCHANGING keeps the tab.
constexpr UINT TCN_FIRST = 0u - 550u;
// Codes count down from an unsigned wrap-around: TCN_SELCHANGE is 0u - 551u, or 0xFFFFFDD9, so
// compare them as UINT.
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0, TCN_SELCHANGE = TCN_FIRST - 1, TCN_SELCHANGING = TCN_FIRST - 2;

struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  // Four bytes of padding precede this pointer, putting it at offset 16.
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
static_assert(sizeof(TCITEMW) == 40, "TCITEMW has the 64-bit Windows layout");

#ifdef __cplusplus
}
#endif
