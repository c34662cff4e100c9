#include "uxlistctrl.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "classlib/dc.h"
#include "classlib/module.h"
#include "uxskin.h"

namespace UXStyle {

namespace {

constexpr DWORD kFlatEdge = 0x00800000;
constexpr UINT kThirdLook = 0x40;
constexpr COLORREF kFrame = 0x8C8C8C;

int to_int(const CString& s) {
  std::string narrow;
  for (char16_t c : s.str()) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return static_cast<int>(std::strtol(narrow.c_str(), nullptr, 10));
}

void hline(HDC dc, int left, int right, int y, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, left, y, nullptr);
  LineTo(dc, right, y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

CUXListCtrl::CUXListCtrl() {
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof m_lf, &m_lf);
  LOGFONTW face{};
  GetDefaultLogFont(&face);
  for (size_t i = 0; i < LF_FACESIZE; ++i) m_lf.lfFaceName[i] = face.lfFaceName[i];
  m_lf.lfCharSet = 0;
  m_font.CreateFontIndirect(&m_lf);
}

CUXListCtrl::~CUXListCtrl() {
  FreeAllRows();
  m_imgCheck.DeleteImageList();
  m_imgSmall.DeleteImageList();
  m_font.DeleteObject();
}

void CUXListCtrl::FreeRow(LPARAM data) {
  auto* row = reinterpret_cast<ListRowData*>(data);
  if (!row || !m_rows.erase(row)) return;
  delete[] row->strings;
  delete row;
}

void CUXListCtrl::FreeAllRows() {
  for (ListRowData* row : m_rows) {
    delete[] row->strings;
    delete row;
  }
  m_rows.clear();
}

void CUXListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  const DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>((ex & ~WS_EX_CLIENTEDGE) | kFlatEdge));
  ModifyStyle(LVS_EDITLABELS, WS_BORDER, SWP_FRAMECHANGED);
  if (HWND header = GetHeaderCtrl()) SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), FALSE);
}

int CUXListCtrl::SetHeadings(const CString& headings) {
  const std::u16string& s = headings.str();
  size_t n = 0;
  while (n < s.size()) {
    const size_t comma = s.find(u',', n);
    if (comma == std::u16string::npos) break;
    const size_t semi = s.find(u';', comma);
    const CString name(s.substr(n, comma - n).c_str());
    const CString width(s.substr(comma + 1, semi == std::u16string::npos ? std::u16string::npos : semi - comma - 1).c_str());
    if (InsertColumn(m_nColumns, name, LVCFMT_LEFT, to_int(width)) < 0) return 0;
    ++m_nColumns;
    if (semi == std::u16string::npos) break;
    n = semi + 1;
  }
  return 1;
}

int CUXListCtrl::AddItem(const std::vector<CString>& pairs) {
  auto text = [&pairs](size_t i) { return 2 * i < pairs.size() ? pairs[2 * i] : CString(u""); };
  auto image = [&pairs](size_t i) { return 2 * i + 1 < pairs.size() ? pairs[2 * i + 1] : CString(u"-1"); };
  LVITEMW it{};
  it.mask = LVIF_TEXT | LVIF_IMAGE;
  it.iItem = GetItemCount();
  CString first = text(0);
  it.pszText = const_cast<LPWSTR>(first.GetString());
  it.iImage = to_int(image(0));
  const int row = InsertItem(&it);
  if (row < 0) return row;
  const size_t columns = static_cast<size_t>(std::max(m_nColumns, 1));
  for (size_t c = 1; c < columns; ++c) SetItemText(row, static_cast<int>(c), text(c));
  auto* data = new ListRowData{new CString[columns]};
  data->strings[0] = first;
  for (size_t c = 1; c < columns; ++c) data->strings[c] = image(c);
  m_rows.insert(data);
  LVITEMW p{};
  p.mask = LVIF_PARAM;
  p.iItem = row;
  p.lParam = reinterpret_cast<LPARAM>(data);
  SetItem(&p);
  return row;
}

CString* CUXListCtrl::GetRowStrings(int row) const {
  auto* data = reinterpret_cast<ListRowData*>(GetItemData(row));
  return data && m_rows.count(data) ? data->strings : nullptr;
}

