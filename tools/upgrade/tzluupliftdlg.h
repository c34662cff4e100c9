// The upgrade window of one family: its versions and printers, Start, Skip
// and Exit. Start shows the progress window while the family is upgraded.
#pragma once
#include <string>

#include "lu/stringlist.h"
#include "platform/winuser.h"

class CTzLuUpliftApp;

class CTzLuUpliftDlg {
 public:
  // How the window ended: go on with the next family, or end the run.
  enum { kNext = IDOK, kEnd = IDCANCEL };
  CTzLuUpliftDlg(CTzLuUpliftApp& app, int family, bool anotherFollows) : m_App(app), m_nFamily(family),
                                                                          m_bNext(anotherFollows) {}
  ~CTzLuUpliftDlg() {
    if (m_hIcon) DestroyIcon(m_hIcon);
  }
  CTzLuUpliftDlg(const CTzLuUpliftDlg&) = delete;
  CTzLuUpliftDlg& operator=(const CTzLuUpliftDlg&) = delete;
  INT_PTR DoModal(HWND owner);

  CTzLuUpliftApp& m_App;
  int m_nFamily;
  bool m_bNext;
  std::u16string m_strInstalled, m_strMedia;
  CStringList m_PrinterList, m_DriverList;
  HWND m_hWnd = nullptr;
  HICON m_hIcon = nullptr;

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnStart();
  void OnSkip();
  // Yes or No to going on, after the family's upgrade or its skipping.
  bool AskNext(bool upgraded);
  void ShowResult();
  std::u16string Text(UINT id) const;
};
