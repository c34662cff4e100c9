// The soft shadow around a page or a message box: a layered, click-through
// popup owned by the window, filled with a per-pixel-alpha image made from
// the window's outline and kept in place by subclassing the window. Shown
// only where "USER32.DLL" offers UpdateLayeredWindow (a screen or presenter
// that shows alpha); elsewhere attaching does nothing.
#pragma once
#include <cstdint>
#include <map>

#include "platform/wingdi.h"
#include "platform/winuser.h"

class CFrameShadow {
 public:
  // Status bits.
  static constexpr int kEnabled = 1, kShadowVisible = 2, kOwnerVisible = 4, kDisabled = 8;

  CFrameShadow() = default;
  // Lets go of an owner that outlives this object, so that its procedure
  // never reaches a dead shadow.
  virtual ~CFrameShadow();
  CFrameShadow(const CFrameShadow&) = delete;
  CFrameShadow& operator=(const CFrameShadow&) = delete;

  // 1 when the shadow class is registered; 0 when done before or when the
  // system has no UpdateLayeredWindow.
  static int RegisterShadowClass(HINSTANCE instance);
  void Attach(HWND owner);
  static LRESULT OwnerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowForOwner(HWND owner);
  void Redraw(HWND owner);
  // Fills a bottom-up 32-bit image of (owner width + 2 spread) x (owner
  // height + 2 spread) pixels, premultiplied alpha.
  void RenderShadowBits(RECT ownerRect, uint32_t* bits, HWND owner);

  // The owner a window has, or null (exposed for tests).
  static CFrameShadow* ForOwner(HWND owner);
  // Back to the state before any registration (for tests).
  static void ResetForTests();

  HWND m_hShadowWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
  WNDPROC m_pfnOwnerProc = nullptr;
  int m_nStatus = 0;
  int m_nOpacity = 75;
  int m_nBlur = 5;
  int m_nSpread = 5;
  int m_nShiftX = 0;
  int m_nShiftY = 0;
  LPARAM m_lastSize = 0;
  BOOL m_bRedrawOnPaint = FALSE;
  COLORREF m_crShadow = 0;
  BOOL m_bAllowShow = TRUE;

 private:
  bool HasShadowWindow() const;
  void HideShadow();
  HWND m_hOwner = nullptr;
};