BOOL CUXListCtrl::IsSeparatorRow(int row) const {
  const CString t = GetItemText(row, 0);
  return t.str() == u"---" || t.str() == u"===";
}

void CUXListCtrl::SetTextFont(int pointSize, BOOL recreate) {
  if (recreate) {
    m_lf.lfHeight = MulDiv(pointSize, 96, 72);
    m_font.DeleteObject();
    const BOOL made = m_font.CreateFontIndirect(&m_lf);
    SetFont(m_font, TRUE);
    if (made) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  }
  if (HWND header = GetHeaderCtrl()) SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), FALSE);
  SetFont(m_font, FALSE);
}

void CUXListCtrl::InitCheckBoxImages() {
  m_imgCheck.DeleteImageList();
  m_imgCheck.Create(20, 20, ILC_COLOR24 | ILC_MASK, 4, 0);
  for (UINT id : {2048u, 2047u, 2046u, 2095u, 2096u}) {
    HBITMAP b = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
    if (!b) continue;
    m_imgCheck.Add(b, 0xFF00FF);
    DeleteObject(b);
  }
  SetImageList(m_imgCheck, LVSIL_STATE);
}

void CUXListCtrl::RedrawSelectedRows() {
  RECT r;
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0 && GetItemRect(focused, &r, LVIR_BOUNDS)) InvalidateRect(m_hWnd, &r, FALSE);
  if (!(GetStyle() & LVS_SHOWSELALWAYS))
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
      if (GetItemRect(i, &r, LVIR_BOUNDS)) InvalidateRect(m_hWnd, &r, FALSE);
  UpdateWindow();
}

// Unchecked and checked swap; no state image or the third look becomes checked.
void CUXListCtrl::Toggle(int row) { SetCheck(row, GetCheck(row) == 1 ? FALSE : TRUE); }

void CUXListCtrl::SkipSeparator(UINT key) {
  const int row = GetNextItem(-1, LVNI_SELECTED);
  if (row < 0 || !IsSeparatorRow(row)) return;
  const int n = GetItemCount();
  auto search = [this, n](int from, int step) {
    for (int i = from; i >= 0 && i < n; i += step)
      if (!IsSeparatorRow(i)) return i;
    return -1;
  };
  int found = -1;
  if (key == VK_PRIOR || key == VK_HOME || key == VK_UP) {
    found = search(row - 1, -1);
    if (found < 0) found = search(row + 1, 1);
  } else if (key == VK_NEXT || key == VK_END || key == VK_DOWN) {
    found = search(row + 1, 1);
    if (found < 0) found = search(row - 1, -1);
  }
  if (found < 0) return;
  SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetItemState(found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(found, TRUE);
}

BOOL CUXListCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE && msg->hwnd == m_hWnd) {
    for (int i = 0, n = GetItemCount(); i < n; ++i)
      if (GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED)) {
        Toggle(i);
        break;
      }
    return TRUE;
  }
  return CListCtrl::PreTranslateMessage(msg);
}

