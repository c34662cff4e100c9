// The progress window an owner shows while it works: a text centred over a
// small looping animation, drawn once before the work starts. The upgrade
// program and the tools' user-interface library share it unchanged.
#pragma once
#include <string>

#include "platform/winuser.h"

class CWait {
 public:
  // Registers the window class "TZLUAPP_WAITING" when it is missing; a class
  // that cannot be registered throws std::runtime_error.
  CWait();
  ~CWait();
  CWait(const CWait&) = delete;
  CWait& operator=(const CWait&) = delete;

  // Once only: a second call answers 1 at once. A visible pop-up of 300 by
  // 80 pixels with a dialog frame, centred over its owner.
  int Create(HWND owner, HMODULE module, WORD language);
  void SetText(const std::u16string& text);
  void SetTextID(UINT id);
  // Paints now, in the owner's font, and starts the animation looping.
  void Draw();
  void Close();

  HWND m_hWnd = nullptr;
  HWND m_pParent = nullptr;
  HMODULE m_hRes = nullptr;
  WORD m_wLang = 0;
  std::u16string m_strText;
  HWND m_Animate = nullptr;

 private:
  static LRESULT Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void OnShowWindow();
  bool created_ = false;
};
