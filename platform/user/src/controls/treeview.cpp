// Tree views: items under expandable parents, drawn as indented rows with
// dotted lines and +/- buttons; the caret moves by keys and clicks, and the
// rows scroll behind the window's own vertical bar.
#include "treeview.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "controls.h"
#include "platform/commctrl.h"
#include "platform/treeview.h"

namespace pel::user::controls {

namespace {

// One item. Tree::nodes owns it; parent and kids are plain pointers, so both links must be undone
// before a node is freed.
struct Node {
  // A number from Tree::nextId rather than an address, so a handle kept after deletion is looked
  // up and not found instead of being followed.
  HTREEITEM handle = nullptr;
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0, selectedImage = 0;
  // Above zero it gives the item a button before it has children, so that the parent can add them
  // as it opens.
  int children = 0;  // I_CHILDRENCALLBACK is not kept: 0 means "count the real ones"
  Node* parent = nullptr;
  std::vector<Node*> kids;
};

// root is a hidden node whose kids are the top-level items. It is not in nodes, so it is neither
// counted nor freed with them, and code that takes a handle has to treat it apart.
struct Tree {
  Node root;
  std::unordered_map<HTREEITEM, std::unique_ptr<Node>> nodes;
  // Starts at 1 so that no item gets a null handle; numbers are not used again within a tree.
  uintptr_t nextId = 1;
  // The selected item or null. It and the TVIS_SELECTED bit of the nodes are changed together.
  Node* caret = nullptr;
  int top = 0;  // first row shown
  int indent = 19;
  bool syncing = false;  // inside the scroll bar's own resize
  HIMAGELIST normal = nullptr, stateList = nullptr;
  bool down = false;  // the left button went down inside, for NM_CLICK
};

constexpr int kEdge = 2;  // the sunken border inside the client area

bool has_kids(const Node* n) { return !n->kids.empty() || n->children > 0; }
bool expanded(const Node* n) { return (n->state & TVIS_EXPANDED) != 0; }

// Without a list the size is 0 by 0, so callers can add it without a test.
SIZE image_size(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return SIZE{cx, cy};
}

// The tallest of the text line plus 3 and either image plus 1: a text line of 13 with 16-pixel
// icons gives max(16, 17) = 17. Rows share this height, which lets hit() find a row by division.
int item_height(HWND h) {
  int ih = draw::line_height(font_of_window(h)) + 3;
  if (Window* w = find(h); w && w->control) {
    auto* t = static_cast<Tree*>(w->control.get());
    ih = std::max({ih, static_cast<int>(image_size(t->normal).cy) + 1, static_cast<int>(image_size(t->stateList).cy) + 1});
  }
  return ih;
}
// Widths of the state image and the item image before each label.
int state_width(const Tree* t) { return t->stateList ? image_size(t->stateList).cx : 0; }
int icon_width(const Tree* t) { return t->normal ? image_size(t->normal).cx + 3 : 0; }

int border(HWND h) {
  Window* w = find(h);
  return w && ((w->exStyle & WS_EX_CLIENTEDGE) || (w->style & WS_BORDER)) ? kEdge : 0;
}

// Turns a handle from outside into a node. Unknown, deleted and null handles give null, while
// TVI_ROOT gives the hidden root, which most callers must then refuse.
Node* node_of(Tree* t, HTREEITEM item) {
  if (item == TVI_ROOT) return &t->root;
  auto it = t->nodes.find(item);
  return it == t->nodes.end() ? nullptr : it->second.get();
}

// The rows shown, top to bottom, when every row fitted.
void collect(const Node* n, std::vector<Node*>& out) {
  // Goes depth first and skips what lies under a closed item. The state of n itself is not looked
  // at, so the root works without being marked expanded.
  for (Node* k : n->kids) {
    out.push_back(k);
    if (expanded(k)) collect(k, out);
  }
}
// Built anew on each call, so a list held across an insertion, deletion or expansion is out of
// date and may point to freed nodes.
std::vector<Node*> rows(Tree* t) {
  std::vector<Node*> out;
  collect(&t->root, out);
  return out;
}
// Answers -1 for an item hidden under a closed parent, and for one not in the tree.
int row_of(Tree* t, const Node* n) {
  auto r = rows(t);
  auto it = std::find(r.begin(), r.end(), n);
  return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

// The hidden root does not count: a top-level item has depth 0 and its child 1.
int depth(const Node* n) {
  int d = 0;
  for (const Node* p = n->parent; p && p->parent; p = p->parent) ++d;
  return d;
}
// The left edge of n's label; its button and line joint sit half an indent before it.
int label_x(HWND h, Tree* t, const Node* n) {
  const DWORD s = style_of(h);
  // Top-level items move one indent to the right only when they have lines or buttons to make room
  // for. With border 2, indent 19, depth 1 and no images, the label then starts at 2 + 19 * 2 + 2
  // = 42.
  const bool rootColumn = (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS));
  return border(h) + t->indent * (depth(n) + (rootColumn ? 1 : 0)) + 2 + state_width(t) + icon_width(t);
}

// Counts whole rows: a client area 100 high with a border of 2 and rows of 16 holds 96 / 16 = 6.
// It is at least 1, so paging still moves in a very small window.
int page_rows(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(1, (rc.bottom - 2 * border(h)) / item_height(h));
}

// Keeps `top` inside the rows and the vertical bar in step with them.
void sync_scroll(HWND h, Tree* t) {
  // Showing or hiding the bar changes the client area and can send WM_SIZE, which calls this
  // function again; the flag stops that inner call.
  if (t->syncing) return;
  t->syncing = true;
  const int n = static_cast<int>(rows(t).size());
  int page = page_rows(h);
  const bool need = n > page;
  if (need != ((style_of(h) & WS_VSCROLL) != 0)) {
    ShowScrollBar(h, SB_VERT, need);
    page = page_rows(h);
  }
  // With 10 rows and a page of 6, top can be at most 4, so the last page is full. If all rows fit
  // it is 0.
  t->top = std::clamp(t->top, 0, std::max(0, n - page));
  if (need) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // The scroll range includes its upper end, so n rows run from 0 to n - 1.
    si.nMax = n - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = t->top;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  t->syncing = false;
  mark_dirty(h);
}

// Scrolls as little as possible: with top 0 and a page of 6, row 8 makes top 3 and becomes the
// last row shown. A hidden item's row of -1 changes nothing.
void ensure_row(HWND h, Tree* t, int row) {
  if (row < 0) return;
  const int page = page_rows(h);
  if (row < t->top) t->top = row;
  else if (row >= t->top + page) t->top = row - page + 1;
  sync_scroll(h, t);
}

// A null node leaves the item all zero, which tells the parent there is no old or no new item.
void fill_item(const Node* n, TVITEMW& it) {
  it = TVITEMW{};
  if (!n) return;
  it.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  it.hItem = n->handle;
  it.state = n->state;
  it.lParam = n->param;
}

// The parent runs inside this call and may change or even destroy the tree, so callers check the
// window again before going on. A nonzero answer to the two "about to" codes, TVN_SELCHANGINGW and
// TVN_ITEMEXPANDINGW, refuses the step.
LRESULT tree_notify(HWND h, UINT code, UINT action, const Node* oldItem, const Node* newItem) {
  NMTREEVIEWW nm{};
  nm.hdr.code = code;
  nm.action = action;
  fill_item(oldItem, nm.itemOld);
  fill_item(newItem, nm.itemNew);
  return notify(h, nm.hdr);
}

// Declared early because select(), single_expand() and expand() call one another.
bool expand(HWND h, Tree* t, Node* n, UINT how, bool byUser);
bool inside(const Node* n, const Node* ancestor);

// With TVS_SINGLEEXPAND a person's choice opens, and the item left closes
// unless it holds the new one.
void single_expand(HWND h, Tree* t, Node* from, Node* to) {
  if (from && node_of(t, from->handle) && !inside(to, from)) expand(h, t, from, TVE_COLLAPSE, true);
  if (IsWindow(h) && node_of(t, to->handle)) expand(h, t, to, TVE_EXPAND, true);
}

// Moves the caret, asking the parent first; answers whether it moved.
bool select(HWND h, Tree* t, Node* to, UINT action) {
  // Choosing the caret again counts as success but tells the parent nothing.
  if (to == t->caret) return true;
  Node* from = t->caret;
  // Asked before anything changes, so a refusal has nothing to undo.
  if (tree_notify(h, TVN_SELCHANGINGW, action, from, to)) return false;
  // The handler may have destroyed the window and the tree with it, so t must not be touched.
  if (!IsWindow(h)) return false;
  if (from) from->state &= ~TVIS_SELECTED;
  t->caret = to;
  if (to) to->state |= TVIS_SELECTED;
  if (to) ensure_row(h, t, row_of(t, to));
  mark_dirty(h);
  tree_notify(h, TVN_SELCHANGEDW, action, from, to);
  // TVC_UNKNOWN marks moves made by a program or by a collapse; those do not open or close items.
  if ((style_of(h) & TVS_SINGLEEXPAND) && action != TVC_UNKNOWN && IsWindow(h) && node_of(t, to ? to->handle : nullptr))
    single_expand(h, t, from, to);
  return true;
}

// An item counts as inside itself; callers that want only what lies below compare the two first.
bool inside(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent)
    if (n == ancestor) return true;
  return false;
}

// Expands or collapses n; the parent hears of it when a person asked, or
// the first time a program expands it. Answers whether n changed.
void remove(HWND h, Tree* t, Node* n);

bool expand(HWND h, Tree* t, Node* n, UINT how, bool byUser) {
  if (!n || n == &t->root) return false;
  // Only a plain collapse may carry the reset flag. TVE_TOGGLE has both the collapse and the
  // expand bit, so it serves as the mask for the action.
  if ((how & TVE_COLLAPSERESET) && (how & TVE_TOGGLE) == TVE_COLLAPSE) {
    // The children go and the item will be told of again when it opens.
    const bool was = expanded(n);
    // Clearing the "expanded once" bit makes the next expansion by a program notify the parent
    // again, so it can refill the item.
    n->state &= ~(TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    // The caret leaves before its item is freed. If the parent refuses the move, remove() clears
    // the caret when it reaches that item.
    if (t->caret && t->caret != n && inside(t->caret, n)) select(h, t, n, TVC_UNKNOWN);
    // A copy, because remove() takes each child out of n->kids.
    std::vector<Node*> kids = n->kids;
    for (Node* k : kids)
      if (IsWindow(h) && node_of(t, k->handle)) remove(h, t, k);
    if (IsWindow(h)) sync_scroll(h, t);
    return was;
  }
  how &= TVE_TOGGLE;
  if (how == TVE_TOGGLE) how = expanded(n) ? TVE_COLLAPSE : TVE_EXPAND;
  const bool open = how == TVE_EXPAND;
  // An item already in the wanted state is left alone and nobody is notified.
  if (open == expanded(n)) return false;
  // An item that only claims to have children passes, which gives the parent the chance to insert
  // them during the notification below.
  if (open && !has_kids(n)) return false;
  const bool tell = byUser || (open && !(n->state & TVIS_EXPANDEDONCE));
  const UINT action = open ? TVE_EXPAND : TVE_COLLAPSE;
  if (tell && tree_notify(h, TVN_ITEMEXPANDINGW, action, nullptr, n)) return false;
  if (!IsWindow(h)) return false;
  if (open) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else n->state &= ~TVIS_EXPANDED;
  // A caret hidden by the collapse comes up to the item.
  if (!open && t->caret && t->caret != n && inside(t->caret, n)) select(h, t, n, TVC_UNKNOWN);
  sync_scroll(h, t);
  if (tell) tree_notify(h, TVN_ITEMEXPANDEDW, action, nullptr, n);
  return true;
}

// Opens n and everything under it as if a person had asked, so the parent is notified at each item
// that opens and may refuse.
void expand_all(HWND h, Tree* t, Node* n) {
  expand(h, t, n, TVE_EXPAND, true);
  if (!IsWindow(h)) return;
  // Copied after the expansion, so that children the parent inserted while n was opening are
  // included.
  std::vector<Node*> kids = n->kids;
  for (Node* k : kids)
    if (node_of(t, k->handle)) expand_all(h, t, k);
}

// Removes n and everything below it, each item told to the parent first.
void remove(HWND h, Tree* t, Node* n) {
  if (n != &t->root) tree_notify(h, TVN_DELETEITEMW, 0, n, nullptr);
  // A copy, since each call below erases its node from n->kids.
  std::vector<Node*> kids = n->kids;
  for (Node* k : kids) remove(h, t, k);
  n->kids.clear();
  if (t->caret == n) t->caret = nullptr;
  // The root is a member of the tree and is only emptied, never unlinked or freed.
  if (n == &t->root) return;
  auto& sib = n->parent->kids;
  sib.erase(std::find(sib.begin(), sib.end(), n));
  // This frees n, so nothing may read it afterwards.
  t->nodes.erase(n->handle);
}

// Deletes n with all below it and finds the caret a new place. The successor is chosen first,
// while n is still linked among its siblings; deleting the root leaves no caret.
void delete_item(HWND h, Tree* t, Node* n) {
  Node* caretAfter = t->caret;
  if (caretAfter && inside(caretAfter, n)) {
    // The caret goes to the next sibling, else the previous one, else the parent.
    caretAfter = nullptr;
    if (n != &t->root) {
      auto& sib = n->parent->kids;
      auto it = std::find(sib.begin(), sib.end(), n);
      if (it + 1 != sib.end()) caretAfter = *(it + 1);
      else if (it != sib.begin()) caretAfter = *(it - 1);
      else if (n->parent != &t->root) caretAfter = n->parent;
    }
  }
  remove(h, t, n);
  // The caret is set directly here, not through select(), so the parent hears of the deletions but
  // gets no selection notification.
  t->caret = nullptr;
  if (caretAfter) {
    t->caret = caretAfter;
    caretAfter->state |= TVIS_SELECTED;
  }
  sync_scroll(h, t);
}

// Folds only A to Z. Other letters keep their value, so sorting compares them by code unit and
// with case.
std::u16string lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

HTREEITEM insert(HWND h, Tree* t, const TVINSERTSTRUCTW* in) {
  if (!in) return nullptr;
  // A null parent means the top level, as TVI_ROOT does; an unknown handle makes the insertion
  // fail.
  Node* parent = in->hParent ? node_of(t, in->hParent) : &t->root;
  if (!parent) return nullptr;
  auto& sib = parent->kids;
  const TVITEMW& it = in->item;
  auto node = std::make_unique<Node>();
  // A pointer value of -1 is the mark for text supplied on demand, not a string, so it must not be
  // read; the text stays empty.
  if ((it.mask & TVIF_TEXT) && it.pszText && it.pszText != reinterpret_cast<LPWSTR>(-1)) node->text = it.pszText;
  if (it.mask & TVIF_PARAM) node->param = it.lParam;
  // The selected bit follows the caret and cannot be set by inserting.
  if (it.mask & TVIF_STATE) node->state = it.state & it.stateMask & ~TVIS_SELECTED;
  if (it.mask & TVIF_IMAGE) node->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) node->selectedImage = it.iSelectedImage;
  // Only whether there are children is kept, so any count above zero becomes 1 and the negative
  // callback value becomes 0.
  if (it.mask & TVIF_CHILDREN) node->children = it.cChildren > 0 ? 1 : 0;
  size_t at = sib.size();
  if (in->hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (in->hInsertAfter == TVI_SORT) {
    const std::u16string key = lower(node->text);
    // Walks past siblings that sort before or equal to the new text, so equal names keep their
    // order of insertion: "B" put among "a" and "c" gets index 1. The place is right only if the
    // siblings are already sorted.
    at = 0;
    while (at < sib.size() && lower(sib[at]->text) <= key) ++at;
  } else if (in->hInsertAfter && in->hInsertAfter != TVI_LAST) {
    Node* after = node_of(t, in->hInsertAfter);
    // The item to follow must be a child of the same parent; otherwise nothing is inserted and
    // null is returned.
    if (!after || after->parent != parent) return nullptr;
    at = static_cast<size_t>(std::find(sib.begin(), sib.end(), after) - sib.begin()) + 1;
  }
  node->handle = reinterpret_cast<HTREEITEM>(t->nextId++);
  node->parent = parent;
  Node* raw = node.get();
  // The map takes ownership while raw stays valid, because moving the unique_ptr does not move the
  // node.
  t->nodes.emplace(raw->handle, std::move(node));
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), raw);
  sync_scroll(h, t);
  return raw->handle;
}

