// The one-pixel grey frame around a skinned list with its skinned bars.
#pragma once
#include "uxskinscrollwnd.h"

namespace UXStyle {

class CUXFrameWnd : public CWnd {
 public:
  CUXSkinScrollWnd m_wndSkin;
  CWnd* m_pList = nullptr;
  int m_bFrame = 1;

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;
};

}  // namespace UXStyle
