// A rich edit control.
#pragma once
#include "classlib/wnd.h"
#include "platform/richedit.h"

class CRichEditCtrl : public CWnd {
 public:
  // Positions count characters, with end exclusive; 0 and -1 select everything.
  void SetSel(LONG start, LONG end) {
    CHARRANGE r{start, end};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  // By default the replacement cannot be undone by the user.
  void ReplaceSel(const CString& text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text.GetString()));
  }
  // cbSize tells the control which version of the structure it was given, so it is set before the
  // message. On return dwMask marks the attributes that are uniform across the selection.
  DWORD GetSelectionCharFormat(CHARFORMAT2W& cf) const {
    cf.cbSize = sizeof cf;
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  }
  BOOL SetSelectionCharFormat(CHARFORMAT2W& cf) {
    cf.cbSize = sizeof cf;
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  }
  // Changes the default format, not the selection's.
  BOOL SetDefaultCharFormat(CHARFORMAT2W& cf) {
    cf.cbSize = sizeof cf;
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
  }
  void HideSelection(BOOL hide) { SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(hide)); }
  // The message wants characters in wParam and lines in lParam, the reverse of this parameter
  // order.
  BOOL LineScroll(int lines, int chars = 0) {
    return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines));
  }
  // The control calls the callback in es repeatedly during this call; es.dwError holds any error
  // afterwards.
  long StreamIn(int format, EDITSTREAM& es) {
    return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&es)));
  }
  int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
};