BOOL get_item(Tree* t, TVITEMW* it) {
  Node* n = it ? node_of(t, it->hItem) : nullptr;
  if (!n || n == &t->root) return FALSE;
  if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
    // cchTextMax counts the closing zero, so a buffer of 5 receives at most 4 characters.
    size_t k = std::min<size_t>(n->text.size(), static_cast<size_t>(it->cchTextMax - 1));
    std::copy_n(n->text.begin(), k, it->pszText);
    it->pszText[k] = 0;
  }
  if (it->mask & TVIF_PARAM) it->lParam = n->param;
  // A zero mask is taken as a request for all state bits.
  if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : ~0u);
  if (it->mask & TVIF_IMAGE) it->iImage = n->image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selectedImage;
  if (it->mask & TVIF_CHILDREN) it->cChildren = has_kids(n) ? 1 : 0;
  return TRUE;
}

BOOL set_item(HWND h, Tree* t, const TVITEMW* it) {
  Node* n = it ? node_of(t, it->hItem) : nullptr;
  if (!n || n == &t->root) return FALSE;
  if ((it->mask & TVIF_TEXT) && it->pszText && it->pszText != reinterpret_cast<LPWSTR>(-1)) n->text = it->pszText;
  if (it->mask & TVIF_PARAM) n->param = it->lParam;
  if (it->mask & TVIF_STATE) {
    // Selection and expansion go through their own paths.
    const UINT mask = it->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    // Bits outside mask keep their old value, and those inside come from the caller.
    n->state = (n->state & ~mask) | (it->state & mask);
  }
  if (it->mask & TVIF_IMAGE) n->image = it->iImage;
  if (it->mask & TVIF_SELECTEDIMAGE) n->selectedImage = it->iSelectedImage;
  if (it->mask & TVIF_CHILDREN) n->children = it->cChildren > 0 ? 1 : 0;
  sync_scroll(h, t);
  return TRUE;
}

