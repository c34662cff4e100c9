// The credential library's step of a setup disk on OS kinds 3 and 4: the
// runner and its data file at the destination's top level, for the setup
// program in its "LuInst" subfolder.
#pragma once
#include <string>

#include "platform/winuser.h"

struct UICredentialStep {
  bool generalUsers = false;  // the disk is for users without administrator rights
  bool silent = false;
  const std::u16string* user = nullptr;
  const std::u16string* domain = nullptr;
  const std::u16string* password = nullptr;
  HMODULE res = nullptr;
  WORD lang = 0;
};

// 1 on success; 0 after its error box.
int RunCredentialStep(HWND owner, const UICredentialStep& step, const std::u16string& destination);
