// Skinned scroll bars around an existing control: the wrapper takes the
// control's place (rectangle, id, border), keeps the control inside a clip
// window "LIMIT" that hides the control's own bars, and shows two skinned
// bars in their place that mirror and drive the control's scrolling.
#pragma once
#include "skinscrollbar.h"

namespace UXStyle {

class CUXFrameWnd;

class CUXSkinScrollWnd : public CWnd {
 public:
  // Message the wrapper posts itself after the control's frame changed:
  // wParam whether it has a vertical bar, lParam whether that is on the left.
  static constexpr UINT kLayoutMessage = WM_USER + 100;
  static constexpr UINT kHorzId = 100, kVertId = 101, kLimitId = 200;
  static constexpr UINT_PTR kSyncTimer = 100;

  BOOL Init(CWnd* control, HBITMAP skin);
  // The wrapper of a control, or null.
  static CUXSkinScrollWnd* FromControl(HWND control);

  CSkinScrollBar& HorzBar() { return m_sbHorz; }
  CSkinScrollBar& VertBar() { return m_sbVert; }
  CWnd& Limit() { return m_wndLimit; }
  HWND Control() const { return m_pWnd ? m_pWnd->m_hWnd : nullptr; }
  int CornerMode() const { return m_nAngleType; }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;

 private:
  friend class CUXFrameWnd;
  friend void DetachSkinScroll(CUXSkinScrollWnd* skin);
  friend CUXFrameWnd* AttachSkinScroll(CWnd* control, HBITMAP skin, const RECT* margins);
  static LRESULT HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Copies the control's scroll state into a skinned bar when it differs.
  void Sync(int bar, CSkinScrollBar& skinned, bool enable);

  int m_nScrollWid = 17;
  // The clip window passes what the control tells its parent on to the
  // wrapper, and the wrapper to the control's old parent.
  class LimitWnd : public CWnd {
   public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  };
  CSkinScrollBar m_sbHorz;
  CSkinScrollBar m_sbVert;
  LimitWnd m_wndLimit;
  int m_bOp = 0;
  int m_nAngleType = 1;
  HBITMAP m_hBmpScroll = nullptr;
  CWnd* m_pWnd = nullptr;
  WNDPROC m_funOldProc = nullptr;
  // Set when the wrapper itself goes (its parent is destroyed): the control
  // then only gets its procedure back.
  bool m_bGoing = false;
  CUXFrameWnd* m_pOwner = nullptr;
};

// Wraps a control in skinned bars; the returned object belongs to the
// wrapper and goes with it. Margins (left, top, right, bottom) place a
// skinned list inside its frame; null gives 1, 1, 2, 2.
CUXFrameWnd* AttachSkinScroll(CWnd* control, HBITMAP skin, const RECT* margins = nullptr);
// Puts the control back where the wrapper was and destroys the wrapper.
void DetachSkinScroll(CUXSkinScrollWnd* skin);

}  // namespace UXStyle
