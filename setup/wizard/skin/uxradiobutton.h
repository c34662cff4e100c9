// The skin's radio button and check box: owner-drawn, their own check state,
// marks from ten state bitmaps (or a drawn circle), a multi-line label, a
// size that follows the label, and the radio group's update. Also the
// system-drawn check box and radio button with the skin's font.
#pragma once
#include "classlib/button.h"
#include "classlib/font.h"
#include "uxbutton.h"

namespace UXStyle {

class CUXRadioButton : public CButton {
 public:
  CUXRadioButton();
  ~CUXRadioButton() override;

  int GetCheck() const { return m_nCheck; }
  void SetCheck(int check) { m_nCheck = check; }
  void SetFontSize(int pointSize, BOOL apply);
  void ResetColours(BOOL redraw);
  int LoadMarkImage(int index, UINT bitmapId, COLORREF key, int secondId = 0, COLORREF secondKey = 0);
  void AutoSize();

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  virtual void DrawLabel(CDC* dc, CString text, RECT* itemRect, RECT* textRect, BOOL checked, BOOL disabled);
  virtual void DrawMark(CDC* dc, BOOL hasText, RECT* itemRect, RECT* textRect, BOOL checked, BOOL disabled);
  virtual void DrawBorder(CDC*, RECT*) {}
  virtual void DrawBackground(CDC*, RECT*) {}
  virtual void SetMarkImages(const void* source);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_nLabelOffset = 30;
  int m_nMarkSize = 22;
  int m_bFillBackground = 1;
  int m_bDrawnChecked = 0;
  int m_bPressed = 0;
  int m_bDisabled = 0;
  int m_bHot = 0;
  int m_bFocused = 0;
  int m_nCheck = 0;
  int m_bPressedOnChecked = 0;
  int m_bGroup = 1;
  const void* m_pImageSource = nullptr;
  UXButtonImage m_marks[10];
  COLORREF m_crText = 0x0A0A0A;
  COLORREF m_crBack = 0xFFFFFF;
  COLORREF m_crDot = 0x0A0A0A;
  BYTE m_bKeyboardCues = 0;
  LOGFONTW m_lf{};
  CFont m_font;
  int m_bWhite = 0;

 protected:
  void FreeMarks();
  void GroupUpdate();
  void OnMouseMove(UINT flags);
};

class CUXCheckBox : public CUXRadioButton {
 public:
  CUXCheckBox() { m_bGroup = 0; }
  ~CUXCheckBox() override = default;
  void PreSubclassWindow() override;
  void SetMarkImages(const void* source) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStdCheckBox : public CButton {
 public:
  void SetFontHeight(int height);
  int SetColor(int index, COLORREF colour, BOOL redraw = TRUE);

 private:
  COLORREF m_colors[6] = {};
  CFont m_font;
};

class CStdRadioButton : public CButton {
 public:
  void SetFontHeight(int height);
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_bPressed = 0;
  int m_bPressedOnChecked = 0;
  int m_bGroup = 1;
  CFont m_font;
  BYTE m_bKeyboardCues = 0;
};

// The group update: this control checked, the other radio buttons of its
// dialog group unchecked. Check boxes in the group keep their state.
void UpdateRadioGroup(HWND self, bool standard);

}  // namespace UXStyle
