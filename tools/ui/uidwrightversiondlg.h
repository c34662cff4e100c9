// The setup-disk tool's About box: the version line and a note in white over
// a background picture. Nothing here loads the picture; a creator may give
// one, which the box deletes with its fonts.
#pragma once
#include <string>

#include "platform/wingdi.h"
#include "uidialog.h"

class CUIDwrightVersionDlg : public CUIDialog {
 public:
  CUIDwrightVersionDlg() : CUIDialog(143) {}
  ~CUIDwrightVersionDlg() override;

  HWND m_Picture = nullptr;
  std::u16string m_strLegal, m_strModel, m_strLegal2, m_strVersion;
  HFONT m_BoldFont = nullptr, m_RegularFont = nullptr;
  HBITMAP m_hBitmap = nullptr;

 protected:
  void OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) override;
};
