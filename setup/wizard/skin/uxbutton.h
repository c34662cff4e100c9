// The skin's flat push button: colours from an 18-entry table chosen by a
// scheme, keyed bitmap images, a mnemonic underline only once the keyboard
// is in use, and hot and pressed states tracked by the button itself. Also
// the all-white three-image button (maximize, the edit box's clear button)
// and the bitmap-swapping picture button.
#pragma once
#include "classlib/bitmapbutton.h"
#include "classlib/button.h"
#include "classlib/dc.h"
#include "classlib/font.h"

namespace UXStyle {

struct UXButtonImage {
  HBITMAP image = nullptr;
  int width = 0;
  int height = 0;
  HBITMAP mask = nullptr;
  COLORREF key = 0;
};

// An image's mask (key-coloured pixels 1), blacking those pixels out of the
// image, so mask-AND then image-OR leaves them clear; false without a mask.
bool MakeImageMask(UXButtonImage& e);
void FreeButtonImage(UXButtonImage& e);

// Colour table indexes.
enum : int {
  kNormalBk = 0, kNormalText, kNormalBorder, kPressedBk, kPressedText, kPressedBorder, kUnusedBk, kUnusedText,
  kUnusedBorder, kDisabledBk, kDisabledText, kDisabledBorder, kHotBk, kHotText, kHotBorder, kFocusBk, kFocusText,
  kFocusBorder, kColorCount
};

class CUXButton : public CButton {
 public:
  CUXButton();
  ~CUXButton() override;

  void SetColorScheme(int scheme);
  int SetColor(int index, COLORREF colour, BOOL redraw = TRUE);
  COLORREF GetColor(int index) const { return index >= 0 && index < kColorCount ? m_colors[index] : 0; }
  void SetTextFont(int pointSize, BOOL bold);
  void SetCaptionButtonKind(int kind);
  int LoadButtonImage(int index, UINT bitmapId, COLORREF key, UINT secondId = 0, COLORREF secondKey = 0);

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  virtual void DrawBackground(CDC* dc, RECT* r);
  virtual void DrawBorder(CDC* dc, RECT* r);
  virtual void DrawImage(CDC* dc, BOOL hasText, RECT* itemRect, LONG* textLeft);
  virtual void DrawText(CDC* dc, CString text, RECT* textRect);

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_nFontSize = 14;
  int m_bKeyboardCues = 0;
  int m_nImageMargin = 3;
  int m_nImageMargin2 = 3;
  int m_bHot = 0;
  int m_bPressed = 0;
  int m_bFocused = 0;
  int m_bDisabled = 0;
  int m_nCaptionKind = 0;
  int m_nScheme = -1;
  int m_nCtrlId = 0;
  CFont m_font;
  UXButtonImage m_images[20];
  COLORREF m_colors[kColorCount];

 protected:
  void FreeImages();
  // Draws an image entry at (x, y) with its key colour transparent.
  void BlitKeyed(CDC* dc, const UXButtonImage& img, int x, int y);
  void OnMouseMove(UINT flags);
};

class CUXButtonHelper : public CUXButton {
 public:
  CUXButtonHelper() = default;
  void PreSubclassWindow() override;
  void DrawBackground(CDC* dc, RECT* r) override;
  void DrawImage(CDC* dc, BOOL hasText, RECT* itemRect, LONG* textLeft) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void ClearStates();
};

class CUXButtonImage : public CBitmapButton {
 public:
  void SetBitmaps(UINT normal, UINT pressed, UINT focus, UINT hover, UINT disabled);
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_bPressed = 0;
  int m_bTracking = 0;
  int m_nNormal = 0, m_nPressedId = 0, m_nHover = 0, m_nFocus = 0, m_nDisabledId = 0;

 private:
  bool PointInside(LPARAM lParam) const;
};

}  // namespace UXStyle
