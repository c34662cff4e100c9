// A scroll bar control.
#pragma once
#include "classlib/wnd.h"

class CScrollBar : public CWnd {
 public:
  // The style is passed on unchanged, so the caller includes WS_CHILD and the SBS_ direction
  // itself.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, WC_SCROLLBAR, nullptr, style, rect, parent, id);
  }
  // The caller's fMask decides which fields are applied.
  BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) {
    info->cbSize = sizeof *info;
    return static_cast<BOOL>(SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  }
  // Overwrites fMask, so info needs no preparation.
  BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) {
    info->cbSize = sizeof *info;
    info->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  }
};
