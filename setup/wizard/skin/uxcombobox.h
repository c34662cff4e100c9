// The wizard's owner-drawn combo box: a flat frame, a drawn chevron, a blue
// selection, 200 x 20 items and a drop-down list in skinned scroll bars that
// the control places and sizes itself.
#pragma once
#include "classlib/combobox.h"
#include "classlib/font.h"

namespace UXStyle {

class CUXComboBox : public CComboBox {
 public:
  CUXComboBox() = default;
  ~CUXComboBox() override;
  void SetOption(int option) { m_nOption = option; }
  void SetItemSize(int width, int height);
  // The dropped list's size: five rows and a scroll bar's room at most.
  SIZE GetDropDownSize();
  virtual void SubclassParts();

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  void MeasureItem(MEASUREITEMSTRUCT* item) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_nItemWidth = 0;
  int m_nItemHeight = 0;
  COLORREF m_crDisabled = 0xB6B6B6;
  int m_bEditable = 0;
  HWND m_hList = nullptr;
  HWND m_hEdit = nullptr;
  HBITMAP m_hScrollBitmap = nullptr;
  LOGFONTW m_lf{};
  CFont m_font;
  int m_nOption = 0;
  int m_nDropHeight = 0;

 private:
  void Paint();
  bool HasFocus() const;
  HWND ListFrame() const;
  void PlaceList();
  void HideList();
};

}  // namespace UXStyle
