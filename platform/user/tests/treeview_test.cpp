// The tree view driven by keys and clicks: where the caret goes, what opens,
// what the parent hears, and the pictures of a large tree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../tests/data/testdlg.h"
#include "harness.h"
#include "platform/treeview.h"

namespace {

// What the dialog heard from its tree, and what it refuses.
struct Heard {
  // One line per notice: its name, its action number, the item's text, and " refused" when the
  // dialog said no.
  std::string trace;
  // Counted apart from the trace, so that emptying a tree does not flood it.
  int deleted = 0;
  // The two refusals are returned to the tree as a nonzero answer to the "changing" and
  // "expanding" notices.
  bool refuseSelection = false;
  bool refuseExpansion = false;
};
// While null, tree_dialog ignores notifications; tests that do not read the trace leave it so.
Heard* g_heard = nullptr;

// Gives "?" when the tree refuses the handle, such as a null caret, so a comparison fails with a
// readable value. Text is cut to 63 characters and the terminator.
std::u16string text_of(HWND tree, HTREEITEM item) {
  WCHAR buf[64] = {};
  TVITEMW it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = 64;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return u"?";
  return buf;
}

// A dialog procedure's return value only says whether it handled the message. The answer to a
// notice goes through DWLP_MSGRESULT, and that is what lets a test refuse a selection or an
// expansion.
INT_PTR tree_dialog(HWND h, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_NOTIFY || !g_heard) return FALSE;
  auto* n = reinterpret_cast<const NMTREEVIEWW*>(lParam);
  LONG_PTR answer = 0;
  switch (n->hdr.code) {
    // Returns before any text is looked up, as the item is on its way out.
    case TVN_DELETEITEMW: ++g_heard->deleted; return TRUE;
    case TVN_SELCHANGINGW: g_heard->trace += "selchanging"; answer = g_heard->refuseSelection; break;
    case TVN_SELCHANGEDW: g_heard->trace += "selchanged"; break;
    case TVN_ITEMEXPANDINGW: g_heard->trace += "expanding"; answer = g_heard->refuseExpansion; break;
    case TVN_ITEMEXPANDEDW: g_heard->trace += "expanded"; break;
    // Leaves before the item fields are read, since other notices need not carry an NMTREEVIEWW.
    default: return FALSE;
  }
  g_heard->trace += " " + std::to_string(n->action) + " ";
  // The label is asked of the tree by handle instead of being read from the notice.
  std::u16string t = text_of(n->hdr.hwndFrom, n->hdr.code == TVN_ITEMEXPANDINGW || n->hdr.code == TVN_ITEMEXPANDEDW ||
                                                      n->hdr.code == TVN_SELCHANGINGW || n->hdr.code == TVN_SELCHANGEDW
                                                  ? n->itemNew.hItem
                                                  : n->itemOld.hItem);
  // Copies each UTF-16 unit into a char, which suits the plain ASCII labels used here.
  g_heard->trace += std::string(t.begin(), t.end()) + (answer ? " refused" : "") + "\n";
  // Written for accepted notices too, so that a zero replaces the answer to an earlier refused
  // one.
  SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
  return TRUE;
}

// Returns null when the tree refuses the insertion, which RefusesWhatItDoesNotHold relies on.
HTREEITEM add(HWND tree, HTREEITEM parent, const std::u16string& text, HTREEITEM after = TVI_LAST) {
  TVINSERTSTRUCTW in{};
  in.hParent = parent;
  in.hInsertAfter = after;
  in.item.mask = TVIF_TEXT;
  in.item.pszText = const_cast<LPWSTR>(text.c_str());
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
}

// Roots A, B, C; each has children X1, X2; each child has X1a, X1b.
void small_tree(HWND tree) {
  // 3 roots, 6 children and 12 grandchildren make 21 items. All start closed, so 3 rows show at
  // first.
  for (char16_t r : {u'A', u'B', u'C'}) {
    HTREEITEM root = add(tree, TVI_ROOT, std::u16string(1, r));
    for (char16_t c : {u'1', u'2'}) {
      std::u16string child = std::u16string(1, r) + c;
      HTREEITEM k = add(tree, root, child);
      add(tree, k, child + u'a');
      add(tree, k, child + u'b');
    }
  }
}

// Counts the rows reachable through open parents, including those scrolled out of the window, so
// the result can exceed the number that fits.
int shown_rows(HWND tree) {
  int n = 0;
  for (auto i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); i;
       i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(i))))
    ++n;
  return n;
}

