// What a folder tree asks of the tree view: children filled on the first
// expansion, item data and images, the sorting callback, single expansion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../tests/data/testdlg.h"
#include "harness.h"
#include "platform/commctrl.h"
#include "platform/treeview.h"

namespace {

// Drives a tree view inside a dialog whose procedure, lazy_dialog, fills items as they open and
// writes down the notices it hears. The notes go to a Heard on the test's stack that g_heard
// points at; while g_heard is null the procedure ignores notifications, and the tree behaves as a
// plain one. Items are told apart by their lParam, which add() stores and param_of() and kids()
// read back. A filled child's number is its parent's times ten plus 1 or 2, so a list such as 11,
// 12 shows both the parent and the order.
struct Heard {
  std::string trace;
};
// Points into a test's stack, so a test that sets it puts it back to null before it ends.
Heard* g_heard = nullptr;

// A nonzero children value sets TVIF_CHILDREN, which gives the item a button before it has any
// child; with zero the flag stays out of the mask. TVI_LAST keeps items in the order of the calls,
// which the lists compared with kids() depend on.
HTREEITEM add(HWND tree, HTREEITEM parent, const char16_t* text, LPARAM param, int children = 0) {
  TVINSERTSTRUCTW in{};
  in.hParent = parent;
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | (children ? TVIF_CHILDREN : 0);
  in.item.pszText = const_cast<LPWSTR>(text);
  in.item.lParam = param;
  in.item.iImage = 0;
  in.item.iSelectedImage = 1;
  in.item.cChildren = children;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
}

// Fills an item's two children the first time it opens, as a folder tree does.
INT_PTR lazy_dialog(HWND, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_NOTIFY || !g_heard) return FALSE;
  // Other controls' notices carry other structures, so only hdr is read until the code proves to
  // be one of the three tree notices.
  auto* n = reinterpret_cast<const NMTREEVIEWW*>(lParam);
  const char* name = n->hdr.code == TVN_ITEMEXPANDINGW ? "expanding"
                     : n->hdr.code == TVN_ITEMEXPANDEDW ? "expanded"
                     : n->hdr.code == TVN_SELCHANGEDW   ? "selchanged"
                                                        : nullptr;
  if (!name) return FALSE;
  // " once" shows whether the item had already been opened when the notice was sent: on a first
  // opening it is missing from "expanding" and present on "expanded".
  g_heard->trace += std::string(name) + " " + std::to_string(n->itemNew.lParam) + " action " +
                    std::to_string(n->action) + ((n->itemNew.state & TVIS_EXPANDEDONCE) ? " once" : "") + "\n";
  // Children go in before the item opens. The same notice also comes for closing and for later
  // openings; the EXPANDEDONCE test keeps those from adding a second pair.
  if (n->hdr.code == TVN_ITEMEXPANDINGW && !(n->itemNew.state & TVIS_EXPANDEDONCE)) {
    add(n->hdr.hwndFrom, n->itemNew.hItem, u"child", n->itemNew.lParam * 10 + 1);
    add(n->hdr.hwndFrom, n->itemNew.hItem, u"child", n->itemNew.lParam * 10 + 2);
  }
  // TRUE only says the message was handled. The tree's answer would be DWLP_MSGRESULT, which is
  // never set here, so no expansion is refused.
  return TRUE;
}

// Gives 0 when the tree does not fill the structure, which is also a valid lParam.
LPARAM param_of(HWND tree, HTREEITEM item) {
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  return it.lParam;
}
// Walks the first child and then its siblings, one level deep. A null parent lists the roots.
std::vector<LPARAM> kids(HWND tree, HTREEITEM parent) {
  std::vector<LPARAM> out;
  for (auto k = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
       k; k = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(k))))
    out.push_back(param_of(tree, k));
  return out;
}

