// The mask: a child static that lays black at about 35 % over what lies
// beneath it.
#pragma once
#include "classlib/staticctl.h"

namespace UXStyle {

class CUXStaticTransparency : public CStatic {
 public:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

}  // namespace UXStyle
