/*
 * Shows folders as a tree that is read from disk one level at a time: the root's children at once,
 * deeper ones when a node is about to expand or when its path is asked for. FillChildren walks a
 * folder, makes a record for each subfolder and hands it to InsertNode, which stores the record's
 * address as the node's item data; SortChildren then puts the level in order. The set m_items owns
 * the records. A node's delete notice frees its record, and the destructor frees those still left.
 */
#include "folderstreectrlex.h"

#include <cstdlib>

#include "classlib/module.h"
#include "platform/utf.h"
#include "platform/winfile.h"

namespace UXStyle {

namespace {

// The root already ends in its separator: "/" and "usr" give "/usr", while "/usr" and "lib" give
// "/usr/lib".
std::u16string join(const std::u16string& folder, const std::u16string& name) {
  return folder == u"/" ? u"/" + name : folder + u"/" + name;
}

// Calls `f` with each folder of `path` (links to folders included, "." and
// ".." not) until it answers false.
template <typename F>
void each_folder(const std::u16string& path, F f) {
  WIN32_FIND_DATAW d;
  const std::u16string pattern = join(path, u"*");
  HANDLE find = FindFirstFileW(pattern.c_str(), &d);
  // A folder that cannot be opened yields no call of `f`, so callers see it as empty.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = d.cFileName;
    // In a do-while, `continue` jumps to the condition, so the search still moves on to the next
    // entry.
    if (name == u"." || name == u".." || !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    // Leaves the loop rather than the function, so that the search handle is closed below.
    if (!f(name)) break;
  } while (FindNextFileW(find, &d));
  FindClose(find);
}

// Only A to Z are folded; the bytes of other letters stay, so "É" and "é" remain different.
std::string folded(const std::u16string& s, bool fold) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  if (fold)
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

CFoldersTreeCtrlEx::~CFoldersTreeCtrlEx() {
  for (ShellItemData* d : m_items) delete d;
  m_items.clear();
}

ShellItemData* CFoldersTreeCtrlEx::NewItem() {
  auto* d = new ShellItemData;
  m_items.insert(d);
  return d;
}

void CFoldersTreeCtrlEx::FreeItem(LPARAM data) {
  auto* d = reinterpret_cast<ShellItemData*>(data);
  // erase() answers 1 only for a record still held, so an unknown pointer or a repeated notice
  // deletes nothing.
  if (d && m_items.erase(d)) delete d;
}

bool CFoldersTreeCtrlEx::HasSubfolder(const std::u16string& path) {
  bool any = false;
  each_folder(path, [&any](const std::u16string&) {
    any = true;
    return false;  // the first is enough
  });
  return any;
}

// The second comparison settles names that differ only in case: "b", "a" and "B" sort as "a", "B",
// "b". A missing record compares equal to anything.
int CFoldersTreeCtrlEx::CompareItems(LPARAM a, LPARAM b, LPARAM) {
  auto* x = reinterpret_cast<const ShellItemData*>(a);
  auto* y = reinterpret_cast<const ShellItemData*>(b);
  if (!x || !y) return 0;
  int c = folded(x->displayName, true).compare(folded(y->displayName, true));
  if (!c) c = folded(x->displayName, false).compare(folded(y->displayName, false));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void CFoldersTreeCtrlEx::SetSkinImages() {
  // Every refill comes through here; the list is made only once.
  if (m_imageList.GetSafeHandle()) return;
  HBITMAP strip = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2110));
  if (!strip) return;
  m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 0);
  m_imageList.Add(strip, 0xFF00FF);
  DeleteObject(strip);
  SetImageList(m_imageList, TVSIL_NORMAL);
}

// Takes charge of `data`: it lives as long as the node, or is freed here when no node could be
// made. A caller must not touch it after a null answer.
HTREEITEM CFoldersTreeCtrlEx::InsertNode(HTREEITEM parent, HTREEITEM after, ShellItemData* data, bool children,
                                         UINT state, UINT stateMask) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.itemex.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | (children ? TVIF_CHILDREN : 0u) |
                    (stateMask ? TVIF_STATE : 0u);
  ins.itemex.pszText = const_cast<LPWSTR>(data->displayName.c_str());
  ins.itemex.cchTextMax = 260;
  ins.itemex.iImage = data->kind;
  // Only the plain folder changes its picture when selected; home, disk and the others keep
  // theirs.
  ins.itemex.iSelectedImage = data->kind == kFolder ? kOpenFolder : data->kind;
  ins.itemex.cChildren = children ? 1 : 0;
  ins.itemex.lParam = reinterpret_cast<LPARAM>(data);
  ins.itemex.state = state;
  ins.itemex.stateMask = stateMask;
  HTREEITEM item = InsertItem(&ins);
  // Without a node no delete notice will ever come for this record.
  if (!item) FreeItem(reinterpret_cast<LPARAM>(data));
  return item;
}

void CFoldersTreeCtrlEx::FillChildren(HTREEITEM parent, const std::u16string& path) {
  const char* home = std::getenv("HOME");
  std::u16string homePath;
  if (home) pel::utf8_to_utf16(home, homePath);
  // The first node goes to the end and each later one behind its forerunner, which keeps the
  // disk's order until SortChildren runs.
  HTREEITEM after = TVI_LAST;
  each_folder(path, [&](const std::u16string& name) {
    ShellItemData* d = NewItem();
    d->name = name;
    d->path = join(path, name);
    d->displayName = name;
    // Without HOME, homePath is empty and matches no joined path, so no node gets the home
    // picture.
    d->kind = d->path == homePath ? kHome : kFolder;
    // Looks one level further down, so that an expand button appears only where there is something
    // to open, without filling that level yet.
    if (HTREEITEM item = InsertNode(parent, after, d, HasSubfolder(d->path))) after = item;
    return true;
  });
}