// Answers null past either end, and for the root, which has no siblings.
Node* sibling(Node* n, int step) {
  if (!n || !n->parent) return nullptr;
  auto& sib = n->parent->kids;
  auto i = std::find(sib.begin(), sib.end(), n) - sib.begin() + step;
  return i >= 0 && i < static_cast<std::ptrdiff_t>(sib.size()) ? sib[static_cast<size_t>(i)] : nullptr;
}

HTREEITEM next_item(HWND h, Tree* t, UINT how, HTREEITEM from) {
  auto handle = [](Node* n) { return n ? n->handle : nullptr; };
  auto r = rows(t);
  const int page = page_rows(h);
  // These questions concern the whole view and ignore from, so they are answered before it is
  // looked up and may come with a null handle.
  switch (how) {
    case TVGN_ROOT: return t->root.kids.empty() ? nullptr : t->root.kids.front()->handle;
    case TVGN_CARET: return handle(t->caret);
    case TVGN_DROPHILITE: return nullptr;
    case TVGN_FIRSTVISIBLE: return t->top < static_cast<int>(r.size()) ? r[static_cast<size_t>(t->top)]->handle : nullptr;
    case TVGN_LASTVISIBLE: {
      // With 10 rows, top 7 and a page of 6 the last is min(10, 13) - 1 = 9. An empty tree gives
      // -1 and so null.
      int last = std::min(static_cast<int>(r.size()), t->top + page) - 1;
      return last >= 0 ? r[static_cast<size_t>(last)]->handle : nullptr;
    }
  }
  // Asking for the child of a null handle gives the first top-level item.
  Node* n = (how == TVGN_CHILD && !from) ? &t->root : node_of(t, from);
  if (!n) return nullptr;
  switch (how) {
    case TVGN_NEXT: return handle(sibling(n, 1));
    case TVGN_PREVIOUS: return handle(sibling(n, -1));
    // The hidden root is not given out, so a top-level item has no parent.
    case TVGN_PARENT: return n->parent && n->parent != &t->root ? n->parent->handle : nullptr;
    case TVGN_CHILD: return n->kids.empty() ? nullptr : n->kids.front()->handle;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      auto it = std::find(r.begin(), r.end(), n);
      // An item under a closed parent has no place among the rows and so no visible neighbour.
      if (it == r.end()) return nullptr;
      if (how == TVGN_NEXTVISIBLE) return it + 1 == r.end() ? nullptr : (*(it + 1))->handle;
      return it == r.begin() ? nullptr : (*(it - 1))->handle;
    }
  }
  return nullptr;
}

