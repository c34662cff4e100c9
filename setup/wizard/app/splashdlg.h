// The splash (page code 1): a borderless picture at the screen's top-left
// corner that closes itself after two seconds.
#pragma once
#include "classlib/dialog.h"

constexpr UINT kSplashTemplate = 255;
constexpr UINT kSplashBitmap = 311;

class CSplashDlg : public CDialog {
 public:
  CSplashDlg() : CDialog(kSplashTemplate, nullptr) {}
  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
