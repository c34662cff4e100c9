#include "mylistctrl.h"

#include <algorithm>
#include <map>

#include "localize.h"
#include "resourcenames.h"

int CMyListCtrl::InsertLocalizedColumn(UINT stringId, int column, int width, int format) {
  static const std::map<UINT, std::u16string> names = BuildResourceNameMap();
  const auto it = names.find(stringId);
  const std::u16string name = it == names.end() ? std::u16string() : it->second;
  std::u16string heading;
  LoadLocalizedString(name, stringId, &heading, m_wUILanguage);
  return InsertColumn(column, CString(heading.c_str()), format, width, -1);
}

void CMyImageListCtrl::InitStyles() {
  m_pHeader = ::GetDlgItem(m_hWnd, 0);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_SUBITEMIMAGES);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES);
}

namespace {

UINT align_of(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

RECT sub_label(const CListCtrl& list, int row, int sub) {
  RECT r{LVIR_LABEL, sub, 0, 0};
  list.SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  return r;
}

}  // namespace

void CMyImageListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  if (!dc) return;
  const int saved = SaveDC(dc);
  const int row = static_cast<int>(item->itemID);
  if (row < 0) {
    RestoreDC(dc, saved);
    return;
  }
  m_nCurrentRow = row;
  SIZE space{};
  GetTextExtentPoint32W(dc, u" ", 1, &space);
  m_nDoubleSpace = 2 * space.cx;
  const int s = space.cx;
  RECT bounds, label;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  GetItemRect(row, &label, LVIR_LABEL);
  FillRect(dc, &bounds, GetSysColorBrush(COLOR_WINDOW));
  const UINT state = GetItemState(row, 0xFFFFFFFF);
  const bool selected = (state & LVIS_SELECTED) != 0;
  const bool focused = ::GetFocus() == m_hWnd && (state & LVIS_FOCUSED);
  RECT text{bounds.left + m_nDoubleSpace, label.top, label.right - m_nDoubleSpace, label.bottom};
  const CString first = GetItemText(row, 0);
  if (text.right > text.left) {
    SIZE e{};
    GetTextExtentPoint32W(dc, first.GetString(), first.GetLength(), &e);
    RECT high = text;
    high.right = std::min<LONG>(text.right, text.left + e.cx + m_nDoubleSpace);
    if (high.left > s) high.left -= s;
    int fill = COLOR_WINDOW;
    if (selected && focused) {
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      fill = COLOR_HIGHLIGHT;
    } else if (selected) {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      fill = COLOR_3DLIGHT;
    } else {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    SetBkColor(dc, GetSysColor(fill));
    FillRect(dc, &high, GetSysColorBrush(fill));
    if (!selected && ::GetFocus() == m_hWnd && (state & LVIS_FOCUSED)) DrawFocusRect(dc, &high);
    DrawTextW(dc, first.GetString(), first.GetLength(), &text, 0x8824);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  }
  LVCOLUMNW col{};
  col.mask = LVCF_FMT;
  RECT second = sub_label(*this, row, 1);
  second.left += m_nDoubleSpace;
  second.right -= m_nDoubleSpace;
  if (second.right > second.left && GetColumn(1, &col)) {
    const CString t = GetItemText(row, 1);
    DrawTextW(dc, t.GetString(), t.GetLength(), &second, 0x8824 | align_of(col.fmt));
  }
  LVITEMW it{};
  it.mask = LVIF_IMAGE;
  it.iItem = row;
  it.iSubItem = 2;
  GetItem(&it);
  const RECT third = sub_label(*this, row, 2);
  if (HIMAGELIST small = GetImageList(LVSIL_SMALL)) {
    int w = 0, h = 0;
    if (!ImageList_GetIconSize(small, &w, &h)) w = 24;
    const int x = (third.left + third.right) / 2 - w / 2;
    if (x > third.left) ImageList_Draw(small, it.iImage, dc, x, third.top, ILD_NORMAL);
  }
  RestoreDC(dc, saved);
}
