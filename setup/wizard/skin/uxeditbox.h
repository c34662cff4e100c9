// The wizard's text field: a two-pixel border whose colour follows focus and
// the pointer, the wizard's font, and an optional clear button inside its
// right edge that empties the field.
#pragma once
#include "classlib/brush.h"
#include "classlib/edit.h"
#include "classlib/font.h"
#include "uxbutton.h"

namespace UXStyle {

class CUXEditBox : public CEdit {
 public:
  static constexpr UINT kClearId = 1024;

  CUXEditBox();
  void EnableInnerButton();
  void SetFontFace(const CString& face, BOOL unused);
  // The background of an enabled field; anything but white gives the text
  // the custom colour.
  void SetNormalBackground(COLORREF background, COLORREF text);
  // The border's colour and whether the clear button shows, as last drawn.
  COLORREF GetBorderColor() const { return m_crBorder; }
  CUXButtonHelper& ClearButton() { return m_btnClear; }

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void UpdateLook();
  void MakeClearButton();
  void ShowClearButton(bool focusedNow);
  void ApplyFont();

  int m_nFontSize = 14;
  COLORREF m_crText = 0x0A0A0A;
  COLORREF m_crBk = 0xFFFFFF;
  COLORREF m_crNormalBk = 0xFFFFFF;
  COLORREF m_crCustomText = 0x0A0A0A;
  int m_bItalic = 0, m_bBold = 0, m_bUnderline = 0;
  int m_bFocused = 0;
  int m_bHot = 0;
  CUXButtonHelper m_btnClear;
  CString m_strFace;
  CBrush m_brBk;
  int m_bInnerButton = 0;
  LOGFONTW m_lf{};
  CFont m_font;
  COLORREF m_crBorder = 0x8C8C8C;
};

}  // namespace UXStyle