TEST(TreeViewMore, ChildrenAreFilledOnTheFirstExpansionOnly) {
  Heard heard;
  g_heard = &heard;
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, lazy_dialog));
  HWND tree = t.Item(IDC_TREE);
  HTREEITEM a = add(tree, TVI_ROOT, u"A", 1, 1);
  HTREEITEM b = add(tree, TVI_ROOT, u"B", 2, 1);
  TVITEMW it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = a;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.cChildren, 1) << "a button before any child exists";
  // Opened, closed and opened again by the program, then by a person.
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  // After the first opening, TVM_EXPAND from the program is silent: the expected trace has a
  // single pair for item 1 although it is opened twice and closed once here.
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b));
  SetFocus(tree);
  // Opening by key is heard every time: action 2 is TVE_EXPAND and action 1 is TVE_COLLAPSE, and
  // from the second notice on "once" is set.
  t.Key(VK_RIGHT);
  t.Key(VK_LEFT);
  t.Key(VK_RIGHT);
  EXPECT_EQ(heard.trace,
            "expanding 1 action 2\nexpanded 1 action 2 once\n"
            "selchanged 2 action 0\n"
            "expanding 2 action 2\nexpanded 2 action 2 once\n"
            "expanding 2 action 1 once\nexpanded 2 action 1 once\n"
            "expanding 2 action 2 once\nexpanded 2 action 2 once\n");
  // Exactly two children each, though both items were opened twice.
  EXPECT_EQ(kids(tree, a), (std::vector<LPARAM>{11, 12}));
  EXPECT_EQ(kids(tree, b), (std::vector<LPARAM>{21, 22}));
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED | TVIS_EXPANDEDONCE),
            TVIS_EXPANDED | TVIS_EXPANDEDONCE);
  // A reset collapse drops the children, and the next expansion asks again.
  heard.trace.clear();
  // The reset clears EXPANDEDONCE along with the children, and that flag is what makes lazy_dialog
  // fill the item again.
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(a));
  EXPECT_TRUE(kids(tree, a).empty());
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDEDONCE), 0);
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(heard.trace, "expanding 1 action 2\nexpanded 1 action 2 once\n");
  EXPECT_EQ(kids(tree, a), (std::vector<LPARAM>{11, 12}));
  g_heard = nullptr;
}

// A negative result puts a first. For 1 and 2, direction 1 gives -1, and direction -1 gives 1, so
// 2 comes first.
int CALLBACK_order(LPARAM a, LPARAM b, LPARAM direction) { return static_cast<int>((a - b) * direction); }

TEST(TreeViewMore, TheSortingCallbackOrdersByItemData) {
  // under3 is inserted as 32, 31. An ascending sort without recursion must leave it so, while the
  // last case, with recursion, must turn it round.
  struct Case {
    HTREEITEM parent;  // null: the root's children
    LPARAM direction;
    bool recurse;
    std::vector<LPARAM> roots, under3;
  } cases[] = {
      {TVI_ROOT, 1, false, {1, 2, 3}, {32, 31}},
      {TVI_ROOT, -1, true, {3, 2, 1}, {32, 31}},
      {nullptr, 1, true, {1, 2, 3}, {31, 32}},
  };
  for (const Case& c : cases) {
    peltest::Harness t;
    ASSERT_TRUE(t.Create(IDD_TREE, lazy_dialog));
    HWND tree = t.Item(IDC_TREE);
    // The labels run against the numbers: sorting by text would give 2, 1, 3, which matches none
    // of the expected root lists.
    HTREEITEM three = add(tree, TVI_ROOT, u"z", 3);
    add(tree, TVI_ROOT, u"y", 1);
    add(tree, TVI_ROOT, u"x", 2);
    add(tree, three, u"b", 32);
    add(tree, three, u"a", 31);
    TVSORTCB cb{c.parent, CALLBACK_order, c.direction};
    ASSERT_TRUE(SendMessageW(tree, TVM_SORTCHILDRENCB, c.recurse, reinterpret_cast<LPARAM>(&cb)));
    EXPECT_EQ(kids(tree, nullptr), c.roots);
    EXPECT_EQ(kids(tree, three), c.under3);
  }
}