// In client coordinates; the caller passes the row so the list need not be built again. Row 5 with
// top 3, height 16 and border 2 starts at 2 + 2 * 16 = 34, while a row above top gets a smaller or
// negative y. The 4 extra pixels leave 2 on each side of the text.
RECT label_rect(HWND h, Tree* t, const Node* n, int row) {
  const int ih = item_height(h);
  const int x = label_x(h, t, n);
  const int y = border(h) + (row - t->top) * ih;
  return RECT{x, y, x + draw::text_width(font_of_window(h), n->text) + 4, y + ih};
}

// Which row and part of it lie under (x, y); row -1 for none.
UINT hit(HWND h, Tree* t, int x, int y, Node** out) {
  *out = nullptr;
  RECT rc;
  GetClientRect(h, &rc);
  if (x < 0 || y < 0 || x >= rc.right || y >= rc.bottom) return TVHT_NOWHERE;
  auto r = rows(t);
  // With top 3, border 2 and height 16, y = 40 gives 3 + 38 / 16 = row 5.
  const int row = t->top + (y - border(h)) / item_height(h);
  // The border needs its own test, because division rounds a small negative offset to 0 and would
  // name the top row.
  if (y < border(h) || row >= static_cast<int>(r.size())) return TVHT_NOWHERE;
  Node* n = r[static_cast<size_t>(row)];
  *out = n;
  RECT label = label_rect(h, t, n, row);
  // The parts are tried from the label outwards, then leftwards through icon, state image and
  // button; what is left is indent.
  if (x >= label.left && x < label.right) return TVHT_ONITEMLABEL;
  if (x >= label.right) return TVHT_ONITEMRIGHT;
  const int iconLeft = label.left - icon_width(t);
  if (icon_width(t) && x >= iconLeft && x < label.left) return TVHT_ONITEMICON;
  if (state_width(t) && x >= iconLeft - state_width(t) && x < iconLeft) return TVHT_ONITEMSTATEICON;
  // The same sum as in paint(), so the button answers where it is drawn. Change both together.
  const int joint = label.left - 2 - state_width(t) - icon_width(t) - t->indent / 2;
  // The button takes 6 pixels on each side of the joint, a little more than the 9-pixel box that
  // is painted.
  if ((style_of(h) & TVS_HASBUTTONS) && has_kids(n) && x >= joint - 6 && x <= joint + 6 &&
      (n->parent != &t->root || (style_of(h) & TVS_LINESATROOT)))
    return TVHT_ONITEMBUTTON;
  return TVHT_ONITEMINDENT;
}

