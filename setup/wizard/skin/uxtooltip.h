// The skin's tooltip: a balloon (or plain box) popup with a one-pixel frame
// that shows a tip in the renderer's mark-up next to the mouse when it rests
// on a registered window, placed to stay on the screen.
#pragma once
#include <map>
#include <vector>

#include "classlib/wnd.h"
#include "uxmarkuprenderer.h"

namespace UXStyle {

struct CUXToolInfo {
  int id = 0;
  RECT rect{};  // in its window's client coordinates; empty: the whole window
  CString text;
  int mask = 0;  // 1 styles, 4 colours, 8 placement, 0x10 behaviour, 0x20 transparency
  int styles = 0;
  int placement = 0;
  int effect = 0;
  int behaviour = 0;
  BYTE granularity = 0;
  BYTE transparency = 0;
  COLORREF colours[3] = {0, 0, 0};
};

// The record of the show notification (WM_NOTIFY code 1124).
struct UXTOOLTIPNOTIFY {
  NMHDR hdr;
  HWND hwndTool;
  POINT* pt;
  CUXToolInfo* ti;
};

constexpr UINT kToolTipShowCode = 1124;
constexpr UINT kHotLinkChanged = 1125;

class CUXToolTip : public CWnd {
 public:
  CUXToolTip();
  ~CUXToolTip() override;

  BOOL Create(CWnd* page, BOOL balloon);
  void SetBalloon(BOOL balloon);
  void AddTool(CWnd* window, const CString& text, const RECT* rect, int id);
  void SetBorder(COLORREF colour, int width, int height);
  void SetDefaultPlacement(int placement) { m_nDefaultPlacement = placement; }
  void EnableParentNotify(BOOL on) { m_hNotify = on ? m_hOwner : nullptr; }
  void RelayEvent(MSG* msg);
  BOOL DestroyWindow();
  virtual void DrawBorder(HDC dc, HRGN region);

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  CUXMarkupRenderer& GetRenderer() { return m_renderer; }
  // What the last shown tip took, for the owner and for tests.
  int GetPlacement() const { return m_nPlacement; }
  int GetState() const { return m_nState; }
  const RECT& GetWindowRectangle() const { return m_rcWindow; }
  const RECT& GetTextRectangle() const { return m_rcText; }
  POINT GetPointerOffset() const { return m_ptOffset; }

  // The placement step alone: the placement that fits and the mouse point's
  // place inside the window; `body` is the body rectangle at (0, 0).
  static int ComputePlacement(int placement, POINT point, const RECT& screen, RECT body, int pointerWidth,
                              int pointerHeight, int pointerMargin, POINT* offset, RECT* window);

 protected:
  void OnPaint();
  void OnTimer(UINT_PTR id);
  BOOL OnSetCursor();
  void OnHotLinkChanged();
  void PaintTip(HDC dc, int transparency);
  void ShowTip(POINT point);
  void HideTip();
  void Pop();
  void RequestTip(HWND window, const CUXToolInfo& tool, BOOL delay);
  BOOL FindTool(POINT client, HWND* window, CUXToolInfo* tool);
  BOOL IsCursorOverTip() const;
  void NotifyParent();
  void MoveTip(POINT point);
  void CreateTipRegion(int placement, POINT offset, int width, int height);
  void CaptureBackground(POINT at);
  void ForgetCurrentTool();

  CUXMarkupRenderer m_renderer;
  HWND m_hOwner = nullptr;
  HWND m_hNotify = nullptr;
  int m_bRedrawOnHotLink = 1;
  POINT m_ptLastMouse{0, 0};
  HWND m_hCurToolWnd = nullptr;
  CUXToolInfo m_curTool;
  int m_bPendingWithDelay = 0, m_bPending = 0;
  HWND m_hReqToolWnd = nullptr;
  CUXToolInfo m_reqTool;
  int m_nPlacement = 0;
  BYTE m_nTransparency = 0;
  int m_nState = 0;  // 0 hidden, 1 shown, 3 hiding
  COLORREF m_defaultColours[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  HBITMAP m_hBackground = nullptr, m_hCaptured = nullptr;
  BYTE m_nDefaultTransparency = 0;
  HBRUSH m_hBorderBrush = nullptr;
  int m_nBorderWidth = 1, m_nBorderHeight = 1;
  HRGN m_hRegion = nullptr;
  int m_nInitialDelay = 100;
  int m_nDefaultBehaviour = 12;
  int m_nDefaultPlacement = 16;
  int m_nDefaultStyles = 0;
  int m_nCornerWidth = 10, m_nCornerHeight = 10;
  int m_nPaddingX = 12, m_nPaddingY = 12;
  int m_nPointerWidth = 16, m_nPointerHeight = 16, m_nPointerMargin = 26;
  RECT m_rcText{}, m_rcBody{}, m_rcWindow{};
  POINT m_ptOffset{0, 0};
  std::map<HWND, std::vector<CUXToolInfo>> m_tools;
  std::vector<HWND> m_toolbars;
  int m_rendererMargins[4] = {0, 0, 0, 13};
};

}  // namespace UXStyle
