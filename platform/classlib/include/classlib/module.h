// The module whose resources the class library loads: the program's own
// unless set (tests and tools set a resource file they loaded).
#pragma once
#include "platform/winmodule.h"

HMODULE AfxGetResourceHandle();
void AfxSetResourceHandle(HMODULE module);

// A resource the program needs could not be made (a window class, say).
class CResourceException {
 public:
  virtual ~CResourceException() = default;
};
[[noreturn]] void AfxThrowResourceException();