// Orders n's children (and theirs, `recurse`) by `less`, stably.
template <class Less>
void sort_kids(Node* n, bool recurse, Less less) {
  // Only the order of the pointers changes; handles, parents and ownership stay as they are.
  std::stable_sort(n->kids.begin(), n->kids.end(), less);
  if (recurse)
    for (Node* k : n->kids) sort_kids(k, true, less);
}

void dots_h(HDC dc, int x0, int x1, int y, COLORREF c) {
  // Starts where x + y is even, so that dots from separate rows and pieces fall on one grid: x0 =
  // 5 with y = 8 starts at 6. Here x1 is included, while dots_v() stops before y1.
  for (int x = x0 + ((x0 + y) & 1); x <= x1; x += 2) draw::fill(dc, RECT{x, y, x + 1, y + 1}, c);
}
void dots_v(HDC dc, int x, int y0, int y1, COLORREF c) {
  for (int y = y0 + ((x + y0) & 1); y < y1; y += 2) draw::fill(dc, RECT{x, y, x + 1, y + 1}, c);
}

void paint(HWND h, HDC dc) {
  Tree* t = state<Tree>(h);
  RECT rc;
  GetClientRect(h, &rc);
  const COLORREF window = draw::sys_color(COLOR_WINDOW);
  draw::fill(dc, rc, window);
  const DWORD s = style_of(h);
  const int b = border(h);
  const RECT inner{b, b, rc.right - b, rc.bottom - b};
  const draw::Font f = font_of_window(h);
  const int ih = item_height(h);
  const COLORREF line = draw::sys_color(COLOR_GRAYTEXT);
  auto r = rows(t);
  // One row more than a full page, for the row cut off at the bottom.
  const int last = std::min(static_cast<int>(r.size()), t->top + page_rows(h) + 1);
  const bool focused = GetFocus() == h;
  const bool rootJoint = (s & TVS_LINESATROOT) != 0;
  for (int row = t->top; row < last; ++row) {
    const Node* n = r[static_cast<size_t>(row)];
    RECT label = label_rect(h, t, n, row);
    const int y = label.top, mid = y + ih / 2;
    const int joint = label.left - 2 - state_width(t) - icon_width(t) - t->indent / 2;
    // Bits 12 to 15 of the state hold the state image's index, so 0x2000 selects image 2, and 0
    // means none.
    if (const UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12; image && t->stateList)
      ImageList_Draw(t->stateList, static_cast<int>(image), dc, label.left - icon_width(t) - state_width(t),
                     y + (ih - image_size(t->stateList).cy) / 2, ILD_TRANSPARENT);
    if (t->normal)
      ImageList_Draw(t->normal, n == t->caret ? n->selectedImage : n->image, dc, label.left - icon_width(t),
                     y + (ih - image_size(t->normal).cy) / 2, ILD_TRANSPARENT);
    const bool atRoot = n->parent == &t->root;
    if ((s & TVS_HASLINES) && (!atRoot || rootJoint)) {
      dots_h(dc, joint, label.left - 3, mid, line);
      // Nothing lies above the first top-level item, so its line starts at the middle of the row;
      // the last sibling's line ends there.
      const bool firstAtRoot = atRoot && n == t->root.kids.front();
      dots_v(dc, joint, firstAtRoot ? mid : y, sibling(const_cast<Node*>(n), 1) ? y + ih : mid + 1, line);
      // Lines of the ancestors that have siblings still to come.
      int x = joint;
      for (const Node* a = n->parent; a && a != &t->root; a = a->parent) {
        // One indent to the left for each ancestor brings x to that ancestor's own joint.
        x -= t->indent;
        if ((a->parent != &t->root || rootJoint) && sibling(const_cast<Node*>(a), 1)) dots_v(dc, x, y, y + ih, line);
      }
    }
    if ((s & TVS_HASBUTTONS) && has_kids(n) && (!atRoot || rootJoint)) {
      RECT box{joint - 4, mid - 4, joint + 5, mid + 5};
      // Drawn after the lines and filled first, so the dots do not show through the button.
      draw::fill(dc, box, window);
      draw::frame(dc, box, line);
      const COLORREF ink = draw::sys_color(COLOR_WINDOWTEXT);
      draw::fill(dc, RECT{joint - 2, mid, joint + 3, mid + 1}, ink);
      // The upright stroke turns the minus of an open item into a plus.
      if (!expanded(n)) draw::fill(dc, RECT{joint, mid - 2, joint + 1, mid + 3}, ink);
    }
    const bool selected = n == t->caret;
    COLORREF ink = draw::sys_color(COLOR_WINDOWTEXT);
    // Without the focus the caret's row is marked only with TVS_SHOWSELALWAYS, and then in the
    // button colour.
    if (selected && (focused || (s & TVS_SHOWSELALWAYS))) {
      draw::fill(dc, label, draw::sys_color(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      if (focused) ink = draw::sys_color(COLOR_HIGHLIGHTTEXT);
    }
    draw::text(dc, label.left + 2, y + (ih - draw::line_height(f)) / 2, n->text, f, ink, inner);
    if (selected && focused) draw::focus_rect(dc, label);
  }
  // Drawn last, because the cut-off row and wide labels may have painted over the border.
  if (b) draw::edge(dc, rc, true, true);
}

// Takes any row number; sync_scroll() brings it into range.
void scroll_to(HWND h, Tree* t, int top) {
  t->top = top;
  sync_scroll(h, t);
}

void key(HWND h, Tree* t, UINT vk) {
  auto r = rows(t);
  if (r.empty()) return;
  const int n = static_cast<int>(r.size());
  const int page = page_rows(h);
  int at = t->caret ? row_of(t, t->caret) : -1;
  // Clamping lets the cases below step past either end: Up on row 0 selects row 0 again, which
  // select() treats as no change.
  auto go = [&](int row) { select(h, t, r[static_cast<size_t>(std::clamp(row, 0, n - 1))], TVC_BYKEYBOARD); };
  // With no caret among the rows, a movement key starts at the first row and other keys do
  // nothing.
  if (at < 0) {
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT) go(0);
    return;
  }
  Node* c = t->caret;
  switch (vk) {
    case VK_UP: go(at - 1); break;
    case VK_DOWN: go(at + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(n - 1); break;
    // A page step keeps one row in common with the last view: a page of 6 moves 5 rows, and a page
    // of 1 still moves one.
    case VK_PRIOR: go(at - std::max(1, page - 1)); break;
    case VK_NEXT: go(at + std::max(1, page - 1)); break;
    case VK_RIGHT:
      // The first press opens the item, the next goes to its first child. Left works the other way
      // round: it closes an open item, then goes to the parent.
      if (has_kids(c) && !expanded(c)) expand(h, t, c, TVE_EXPAND, true);
      else if (expanded(c) && !c->kids.empty()) select(h, t, c->kids.front(), TVC_BYKEYBOARD);
      break;
    case VK_LEFT:
      if (expanded(c)) expand(h, t, c, TVE_COLLAPSE, true);
      else if (c->parent != &t->root) select(h, t, c->parent, TVC_BYKEYBOARD);
      break;
    case VK_BACK:
      if (c->parent != &t->root) select(h, t, c->parent, TVC_BYKEYBOARD);
      break;
    case VK_ADD: expand(h, t, c, TVE_EXPAND, true); break;
    case VK_SUBTRACT: expand(h, t, c, TVE_COLLAPSE, true); break;
    case VK_MULTIPLY: expand_all(h, t, c); break;
  }
}

// A typed letter goes to the next shown item that starts with it.
void char_key(HWND h, Tree* t, WCHAR ch) {
  // Enter, Tab, Backspace and Escape also arrive as characters below the space and are not
  // searched for.
  if (ch < 0x20) return;
  auto r = rows(t);
  const std::u16string want(1, ch);
  const int at = t->caret ? row_of(t, t->caret) : -1;
  LRESULT i = find_text(
      r.size(), [&](size_t k) -> const std::u16string& { return r[k]->text; }, static_cast<WPARAM>(at), want.c_str(),
      false);
  if (i >= 0) select(h, t, r[static_cast<size_t>(i)], TVC_BYKEYBOARD);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Tree* t = state<Tree>(h);
  if (!t) return 0;
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TVM_INSERTITEMW: return reinterpret_cast<LRESULT>(insert(h, t, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_DELETEITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      // A null handle stands for the root here, so it deletes every item.
      Node* n = item ? node_of(t, item) : &t->root;
      if (!n) return FALSE;
      delete_item(h, t, n);
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* n = node_of(t, reinterpret_cast<HTREEITEM>(lParam));
      if (!n || n == &t->root) return FALSE;
      // The last argument marks a program's request, so the parent is notified only at an item's
      // first expansion or one after a reset. The answer is TRUE whether or not the item changed.
      expand(h, t, n, static_cast<UINT>(wParam), false);
      return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(t->nodes.size());
    case TVM_GETINDENT: return t->indent;
    case TVM_SETINDENT:
      t->indent = std::max(5, static_cast<int>(wParam));
      mark_dirty(h);
      return 0;
    case TVM_GETITEMHEIGHT: return item_height(h);
    case TVM_GETVISIBLECOUNT: return page_rows(h);
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(next_item(h, t, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      Node* n = item ? node_of(t, item) : nullptr;
      // A null handle is allowed and clears the caret, but an unknown handle or the root is
      // refused.
      if (item && (!n || n == &t->root)) return FALSE;
      if (wParam == TVGN_CARET) {
        // A program's choice is shown: its parents open.
        for (Node* p = n ? n->parent : nullptr; p && p != &t->root; p = p->parent) expand(h, t, p, TVE_EXPAND, false);
        return select(h, t, n, TVC_UNKNOWN);
      }
      if (wParam == TVGN_FIRSTVISIBLE && n) {
        int row = row_of(t, n);
        // An item under a closed parent cannot be the top row; this path does not open its
        // parents.
        if (row < 0) return FALSE;
        scroll_to(h, t, row);
        return TRUE;
      }
      return wParam == TVGN_DROPHILITE;
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = node_of(t, reinterpret_cast<HTREEITEM>(lParam));
      if (!n || n == &t->root) return FALSE;
      // The parents are opened first, as the item has no row to scroll to until they are.
      for (Node* p = n->parent; p && p != &t->root; p = p->parent) expand(h, t, p, TVE_EXPAND, false);
      ensure_row(h, t, row_of(t, n));
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      // lParam holds the item on the way in and the rectangle on the way out.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM item;
      // Read before the rectangle is written over it. Copying the bytes avoids reading a RECT as a
      // handle, which may need stricter alignment.
      std::memcpy(&item, r, sizeof item);
      Node* n = node_of(t, item);
      const int row = n && n != &t->root ? row_of(t, n) : -1;
      if (row < 0) return FALSE;
      RECT label = label_rect(h, t, n, row);
      // A zero wParam asks for the whole width of the row, otherwise for the label alone.
      if (!wParam) {
        RECT rc;
        GetClientRect(h, &rc);
        label.left = 0;
        label.right = rc.right;
      }
      *r = label;
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      Node* n;
      info->flags = hit(h, t, info->pt.x, info->pt.y, &n);
      info->hItem = n ? n->handle : nullptr;
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMW: return get_item(t, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_GETITEMSTATE: {
      Node* n = node_of(t, reinterpret_cast<HTREEITEM>(wParam));
      return n && n != &t->root ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_SETIMAGELIST:
    case TVM_GETIMAGELIST: {
      // Other kinds of list have no slot and answer 0. Setting a list returns the one it replaces,
      // and nothing here destroys that one.
      HIMAGELIST* slot = wParam == static_cast<WPARAM>(TVSIL_NORMAL)  ? &t->normal
                         : wParam == static_cast<WPARAM>(TVSIL_STATE) ? &t->stateList
                                                                      : nullptr;
      if (!slot) return 0;
      HIMAGELIST old = *slot;
      if (msg == TVM_SETIMAGELIST) {
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        // Icons can change the row height, and with it the page and the need for a scroll bar.
        sync_scroll(h, t);
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      Node* n;
      if (msg == TVM_SORTCHILDREN) {
        n = lParam ? node_of(t, reinterpret_cast<HTREEITEM>(lParam)) : &t->root;
        if (!n) return FALSE;
        sort_kids(n, wParam != 0, [](const Node* a, const Node* b) { return lower(a->text) < lower(b->text); });
      } else {
        auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!cb || !cb->lpfnCompare) return FALSE;
        n = cb->hParent && cb->hParent != TVI_ROOT ? node_of(t, cb->hParent) : &t->root;
        if (!n) return FALSE;
        // The program compares the items' lParams, not their text; a negative result puts a first.
        sort_kids(n, wParam != 0, [cb](const Node* a, const Node* b) { return cb->lpfnCompare(a->param, b->param, cb->lParam) < 0; });
      }
      sync_scroll(h, t);
      return TRUE;
    }
    case TVM_SETITEMW: return set_item(h, t, reinterpret_cast<const TVITEMW*>(lParam));
    case WM_KEYDOWN: key(h, t, static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: char_key(h, t, static_cast<WCHAR>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
      else SetFocus(h);
      // The second press of a double click clears the flag, so its release sends no NM_CLICK: a
      // double click gives one NM_CLICK and one NM_DBLCLK.
      t->down = msg == WM_LBUTTONDOWN;
      if (msg == WM_LBUTTONDBLCLK) {
        NMHDR hdr{};
        hdr.code = NM_DBLCLK;
        notify(h, hdr);
        // The parent may close the window in answer to a double click, and the tree would be gone.
        if (!IsWindow(h)) return 0;
      }
      Node* n;
      const UINT part = hit(h, t, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &n);
      if (!n) return 0;
      if (part == TVHT_ONITEMBUTTON) {
        // The button opens or closes the item without selecting it, though a collapse can still
        // pull up a caret it would hide.
        expand(h, t, n, TVE_TOGGLE, true);
      } else if (part == TVHT_ONITEMLABEL) {
        if (select(h, t, n, TVC_BYMOUSE) && msg == WM_LBUTTONDBLCLK && node_of(t, n->handle))
          expand(h, t, n, TVE_TOGGLE, true);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      // A release whose press began elsewhere is not a click on this tree.
      if (t->down) {
        t->down = false;
        NMHDR hdr{};
        hdr.code = NM_CLICK;
        notify(h, hdr);
      }
      return 0;
    case WM_VSCROLL: {
      const int page = page_rows(h);
      const int n = static_cast<int>(rows(t).size());
      const int top = scroll_request(h, SB_VERT, wParam, t->top, 1, page, n);
      scroll_to(h, t, top);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      // Three rows a notch, and turning away from the user scrolls up: a turn of 240 is 2 notches
      // and takes 6 from top.
      scroll_to(h, t, t->top - 3 * notches);
      return 0;
    }
    case WM_SIZE: sync_scroll(h, t); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: mark_dirty(h); return 0;
    case WM_PAINT: return paint_message(h, paint);
    // The window can still send notifications at this point, so the items are removed now and not
    // when the tree itself is freed.
    case WM_DESTROY:
      // The parent frees what its items' lParams hold.
      remove(h, t, &t->root);
      t->nodes.clear();
      break;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

// Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and the double-click handling above
// would never run.
void register_treeview() { register_class(WC_TREEVIEWW, proc, CS_DBLCLKS); }

}  // namespace pel::user::controls
