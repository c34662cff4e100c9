// A list view control; an owner-drawn one (LVS_OWNERDRAWFIXED) draws its
// rows in DrawItem, reached through the reflected WM_DRAWITEM.
#pragma once
#include "classlib/imagelist.h"
#include "classlib/wnd.h"
#include "platform/listview.h"

// Holds no list data itself: rows, columns and states live in the control, and the methods send it
// messages through m_hWnd. A window must be attached before they are of use.
class CListCtrl : public CWnd {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // A negative subItem leaves LVCF_SUBITEM out of the mask, so the -1 written to iSubItem is
  // ignored. Returns the new column's index, or -1 on failure.
  int InsertColumn(int at, const CString& heading, int format, int width, int subItem = -1) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | (subItem >= 0 ? LVCF_SUBITEM : 0u);
    c.fmt = format;
    c.cx = width;
    // LVCOLUMNW also serves for reading, hence its non-const pointer; an insert just reads the
    // text.
    c.pszText = const_cast<LPWSTR>(heading.GetString());
    c.iSubItem = subItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&c)));
  }
  // The caller sets c->mask first, and for text also pszText and cchTextMax.
  BOOL GetColumn(int at, LVCOLUMNW* c) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(c)));
  }
  int GetColumnWidth(int at) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(at))); }
  int InsertItem(LVITEMW* item) { return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(LVITEMW* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  // The caller names the row in iItem and the wanted fields in mask beforehand.
  BOOL GetItem(LVITEMW* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
  }
  // Text is cut to 259 characters, as the 260 units include the terminator.
  CString GetItemText(int row, int sub) const {
    std::u16string s(260, u'\0');
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = s.data();
    it.cchTextMax = 260;
    SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
    // The string is still 260 units long here; cutting at the first null leaves 3 for "abc" and 0
    // if nothing was written.
    s.resize(std::char_traits<char16_t>::length(s.c_str()));
    return CString(std::move(s));
  }
  // The row travels in wParam, so iItem and mask stay zero.
  BOOL SetItemText(int row, int sub, const CString& text) {
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = const_cast<LPWSTR>(text.GetString());
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it)));
  }
  // A result of 0 means either a stored zero or a row that could not be read.
  LPARAM GetItemData(int row) const {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = row;
    return GetItem(&it) ? it.lParam : 0;
  }
  UINT GetItemState(int row, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(row), mask));
  }
  // Bits outside mask keep their value. Row -1 applies the change to all rows.
  BOOL SetItemState(int row, UINT state, UINT mask) {
    LVITEMW it{};
    it.state = state;
    it.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it)));
  }
  // The state image's index less one: 1 checked, 0 not, -1 without one.
  int GetCheck(int row) const { return static_cast<int>((GetItemState(row, LVIS_STATEIMAGEMASK) >> 12)) - 1; }
  // State images count from 1 and sit in bits 12 and up: checked is 2 << 12 = 0x2000, unchecked
  // 0x1000. GetCheck shifts back and takes one off, giving 1 or 0.
  BOOL SetCheck(int row, BOOL check = TRUE) {
    return SetItemState(row, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  // The search begins after start, so -1 includes row 0. Returns -1 when no row matches, which
  // ends a loop that feeds each result back in.
  int GetNextItem(int start, UINT flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
  }
  // The message takes its LVIR_ code from r->left and then overwrites the rectangle, so r is input
  // as well as output.
  BOOL GetItemRect(int row, RECT* r, int code) const {
    r->left = code;
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(r)));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  // With partial TRUE, a row that is already partly in view is not scrolled.
  BOOL EnsureVisible(int row, BOOL partial) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), partial));
  }
  BOOL DeleteItem(int row) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(row))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  // Returns the list previously set for this kind, or null.
  HIMAGELIST SetImageList(HIMAGELIST list, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
  }
  HIMAGELIST GetImageList(int kind) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The zero wParam means no mask, so ex replaces the whole set of extended styles. To add one,
  // combine it with GetExtendedStyle first.
  DWORD SetExtendedStyle(DWORD ex) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex)); }
  HWND GetHeaderCtrl() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)); }
  virtual void DrawItem(DRAWITEMSTRUCT*) {}
  // A reflected WM_DRAWITEM ends here: it reaches neither this object's OnWndMsg as OCM_DRAWITEM
  // nor the parent's OnWndMsg, even if DrawItem is not overridden.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_DRAWITEM) {
      DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
};
