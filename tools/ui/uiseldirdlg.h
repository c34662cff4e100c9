// The destination folder browser: a tree of folders with an edit field for a
// typed path and a button that makes a new folder. A typed folder that does
// not exist is made on request when the browser is confirmed. One browser at
// a time: its state is process-wide.
#pragma once
#include <string>

#include "platform/winuser.h"

class CUISelDirDlg {
 public:
  void SetResHandle(HMODULE module, WORD lang) {
    m_hRes = module;
    m_wLang = lang;
  }
  // 1 after OK (the folder in GetFolder), 2 after Cancel.
  int Run(HWND owner, const std::u16string& start);
  static std::u16string GetFolder();

  HMODULE m_hRes = nullptr;
  WORD m_wLang = 0;
};