LRESULT CUXListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
      (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
    SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0}, hz{sizeof hz, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, SB_VERT, &v);
    ::GetScrollInfo(m_hWnd, SB_HORZ, &hz);
    RECT c;
    GetClientRect(&c);
    const long long width = hz.nPage ? static_cast<long long>(hz.nMax + 1) * c.right / hz.nPage : c.right;
    const long long height = v.nPage ? static_cast<long long>(v.nMax + 1) * c.bottom / v.nPage : c.bottom;
    const int thumb = static_cast<SHORT>(HIWORD(wParam));
    long long dx = 0, dy = 0;
    if (message == WM_VSCROLL && v.nMax + 1 > 0) dy = (thumb - v.nPos) * height / (v.nMax + 1);
    if (message == WM_HSCROLL && hz.nMax + 1 > 0) dx = (thumb - hz.nPos) * width / (hz.nMax + 1);
    SendMessage(LVM_SCROLL, static_cast<WPARAM>(dx), static_cast<LPARAM>(dy));
    return 1;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CUXListCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case OCM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      switch (hdr->code) {
        case LVN_COLUMNCLICK: *result = 0; return TRUE;
        case NM_CUSTOMDRAW: {
          if (GetStyle() & LVS_OWNERDRAWFIXED) break;
          auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
          const DWORD stage = cd->nmcd.dwDrawStage;
          if (stage == CDDS_PREPAINT) {
            *result = CDRF_NOTIFYITEMDRAW;
          } else if (stage == CDDS_ITEMPREPAINT || stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            cd->clrText = 0x0A0A0A;
            *result = CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
          } else {
            *result = CDRF_DODEFAULT;
          }
          return TRUE;
        }
        case NM_CLICK: {
          auto* nm = reinterpret_cast<NMITEMACTIVATE*>(lParam);
          RECT r;
          // A list with built-in check boxes has toggled a press on the box itself.
          LVHITTESTINFO hit{};
          hit.pt = nm->ptAction;
          const bool ownBox = (GetExtendedStyle() & LVS_EX_CHECKBOXES) &&
                              SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) >= 0 &&
                              (hit.flags & LVHT_ONITEMSTATEICON);
          if (!ownBox && nm->iItem >= 0 && nm->iItem < GetItemCount() && GetItemRect(nm->iItem, &r, LVIR_BOUNDS) &&
              nm->ptAction.x >= r.left && nm->ptAction.x < r.right && nm->ptAction.y >= r.top &&
              nm->ptAction.y < r.bottom)
            Toggle(nm->iItem);
          m_nPressedRow = -1;
          *result = 0;
          return TRUE;
        }
        // The records go with their rows; the page still hears of it.
        case LVN_DELETEITEM: FreeRow(reinterpret_cast<NMLISTVIEW*>(lParam)->lParam); return FALSE;
        case LVN_DELETEALLITEMS: FreeAllRows(); return FALSE;
        default: break;
      }
      break;
    }
    case WM_KILLFOCUS:
    case WM_SETFOCUS: {
      *result = Default();
      HWND other = reinterpret_cast<HWND>(wParam);
      if (!(other && ::IsChild(m_hWnd, other)) && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT) RedrawSelectedRows();
      return TRUE;
    }
    case WM_KEYUP:
      *result = Default();
      SkipSeparator(static_cast<UINT>(wParam));
      return TRUE;
    case WM_PAINT: {
      *result = Default();
      if (m_bBorder) {
        // The whole window's rectangle, in client coordinates.
        RECT r;
        GetWindowRect(&r);
        POINT o{0, 0};
        ::ClientToScreen(m_hWnd, &o);
        const RECT whole{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
        HDC dc = ::GetDC(m_hWnd);
        HBRUSH grey = CreateSolidBrush(kFrame);
        ::FrameRect(dc, &whole, grey);
        DeleteObject(grey);
        ReleaseDC(m_hWnd, dc);
      }
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      const int top = GetTopIndex();
      const int last = std::min(top + GetCountPerPage(), GetItemCount() - 1);
      for (int i = top; i <= last; ++i) {
        RECT r;
        if (GetItemRect(i, &r, LVIR_BOUNDS) && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
          m_nPressedRow = i;
          InvalidateRect(m_hWnd, &r, FALSE);
          break;
        }
      }
      *result = Default();
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (m_nPressedRow >= 0) {
        RECT r;
        if (GetItemRect(m_nPressedRow, &r, LVIR_BOUNDS)) InvalidateRect(m_hWnd, &r, FALSE);
        m_nPressedRow = -1;
      }
      *result = Default();
      return TRUE;
    case WM_LBUTTONUP:
      m_nPressedRow = -1;
      *result = Default();
      return TRUE;
    default: break;
  }
  return CListCtrl::OnWndMsg(message, wParam, lParam, result);
}

void CUXListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  if (!dc) return;
  const int row = static_cast<int>(item->itemID);
  HGDIOBJ oldFont = SelectObject(dc, m_font.m_hObject);
  const int saved = SaveDC(dc);
  LVITEMW it{};
  it.mask = LVIF_IMAGE | LVIF_STATE;
  it.iItem = row;
  it.stateMask = 0xFFFF;
  GetItem(&it);
  const bool focused = ::GetFocus() == m_hWnd;
  const bool selectedLook =
      (it.state & LVIS_DROPHILITED) || ((it.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS)));
  RECT bounds, label, icon;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  GetItemRect(row, &label, LVIR_LABEL);
  GetItemRect(row, &icon, LVIR_ICON);
  RECT high{label.left, bounds.top, bounds.right, bounds.bottom};
  SIZE space{};
  GetTextExtentPoint32W(dc, u" ", 1, &space);
  const int s = space.cx;
  const bool separator = IsSeparatorRow(row);
  if (!selectedLook) {
    FillRect(dc, &high, GetSysColorBrush(COLOR_WINDOW));
    if (m_crText) SetTextColor(dc, m_crText);
  } else if (!separator) {
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    FillRect(dc, &high, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SetBkMode(dc, TRANSPARENT);
  IntersectClipRect(dc, bounds.left, bounds.top, bounds.left + GetColumnWidth(0), bounds.bottom);
  if (separator) {
    RECT c;
    GetClientRect(&c);
    const int m = bounds.top + (bounds.bottom - bounds.top) / 2;
    SelectClipRgn(dc, nullptr);
    if (GetItemText(row, 0).str() == u"---") {
      hline(dc, c.left, c.right, m, 0xC0C0C0);
      hline(dc, c.left, c.right, m + 1, 0x000000);
    } else {
      hline(dc, c.left, c.right, m - 2, 0xC0C0C0);
      hline(dc, c.left, c.right, m - 1, 0x000000);
      hline(dc, c.left, c.right, m + 1, 0xC0C0C0);
      hline(dc, c.left, c.right, m + 2, 0x000000);
    }
  } else {
    int check = -1;
    if (it.state & LVIS_STATEIMAGEMASK) check = static_cast<int>((it.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
    if (it.state & kThirdLook) check = 2;
    if (row == m_nPressedRow && check >= 0) check = check == 1 ? 3 : 4;
    if (check >= 0 && GetImageList(LVSIL_STATE))
      ImageList_Draw(GetImageList(LVSIL_STATE), check, dc, bounds.left, bounds.top, ILD_TRANSPARENT);
    HIMAGELIST small = GetImageList(LVSIL_SMALL);
    if (small && it.iImage >= 0)
      ImageList_Draw(small, it.iImage, dc, icon.left, icon.top,
                     ILD_TRANSPARENT | (it.state & LVIS_OVERLAYMASK) | (selectedLook ? ILD_BLEND50 : 0u));
    const CString first = GetItemText(row, 0);
    RECT t{label.left + s, label.top, label.right - 2 * s, label.bottom};
    DrawTextW(dc, first.GetString(), first.GetLength(), &t, 0x8924);
    SelectClipRgn(dc, nullptr);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    CString* strings = GetRowStrings(row);
    int left = bounds.left + GetColumnWidth(0);
    for (int c = 1;; ++c) {
      LVCOLUMNW col{};
      col.mask = LVCF_FMT | LVCF_WIDTH;
      if (!GetColumn(c, &col)) break;
      RECT cell{left, bounds.top, left + col.cx, bounds.bottom};
      left += col.cx;
      const CString text = GetItemText(row, c);
      if (text.IsEmpty()) continue;
      UINT align = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                   : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                     : DT_LEFT;
      const int image = strings && c < std::max(m_nColumns, 1) ? to_int(strings[c]) : -1;
      RECT tr{cell.left + 2 * s, cell.top, cell.right - 2 * s, cell.bottom};
      if (small && image != -1) {
        int iw = 0, ih = 0;
        ImageList_GetIconSize(small, &iw, &ih);
        ImageList_Draw(small, image, dc, icon.left + cell.left, icon.top,
                       ILD_TRANSPARENT | (selectedLook ? ILD_BLEND50 : 0u));
        tr = RECT{cell.left + iw + 2 * s, cell.top, cell.right - ih - 2 * s, cell.bottom};
      }
      DrawTextW(dc, text.GetString(), text.GetLength(), &tr, 0x8824 | align);
    }
    if ((it.state & LVIS_FOCUSED) && focused) DrawFocusRect(dc, &high);
  }
  RestoreDC(dc, saved);
  SelectObject(dc, oldFont);
}

}  // namespace UXStyle