// Null when nothing is selected.
HTREEITEM caret(HWND tree) { return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)); }

// The tree's client point (x, y) in the dialog's window coordinates.
POINT in_dialog(HWND dialog, HWND tree, int x, int y) {
  // Both rectangles are in screen coordinates; subtracting them takes out where the dialog stands
  // on the screen.
  RECT d, r;
  GetWindowRect(dialog, &d);
  GetWindowRect(tree, &r);
  return POINT{r.left - d.left + x, r.top - d.top + y};
}

TEST(TreeView, KeysMoveTheCaretAndOpenItems) {
  // The typed text follows the keys. The row counts come from small_tree: 3 closed roots, 5 with
  // one root open, and 9 with a root and both its children open (3 + 2 + 4). In the backspace case
  // the star opens all of A, two downs reach A1a, and backspace returns to A1 with all 9 rows
  // still showing.
  struct Case {
    const char* name;
    std::vector<UINT> keys;
    std::u16string typed;
    const char16_t* caret;
    int rows;
  } cases[] = {
      {"down goes to the next root", {VK_DOWN}, u"", u"B", 3},
      {"right opens a closed item", {VK_RIGHT}, u"", u"A", 5},
      {"right on an open item goes to its first child", {VK_RIGHT, VK_RIGHT}, u"", u"A1", 5},
      {"left on a closed child goes to its parent", {VK_RIGHT, VK_RIGHT, VK_LEFT}, u"", u"A", 5},
      {"left on an open item closes it", {VK_RIGHT, VK_LEFT}, u"", u"A", 3},
      {"star opens everything below", {VK_MULTIPLY}, u"", u"A", 9},
      {"down walks into open children", {VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN}, u"", u"B", 5},
      {"end and up", {VK_END, VK_UP}, u"", u"B", 3},
      {"plus and minus", {VK_END, VK_ADD, VK_END, VK_SUBTRACT}, u"", u"C2", 5},
      {"closing a parent brings the caret up", {VK_MULTIPLY, VK_END, VK_UP, VK_HOME, VK_LEFT}, u"", u"A", 3},
      {"a typed letter finds the next item", {VK_RIGHT}, u"a", u"A1", 5},
      {"backspace goes to the parent", {VK_MULTIPLY, VK_DOWN, VK_DOWN, VK_BACK}, u"", u"A1", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, so no open item or caret carries over.
    peltest::Harness t;
    ASSERT_TRUE(t.Create(IDD_TREE, tree_dialog));
    HWND tree = t.Item(IDC_TREE);
    small_tree(tree);
    // Puts the caret on A, the starting point the cases count from.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    SetFocus(tree);
    for (UINT k : c.keys) t.Key(k);
    if (!c.typed.empty()) t.Type(c.typed);
    EXPECT_EQ(text_of(tree, caret(tree)), c.caret);
    EXPECT_EQ(shown_rows(tree), c.rows);
  }
}

TEST(TreeView, TheParentHearsAndMayRefuse) {
  struct Case {
    const char* name;
    bool refuseSelection, refuseExpansion;
    UINT key;
    // The number in the trace is the notice's action: for a selection 2 is TVC_BYKEYBOARD, for an
    // expansion 2 is TVE_EXPAND.
    std::string trace;
    const char16_t* caret;
  } cases[] = {
      {"a key's move", false, false, VK_DOWN, "selchanging 2 B\nselchanged 2 B\n", u"B"},
      {"a refused move", true, false, VK_DOWN, "selchanging 2 B refused\n", u"A"},
      {"a key's expansion", false, false, VK_RIGHT, "expanding 2 A\nexpanded 2 A\n", u"A"},
      {"a refused expansion", false, true, VK_RIGHT, "expanding 2 A refused\n", u"A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peltest::Harness t;
    Heard heard;
    g_heard = &heard;
    ASSERT_TRUE(t.Create(IDD_TREE, tree_dialog));
    HWND tree = t.Item(IDC_TREE);
    small_tree(tree);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    SetFocus(tree);
    // Selecting A above was itself heard, so the trace is emptied. The refusals are switched on
    // only now, or that first selection would have been refused too.
    heard.trace.clear();
    heard.refuseSelection = c.refuseSelection;
    heard.refuseExpansion = c.refuseExpansion;
    t.Key(c.key);
    EXPECT_EQ(heard.trace, c.trace);
    EXPECT_EQ(text_of(tree, caret(tree)), c.caret);
    // Only a right key that is not refused opens A and adds its two children; in the other cases
    // the three roots stay as they were.
    EXPECT_EQ(shown_rows(tree), c.key == VK_RIGHT && !c.refuseExpansion ? 5 : 3);
    // The harness was declared before heard and so outlives it; with the pointer null, notices
    // sent while the dialog is torn down do not touch a dead object.
    g_heard = nullptr;
  }
}

TEST(TreeView, ClicksOpenAndSelectAndTheWheelScrolls) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, tree_dialog));
  HWND tree = t.Item(IDC_TREE);
  small_tree(tree);
  // The root after the first one, which is B.
  HTREEITEM b = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  RECT r;
  // The handle goes in through the RECT's first bytes and the label's box comes back in the same
  // memory.
  std::memcpy(&r, &b, sizeof b);
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  const int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
  // The button sits half an indent left of the label.
  POINT button = in_dialog(t.dialog(), tree, r.left - 2 - indent / 2, (r.top + r.bottom) / 2);
  t.ClickAt(button.x, button.y);
  EXPECT_EQ(shown_rows(tree), 5) << "the button opens B";
  // Nothing has been selected in this test yet, so a null caret shows that the click on the button
  // left the selection alone.
  EXPECT_EQ(caret(tree), nullptr) << "the button does not select";
  POINT label = in_dialog(t.dialog(), tree, r.left + 4, (r.top + r.bottom) / 2);
  t.ClickAt(label.x, label.y);
  EXPECT_EQ(text_of(tree, caret(tree)), u"B");
  EXPECT_EQ(GetFocus(), tree);

  // The star key opens everything below the caret, so A and B each show 6 rows beneath them. With
  // the three roots that makes 15, and C stays closed.
  for (LRESULT item : {SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), reinterpret_cast<LRESULT>(b)}) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, item);
    SendMessageW(tree, WM_KEYDOWN, VK_MULTIPLY, 0);
  }
  // The number of whole rows that fit in the window, as opposed to shown_rows(), which counts past
  // its edges.
  const int page = static_cast<int>(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0));
  ASSERT_GT(shown_rows(tree), page) << "the case needs more rows than fit";
  EXPECT_TRUE(GetWindowLongPtrW(tree, GWL_STYLE) & WS_VSCROLL);
  // The delta is the high word of wParam, and a negative one turns the wheel towards the user.
  // From A at the top, the rows run A, A1, A1a, A1b, so three rows down is A1b.
  SendMessageW(tree, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA)) << 16, 0);
  auto first = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
  EXPECT_EQ(text_of(tree, first), u"A1b") << "one notch scrolls three rows";
  SendMessageW(tree, WM_VSCROLL, SB_BOTTOM, 0);
  auto last = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0));
  // C is the last row because it was never opened.
  EXPECT_EQ(text_of(tree, last), u"C") << "the bottom shows the last row, not past it";
}

