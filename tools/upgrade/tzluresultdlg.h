// The result window: every collected printer with its status; OK asks for
// the restart an upgrade on the NT kinds needs.
#pragma once
#include <string>
#include <vector>

#include "lu/stringlist.h"
#include "platform/winuser.h"

class CTzLuResultDlg {
 public:
  CTzLuResultDlg(const CStringList& printers, const std::vector<std::u16string>& statuses, int reboot, HMODULE res,
                 WORD lang)
      : m_PrinterList(printers), m_StatusList(statuses), m_bReboot(reboot), m_hRes(res), m_wLang(lang) {}
  INT_PTR DoModal(HWND owner);

  const CStringList& m_PrinterList;
  const std::vector<std::u16string>& m_StatusList;
  int m_bReboot;
  HMODULE m_hRes;
  WORD m_wLang;
  HWND m_hWnd = nullptr;

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnOK();
};
