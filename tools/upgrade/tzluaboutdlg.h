// The about box: the tool's picture with its name, version line and a note
// drawn in white over it.
#pragma once
#include <string>

#include "platform/wingdi.h"
#include "platform/winuser.h"

class CTzLuAboutDlg {
 public:
  CTzLuAboutDlg(const WCHAR* version, HMODULE res, WORD lang) : m_strVersion(version), m_hRes(res), m_wLang(lang) {}
  ~CTzLuAboutDlg();
  CTzLuAboutDlg(const CTzLuAboutDlg&) = delete;
  CTzLuAboutDlg& operator=(const CTzLuAboutDlg&) = delete;
  INT_PTR DoModal(HWND owner);

  std::u16string m_strVersion;
  HMODULE m_hRes;
  WORD m_wLang;
  HWND m_hWnd = nullptr;
  HWND m_Picture = nullptr;
  HFONT m_VersionFont = nullptr, m_NoteFont = nullptr;
  HBITMAP m_hBitmap = nullptr;

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  std::u16string Text(UINT id) const;
};