TEST(TreeView, RefusesWhatItDoesNotHold) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, tree_dialog));
  HWND tree = t.Item(IDC_TREE);
  HTREEITEM a = add(tree, TVI_ROOT, u"Alpha");
  HTREEITEM b = add(tree, TVI_ROOT, u"Beta");
  HTREEITEM a1 = add(tree, a, u"Alpha one");
  // a1 is a child of Alpha, so it cannot mark a place among Beta's children.
  EXPECT_EQ(add(tree, b, u"x", a1), nullptr) << "inserted after an item of another parent";
  EXPECT_EQ(add(tree, reinterpret_cast<HTREEITEM>(uintptr_t{999}), u"x"), nullptr) << "under an unknown parent";
  // TVI_SORT places the item by its text, and Aardvark comes before Alpha, so it becomes the first
  // root although it is added last.
  EXPECT_NE(add(tree, TVI_ROOT, u"Aardvark", TVI_SORT), nullptr);
  EXPECT_EQ(text_of(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0))), u"Aardvark");
  WCHAR small[4];
  TVITEMW it{};
  it.mask = TVIF_TEXT | TVIF_CHILDREN;
  it.hItem = a;
  it.pszText = small;
  // The size counts the terminator, which leaves room for three characters of "Alpha".
  it.cchTextMax = 4;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(std::u16string(small), u"Alp") << "cut to the buffer";
  // No child count was given on insertion; the tree reports it from the child that was really
  // added.
  EXPECT_EQ(it.cChildren, 1);
  // TVI_ROOT is a place to insert under, not an item whose text can be read.
  it.hItem = TVI_ROOT;
  EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_FALSE(SendMessageW(tree, TVM_DELETEITEM, 0, 999));
  EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  EXPECT_FALSE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a1))) << "gone with its parent";
  // Four insertions succeeded; deleting Alpha took its child along, leaving Aardvark and Beta. The
  // refused insertions added nothing.
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 2);
}

