// The soft shadow a layered popup draws around a window. The shadow itself
// comes with the wizard's pages; until then attaching shows nothing.
#pragma once
#include "platform/winuser.h"

class CFrameShadow {
 public:
  CFrameShadow() = default;
  ~CFrameShadow() = default;
  void Attach(HWND) {}
};