// A 16 x 16 image list of two images moves the labels right and answers hits on the icon.
TEST(TreeViewMore, ImagesStandBeforeTheLabels) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, lazy_dialog));
  HWND tree = t.Item(IDC_TREE);
  HTREEITEM a = add(tree, TVI_ROOT, u"A", 1);
  RECT before;
  // TVM_GETITEMRECT takes the item's handle in the first bytes of the RECT it then fills, so the
  // handle is copied in before each call. TRUE asks for the label's box alone.
  std::memcpy(&before, &a, sizeof a);
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&before)));
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
  // A strip of 32 x 16 red pixels makes two 16 x 16 images. The mask colour, magenta, does not
  // occur in it, so no pixel becomes transparent.
  std::vector<uint32_t> bits(32 * 16, 0x00FF0000);
  HBITMAP strip = CreateBitmap(32, 16, 1, 32, bits.data());
  // The result is the index of the first image added, 0 in an empty list.
  ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list)), 0);
  RECT after;
  std::memcpy(&after, &a, sizeof a);
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&after)));
  // The label moves by the image's 16 pixels and 3 more.
  EXPECT_EQ(after.left - before.left, 19);
  TVHITTESTINFO hit{};
  // Eight pixels left of the label falls well inside the 16-pixel icon, at the middle of the row.
  hit.pt = POINT{after.left - 8, (after.top + after.bottom) / 2};
  EXPECT_EQ(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), reinterpret_cast<LRESULT>(a));
  EXPECT_EQ(hit.flags, TVHT_ONITEMICON);
  EXPECT_EQ(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), reinterpret_cast<LRESULT>(list));
  SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  // The tree lets go of the list and is destroyed first, so nothing can draw from the list once it
  // is freed. The list holds its own copy of the pixels, so the bitmap is deleted separately.
  DestroyWindow(tree);
  ImageList_Destroy(list);
  DeleteObject(strip);
}

TEST(TreeViewMore, SingleExpandOpensTheChoiceAndClosesTheOther) {
  Heard heard;
  g_heard = &heard;
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, lazy_dialog));
  // The single-expand style needs a tree of its own; as the dialog's child it still sends its
  // notices to lazy_dialog, which fills A and B as they open.
  HWND tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SINGLEEXPAND, 0, 0,
                              150, 150, t.dialog(), reinterpret_cast<HMENU>(intptr_t{77}), nullptr, nullptr);
  add(tree, TVI_ROOT, u"A", 1, 1);
  add(tree, TVI_ROOT, u"B", 2, 1);
  SetFocus(tree);
  t.Key(VK_DOWN);  // A opens
  t.Key(VK_END);   // B opens, A closes
  // Two roots with two children each: closing A hides its children but does not delete them.
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 6);
  HTREEITEM a = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM b = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED), 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(b), TVIS_EXPANDED), TVIS_EXPANDED);
  g_heard = nullptr;
}

// A skinned scroll bar, or our own bar's posted message read after the drag,
// tells the thumb's place with the message, not through a tracking bar.
TEST(TreeViewMore, ThumbMessagesTakeThePlaceTheyCarry) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, lazy_dialog));
  HWND tree = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 150, 60, t.dialog(),
                              reinterpret_cast<HMENU>(intptr_t{78}), nullptr, nullptr);
  // The lParam is the row number, and 30 rows are far more than a height of 60 can show, so there
  // is room to scroll.
  for (int i = 0; i < 30; ++i) add(tree, TVI_ROOT, u"row", i);
  // -1 stands for no item, since 0 is the first row's own number.
  auto first_visible = [&] {
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    return item ? param_of(tree, item) : -1;
  };
  for (UINT code : {SB_THUMBTRACK, SB_THUMBPOSITION}) {
    SCOPED_TRACE(code);
    // The place travels in the high word of wParam, and no thumb is being dragged. Going back to 0
    // afterwards gives the second code the same start and tests a place of zero as well.
    SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(code, 7), 0);
    EXPECT_EQ(first_visible(), 7);
    SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    EXPECT_EQ(first_visible(), 0);
  }
}

}  // namespace
