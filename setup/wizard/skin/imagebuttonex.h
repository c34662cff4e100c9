// The pages' large picture button with texts drawn over the picture, each
// anchored to the top or bottom edge; "{\n}" in a text breaks its lines.
#pragma once
#include <vector>

#include "uxbutton.h"

struct ButtonTextItem {
  CString text;
  int anchor = 1;  // 1 from the top edge, 2 from the bottom edge
  int offset = 0;
  int left = 0;
  UINT formatA = 0;
  UINT formatB = 0;
  int pointSize = 14;
  int lineStep = 20;
  int bold = 0;
};

class CImageButtonEx : public UXStyle::CUXButtonImage {
 public:
  CImageButtonEx() = default;
  ~CImageButtonEx() override = default;

  void AddText(const CString& text, int anchor, int offset, int left, UINT formatA, UINT formatB, int pointSize,
               int lineStep, int bold);
  const std::vector<ButtonTextItem>& GetTextItems() const { return m_items; }
  int IsHover() const { return m_bHover; }

  void DrawItem(DRAWITEMSTRUCT* item) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  std::vector<ButtonTextItem> m_items;
  CFont m_textFont;
  int m_bHover = 0;
};