void CFoldersTreeCtrlEx::SortChildren(HTREEITEM parent) {
  TVSORTCB sort{parent, &CompareItems, 0};
  SortChildrenCB(&sort);
}

void CFoldersTreeCtrlEx::FillFromDesktop() { FillFromFolder(u"/"); }

void CFoldersTreeCtrlEx::FillFromFolder(const std::u16string& folder) {
  SetSkinImages();
  // The old nodes' delete notices hand their records back through FreeItem.
  DeleteAllItems();
  ShellItemData* root = NewItem();
  root->path = folder;
  const size_t slash = folder.find_last_of(u'/');
  // "/media/disk" is shown as "disk"; "/" and a name without a slash are shown whole.
  root->name = root->displayName = folder == u"/" || slash == std::u16string::npos ? folder : folder.substr(slash + 1);
  root->kind = kDisk;
  HTREEITEM item = InsertNode(TVI_ROOT, TVI_LAST, root, false);
  if (!item) return;
  FillChildren(item, root->path);
  SortChildren(item);
  Expand(item, TVE_EXPAND);
}

// Works from the tree's current selection, not from the notice passed in; on FALSE `path` is left
// as it was.
BOOL CFoldersTreeCtrlEx::GetSelectedPath(const NMTREEVIEWW*, CString& path) {
  HTREEITEM caret = GetSelectedItem();
  auto* d = caret ? reinterpret_cast<ShellItemData*>(GetItemData(caret)) : nullptr;
  if (!d || !m_items.count(d)) return FALSE;
  path = CString(d->path.c_str());
  // Its children now, so the expand button tells the truth.
  TVITEMW it{};
  it.mask = TVIF_CHILDREN | TVIF_STATE | TVIF_HANDLE;
  it.hItem = caret;
  it.stateMask = TVIS_EXPANDEDONCE;
  GetItem(&it);
  if (it.cChildren == 1 && !(it.state & TVIS_EXPANDEDONCE) && !GetChildItem(caret)) {
    FillChildren(caret, d->path);
    SortChildren(caret);
    TVITEMW mark{};
    mark.mask = TVIF_STATE | TVIF_HANDLE;
    mark.hItem = caret;
    // Set even when nothing was inserted, so a folder emptied in the meantime is not read again at
    // each selection.
    mark.state = mark.stateMask = TVIS_EXPANDEDONCE;
    SetItem(&mark);
  }
  return TRUE;
}

LRESULT CFoldersTreeCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
      (LOWORD(wParam) == SB_THUMBPOSITION || LOWORD(wParam) == SB_THUMBTRACK)) {
    SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0}, hz{sizeof hz, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, SB_VERT, &v);
    ::GetScrollInfo(m_hWnd, SB_HORZ, &hz);
    RECT c;
    GetClientRect(&c);
    // The whole content in pixels, from the share one page shows: nMax 99, a page of 10 and a
    // client width of 200 give 100 * 200 / 10 = 2000.
    const long long width = hz.nPage ? static_cast<long long>(hz.nMax + 1) * c.right / hz.nPage : c.right;
    const long long height = v.nPage ? static_cast<long long>(v.nMax + 1) * c.bottom / v.nPage : c.bottom;
    const int thumb = static_cast<SHORT>(HIWORD(wParam));
    long long dx = 0, dy = 0;
    if (message == WM_VSCROLL) {
      if (hz.nMax + 1 > 0) dx = hz.nPos * width / (hz.nMax + 1);
      if (v.nMax + 1 > 0) dy = (thumb - v.nPos) * height / (v.nMax + 1);
    } else {
      if (hz.nMax + 1 > 0) dx = (thumb - hz.nPos) * width / (hz.nMax + 1);
      if (v.nMax + 1 > 0) dy = v.nPos * height / (v.nMax + 1);
    }
    const WPARAM step = dx > 0 || (dx == 0 && dy > 0) ? 1 : 0;
    CTreeCtrl::WindowProc(message, step, 0);
    return 1;
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

BOOL CFoldersTreeCtrlEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case OCM_NOTIFY: {
      auto* tv = reinterpret_cast<NMTREEVIEWW*>(lParam);
      if (tv->hdr.code == TVN_ITEMEXPANDINGW) {
        HTREEITEM item = tv->itemNew.hItem;
        auto* d = reinterpret_cast<ShellItemData*>(GetItemData(item));
        // Fills a node once: not if it was expanded before, if its record is not held, or if
        // GetSelectedPath already gave it children.
        if (!(GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) && d && m_items.count(d) &&
            !GetChildItem(item)) {
          FillChildren(item, d->path);
          SortChildren(item);
        }
        *result = 0;
        // The result 0 lets the expansion go ahead.
        return TRUE;
      }
      if (tv->hdr.code == TVN_DELETEITEMW) {
        FreeItem(tv->itemOld.lParam);
        return FALSE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      *result = Default();
      // The tree has handled the press by now, so the owner hears of it afterwards.
      if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(kClickMessage, 0, 0);
      return TRUE;
    default: break;
  }
  return CTreeCtrl::OnWndMsg(message, wParam, lParam, result);
}

}  // namespace UXStyle