// 8 roots of 4 children of 5 leaves: 200 items.
TEST(TreeView, ALargeTreeOpenedByKeysAndEmptiedThroughTheRoot) {
  peltest::Harness t;
  Heard heard;
  g_heard = &heard;
  ASSERT_TRUE(t.Create(IDD_TREE, tree_dialog));
  HWND tree = t.Item(IDC_TREE);
  // 8 groups, 8 * 4 = 32 sets and 32 * 5 = 160 leaves add up to the 200 checked below.
  for (int r = 1; r <= 8; ++r) {
    std::u16string rn = u"Group " + std::u16string(1, static_cast<char16_t>(u'0' + r));
    HTREEITEM root = add(tree, TVI_ROOT, rn);
    for (int c = 1; c <= 4; ++c) {
      std::u16string cn = u"Set " + std::u16string(1, static_cast<char16_t>(u'0' + r)) + u"." +
                          std::u16string(1, static_cast<char16_t>(u'0' + c));
      HTREEITEM k = add(tree, root, cn);
      for (int l = 1; l <= 5; ++l) add(tree, k, u"Item " + std::u16string(1, static_cast<char16_t>(u'a' + l - 1)));
    }
  }
  ASSERT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 200);
  SetFocus(tree);
  // With no caret yet, Home selects Group 1 and Down moves on to Group 2.
  t.Key(VK_HOME);
  t.Key(VK_DOWN);
  t.Key(VK_MULTIPLY);  // Group 2 and everything below it
  // Below Group 2 come Set 2.1 and its five leaves (6 rows), Set 2.2 (7) and its first leaf (8).
  for (int i = 0; i < 8; ++i) t.Key(VK_DOWN);
  EXPECT_EQ(text_of(tree, caret(tree)), u"Item a") << "Set 2.2's first leaf";
  // The 8 groups, Group 2's 4 sets and their 20 leaves.
  EXPECT_EQ(shown_rows(tree), 8 + 4 + 20);
  t.Key(VK_NEXT);
  t.Key(VK_NEXT);
  // The caret's row stays inside the window as it pages.
  HTREEITEM c = caret(tree);
  RECT r;
  // The box is in the tree's client coordinates, so it can be held against the client rectangle
  // directly and reused for the pixel count below.
  std::memcpy(&r, &c, sizeof c);
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  RECT client;
  GetClientRect(tree, &client);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, client.bottom);
  // Paging has scrolled the view: its first row is no longer the top of the tree.
  EXPECT_NE(text_of(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0))),
            u"Group 1");
  t.ExpectSnapshot("treeview_open.png");
  // Independent of the golden: the highlight fills the caret's label and
  // nothing else in the tree.
  PelFrame f = t.Snapshot();
  const uint32_t highlight = 0x0078D7;
  int inLabel = 0, outside = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      // The snapshot covers the dialog, so each client pixel of the tree is shifted to its place
      // there before the row-major lookup.
      POINT p = in_dialog(t.dialog(), tree, x, y);
      if (f.pixels[static_cast<size_t>(p.y * f.width + p.x)] != highlight) continue;
      (x >= r.left && x < r.right && y >= r.top && y < r.bottom ? inLabel : outside)++;
    }
  // The text's own pixels have another colour, so the test asks for more than half of the label
  // and not all of it.
  EXPECT_GT(inLabel, (r.right - r.left) * (r.bottom - r.top) / 2);
  EXPECT_EQ(outside, 0);

  // Deleting TVI_ROOT empties the whole tree, and the dialog must hear one delete notice for each
  // of the 200 items, those in closed groups included.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  t.Pump();
  EXPECT_EQ(heard.deleted, 200);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(caret(tree), nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(tree, GWL_STYLE) & WS_VSCROLL) << "nothing left to scroll";
  t.ExpectSnapshot("treeview_empty.png");
  // heard is destroyed before the harness, so the pointer is cleared first.
  g_heard = nullptr;
}

}  // namespace
