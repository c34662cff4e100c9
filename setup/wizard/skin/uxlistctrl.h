// The wizard's report list: a flat grey frame, the skin font, its own row
// drawing with check boxes from bitmaps and separator rows drawn as rules,
// rows added from text and image-index pairs in one call, and keys and
// clicks that toggle checks and skip separators.
#pragma once
#include <set>
#include <vector>

#include "classlib/font.h"
#include "classlib/imagelist.h"
#include "classlib/listctrl.h"

namespace UXStyle {

// The item data of every row AddItem adds.
struct ListRowData {
  CString* strings;  // column count: the column-0 text, then each column's image-index text
  int reserved0 = 0;
  int reserved1 = -1;
};

class CUXListCtrl : public CListCtrl {
 public:
  CUXListCtrl();
  ~CUXListCtrl() override;

  // "Name,120;Port,80": columns of names and pixel widths.
  int SetHeadings(const CString& headings);
  // Text 0, image 0, text 1, image 1, ...: a row at the end; its index.
  int AddItem(const std::vector<CString>& pairs);
  void SetTextFont(int pointSize, BOOL recreate);
  void InitCheckBoxImages();
  BOOL IsSeparatorRow(int row) const;
  CString* GetRowStrings(int row) const;
  int HasBorder() const { return m_bBorder; }
  void SetBorder(int border) { m_bBorder = border; }
  void RedrawSelectedRows();
  int GetColumnCount() const { return m_nColumns; }
  int GetPressedRow() const { return m_nPressedRow; }
  // Rows whose records are still held.
  size_t HeldRows() const { return m_rows.size(); }

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int m_bBorder = 1;
  int m_nPressedRow = -1;
  COLORREF m_crText = 0x0A0A0A;
  CImageList m_imgCheck;
  LOGFONTW m_lf{};
  CFont m_font;
  int m_nColumns = 0;
  CImageList m_imgSmall;

 private:
  void Toggle(int row);
  void FreeRow(LPARAM data);
  void FreeAllRows();
  void SkipSeparator(UINT key);
  std::set<ListRowData*> m_rows;
};

}  // namespace UXStyle
