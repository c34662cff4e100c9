// A combo box; an owner-drawn one draws its rows in DrawItem, reached through
// the reflected WM_DRAWITEM.
#pragma once
#include "classlib/wnd.h"

class CComboBox : public CWnd {
 public:
  int AddString(const CString& text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString())));
  }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i))); }
  void GetLBText(int i, CString& out) const {
    const LRESULT n = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i));
    std::u16string s(n > 0 ? static_cast<size_t>(n) + 1 : 1, u'\0');
    if (n > 0) SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::char_traits<char16_t>::length(s.c_str()));
    out = CString(std::move(s));
  }
  int SetItemHeight(int i, UINT height) {
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(i), height));
  }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  virtual void DrawItem(DRAWITEMSTRUCT*) {}
  virtual void MeasureItem(MEASUREITEMSTRUCT*) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_DRAWITEM) {
      DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    }
    if (message == WM_MEASUREITEM) {
      MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
};
