// The base of every wizard window built from a template: a borderless
// 1024 x 600 window with its own close, minimize and maximize buttons, a
// solid background with a grey line along the bottom, optional
// drag-anywhere, a letter-key filter that keeps plain letters from firing
// mnemonics until Alt was used, and a dark veil (the mask) for message boxes.
#pragma once
#include "classlib/dialog.h"
#include "uxstatictransparency.h"

namespace UXStyle {

class CUXButton;
class CUXButtonHelper;

// Posted by ShowMask to the dialog itself (wParam: shown).
constexpr UINT kShowMaskMessage = 1326;
constexpr int kCloseButtonId = 100001, kMinimizeButtonId = 100002, kMaximizeButtonId = 100003, kMaskId = 6000;

class CUXDialog : public CDialog {
 public:
  CUXDialog() : CDialog(0, nullptr) {}
  CUXDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  explicit CUXDialog(UINT templateId) : CDialog(templateId, nullptr) {}
  ~CUXDialog() override;

  void EnableDragMove(int enable) { m_bDragMove = enable; }
  void SetBackgroundColor(COLORREF c) { m_crBackground = c; }
  COLORREF GetBackgroundColor() const { return m_crBackground; }
  void ShowMask(BOOL show);
  int IsMaskShown() const { return m_bMaskShown; }
  CWnd* GetCloseButton() const { return GetDlgItem(kCloseButtonId); }
  CWnd* GetMinimizeButton() const { return GetDlgItem(kMinimizeButtonId); }
  CUXStaticTransparency& GetMask() { return m_mask; }

  void PreSubclassWindow() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_bAltPressed = 0;  // 1 once Alt went through: controls draw mnemonic underlines
  int m_bDragMove = 0;
  COLORREF m_crBackground = 0xFFFFFF;
  int m_bMaximized = 0;
  int m_bHasCloseButton = 1;
  int m_bActive = 0;
  int m_bMaskShown = 0;
  int m_nAltCount = 0;
  CUXButton* m_pCloseButton = nullptr;
  CUXButtonHelper* m_pMaximizeButton = nullptr;
  CUXButton* m_pMinimizeButton = nullptr;
  CUXStaticTransparency m_mask;
  int m_bNoBottomLine = 0;
  RECT m_rcPlacement{};

 protected:
  LRESULT OnEraseBkgnd(HDC dc);
};

}  // namespace UXStyle
