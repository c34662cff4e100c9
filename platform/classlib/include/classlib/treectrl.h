// A tree view control.
#pragma once
#include "classlib/wnd.h"
#include "platform/commctrl.h"
#include "platform/treeview.h"

// Items are named by HTREEITEM handles that the control issues; the object stores none of them.
// Like the list control, it works through messages to m_hWnd.
class CTreeCtrl : public CWnd {
 public:
  // The parent and the position among its children come from hParent and hInsertAfter in the
  // structure. Returns null on failure.
  HTREEITEM InsertItem(TVINSERTSTRUCTW* insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
  }
  // Deleting TVI_ROOT removes the whole tree.
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT))); }
  BOOL Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
  }
  // Returns null when there is no such item. To visit an item's children, take GetChildItem, then
  // GetNextSiblingItem until it gives null.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // A null item clears the selection.
  BOOL SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  }
  // The caller sets mask and hItem first.
  BOOL GetItem(TVITEMW* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(TVITEMW* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  // Gives 0 both for a stored zero and for a failed read.
  LPARAM GetItemData(HTREEITEM item) const {
    TVITEMW it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    return GetItem(&it) ? it.lParam : 0;
  }
  // At most 260 characters come back, plus the terminator in the buffer.
  CString GetItemText(HTREEITEM item) const {
    std::u16string s(261, u'\0');
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = s.data();
    it.cchTextMax = 261;
    // The result can be ignored: after a failure the buffer is still all nulls, and the string
    // becomes empty.
    GetItem(&it);
    s.resize(std::char_traits<char16_t>::length(s.c_str()));
    return CString(std::move(s));
  }
  // Sorts the direct children of sort->hParent; the callback compares the items' lParam values,
  // not their handles.
  BOOL SortChildrenCB(TVSORTCB* sort) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)));
  }
  HIMAGELIST SetImageList(HIMAGELIST list, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
  }
  // The message reads the item handle from the start of the rectangle's own memory, so it must be
  // stored there before sending. When the result is FALSE, as for an item under a collapsed
  // parent, r holds no usable rectangle.
  BOOL GetItemRect(HTREEITEM item, RECT* r, BOOL textOnly) const {
    *reinterpret_cast<HTREEITEM*>(r) = item;
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(r)));
  }
};
