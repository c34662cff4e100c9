// The skinned report list: headings, rows from pairs, separator skipping for
// every key from every row (one table), check toggling by click and Space,
// the rules of separator rows, row records freed, and the list wrapped in
// skinned bars inside its grey frame.
#include <gtest/gtest.h>

#include "classlib/dialog.h"
#include "data/skintest.h"
#include "skin_harness.h"
#include "uxframewnd.h"
#include "uxlistctrl.h"
#include "uxskinscrollwnd.h"

namespace {

using skintest::Key;
using skintest::Mouse;
using skintest::PixelAt;
using skintest::Pump;

// Drives a skinned list in a real dialog with keys and mouse messages, and checks the outcome both
// by asking the control for its state and by reading pixels from its window. The fixture creates
// and shows a new dialog for every test, and the data exchange binds the two list members to the
// template's controls. Every test sets headings before it adds rows. Painting is driven by
// messages, so the tests pump before they read pixels that a fill or a wrap has changed.
class ListsDialog : public CDialog {
 public:
  ListsDialog() : CDialog(IDD_LISTS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_LIST, list);
    DDX_Control(dx, IDC_LIST_PLAIN, plain);
  }
  UXStyle::CUXListCtrl list, plain;
};

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(IDD_LISTS));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override { dlg.DestroyWindow(); }
  void Fill(std::initializer_list<const char16_t*> rows) {
    // A row is two pairs, one for each column: the cell's text, then its image index as a string.
    for (const char16_t* r : rows) dlg.list.AddItem({r, u"-1", u"x", u"-1"});
  }
  void Select(int row) {
    // Selection and focus go to the wanted row and are then taken from all others, so exactly one
    // row carries both when a key arrives.
    dlg.list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    for (int i = 0; i < dlg.list.GetItemCount(); ++i)
      if (i != row) dlg.list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  POINT RowPoint(int row, int dx = 30) {
    RECT r;
    dlg.list.GetItemRect(row, &r, LVIR_BOUNDS);
    return POINT{r.left + dx, (r.top + r.bottom) / 2};
  }
  skintest::SkinResources resources;
  ListsDialog dlg;
};

TEST_F(ListsTest, HeadingsAndRows) {
  EXPECT_EQ(dlg.list.SetHeadings(u"Name,120;Port,80"), 1);
  EXPECT_EQ(dlg.list.GetColumnCount(), 2);
  EXPECT_EQ(dlg.list.GetColumnWidth(0), 120);
  EXPECT_EQ(dlg.list.GetColumnWidth(1), 80);
  LVCOLUMNW col{};
  col.mask = LVCF_FMT;
  ASSERT_TRUE(dlg.list.GetColumn(1, &col));
  EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  EXPECT_EQ(dlg.plain.SetHeadings(u"Name 120"), 1) << "no comma: nothing, and success";
  EXPECT_EQ(dlg.plain.GetColumnCount(), 0);
  LVCOLUMNW none{};
  none.mask = LVCF_WIDTH;
  EXPECT_FALSE(dlg.plain.GetColumn(0, &none));

  const int row = dlg.list.AddItem({u"A", u"0", u"B", u"-1"});
  EXPECT_EQ(row, 0);
  LVITEMW it{};
  it.mask = LVIF_IMAGE;
  it.iItem = row;
  dlg.list.GetItem(&it);
  EXPECT_EQ(it.iImage, 0);
  EXPECT_TRUE(dlg.list.GetItemText(row, 0).str() == u"A");
  EXPECT_TRUE(dlg.list.GetItemText(row, 1).str() == u"B");
  const CString* strings = dlg.list.GetRowStrings(row);
  ASSERT_NE(strings, nullptr);
  EXPECT_TRUE(strings[0].str() == u"A");
  // The kept strings do not match the cells one for one: cell 1 reads "B", while the second kept
  // string is "-1".
  EXPECT_TRUE(strings[1].str() == u"-1");
}

// Each of a key's seven numbers is the row where the selection must end when it starts from that
// index. Up from C (row 4) meets the separator at 3 and goes on to 2. Up from A (row 1) meets the
// separator at 0 with nothing beyond it, so the selection stays at 1. Home aims at 0 and settles
// on 1; End aims at 6 and settles on 5.
TEST_F(ListsTest, SeparatorsAreSkippedForEveryKeyFromEveryRow) {
  dlg.list.SetHeadings(u"Name,120;Port,60");
  Fill({u"---", u"A", u"B", u"===", u"C", u"D", u"---"});
  ASSERT_GE(dlg.list.GetCountPerPage(), 7) << "the table assumes one page holds every row";
  struct Row {
    UINT key;
    const char* name;
    int to[7];  // the row selected afterwards, from rows 0 to 6
  } rows[] = {
      {VK_UP, "Up", {1, 1, 1, 2, 2, 4, 5}},
      {VK_DOWN, "Down", {1, 2, 4, 4, 5, 5, 5}},
      {VK_HOME, "Home", {1, 1, 1, 1, 1, 1, 1}},
      {VK_END, "End", {5, 5, 5, 5, 5, 5, 5}},
      {VK_PRIOR, "PageUp", {1, 1, 1, 1, 1, 1, 1}},
      {VK_NEXT, "PageDown", {5, 5, 5, 5, 5, 5, 5}},
  };
  // Key takes no window, so the list must hold the focus to receive it.
  dlg.list.SetFocus();
  for (const Row& r : rows)
    for (int from = 0; from < 7; ++from) {
      Select(from);
      Pump();
      Key(r.key);
      EXPECT_EQ(dlg.list.GetNextItem(-1, LVNI_SELECTED), r.to[from]) << r.name << " from " << from;
      EXPECT_EQ(dlg.list.GetNextItem(-1, LVNI_FOCUSED), r.to[from]) << r.name << " from " << from;
    }
}

TEST_F(ListsTest, ClicksAndSpaceToggleChecks) {
  dlg.list.SetHeadings(u"Name,120;Port,60");
  dlg.list.InitCheckBoxImages();
  Fill({u"checked", u"third", u"unchecked"});
  dlg.list.SetCheck(0, TRUE);
  // SetCheck takes a yes or no and so covers two looks; the third state image has to be set
  // through the state bits.
  dlg.list.SetItemState(1, INDEXTOSTATEIMAGEMASK(3), LVIS_STATEIMAGEMASK);
  dlg.list.SetCheck(2, FALSE);
  Pump();
  const POINT box0 = RowPoint(0, 10);
  EXPECT_EQ(PixelAt(dlg.list, box0), 0x00838Du) << "the checked image";
  EXPECT_EQ(PixelAt(dlg.list, RowPoint(2, 10)), 0xFEFEFEu) << "the unchecked image";
  EXPECT_EQ(PixelAt(dlg.list, RowPoint(1, 10)), 0x00838Du) << "the third look's square";
  Mouse(dlg.list, WM_LBUTTONDOWN, RowPoint(0));
  EXPECT_EQ(dlg.list.GetPressedRow(), 0);
  EXPECT_EQ(PixelAt(dlg.list, box0), 0x005E5Eu) << "pressed while checked";
  Mouse(dlg.list, WM_LBUTTONUP, RowPoint(0));
  EXPECT_EQ(dlg.list.GetPressedRow(), -1);
  EXPECT_EQ(dlg.list.GetCheck(0), 0) << "a checked row unchecks";
  for (int row : {1, 2}) {
    Mouse(dlg.list, WM_LBUTTONDOWN, RowPoint(row));
    Mouse(dlg.list, WM_LBUTTONUP, RowPoint(row));
  }
  EXPECT_EQ(dlg.list.GetCheck(1), 1) << "the third look becomes checked";
  EXPECT_EQ(dlg.list.GetCheck(2), 1);
  Select(2);
  dlg.list.SetFocus();
  Key(VK_SPACE);
  EXPECT_EQ(dlg.list.GetCheck(2), 0) << "Space toggles the selected row";
  Key(VK_SPACE);
  EXPECT_EQ(dlg.list.GetCheck(2), 1);
}

TEST_F(ListsTest, SeparatorRowsAreRulesAcrossTheWholeWidth) {
  dlg.list.SetHeadings(u"Name,80;Port,40");
  Fill({u"A", u"---", u"===", u"B"});
  Pump();
  RECT c, single, twin;
  dlg.list.GetClientRect(&c);
  dlg.list.GetItemRect(1, &single, LVIR_BOUNDS);
  dlg.list.GetItemRect(2, &twin, LVIR_BOUNDS);
  // Integer division picks the middle line: a row from 20 to 37 gives 28. The single rule is then
  // grey at 28 and black at 29, with white at 27.
  const int m1 = single.top + (single.bottom - single.top) / 2, m2 = twin.top + (twin.bottom - twin.top) / 2;
  const int far = c.right - 3;  // past both columns
  EXPECT_EQ(PixelAt(dlg.list, POINT{far, m1}), 0xC0C0C0u);
  EXPECT_EQ(PixelAt(dlg.list, POINT{far, m1 + 1}), 0x000000u);
  EXPECT_EQ(PixelAt(dlg.list, POINT{far, m1 - 1}), 0xFFFFFFu);
  // The double rule has two such pairs around a white middle: for a middle of 28, grey at 26 and
  // 29, black at 27 and 30.
  const int offsets[] = {-2, -1, 1, 2};
  const uint32_t colours[] = {0xC0C0C0, 0x000000, 0xC0C0C0, 0x000000};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(dlg.list, POINT{far, m2 + offsets[i]}), colours[i]) << offsets[i];
  EXPECT_EQ(PixelAt(dlg.list, POINT{far, m2}), 0xFFFFFFu);
}

TEST_F(ListsTest, RowRecordsAreFreedWithTheirRows) {
  dlg.list.SetHeadings(u"Name,120;Port,60");
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < 10; ++i) dlg.list.AddItem({u"row", u"-1", u"x", u"2"});
    dlg.list.DeleteItem(3);
    // Ten rows added less one deleted leaves nine: a single deletion must free its own record,
    // before the list is emptied.
    EXPECT_EQ(dlg.list.HeldRows(), 9u);
    dlg.list.DeleteAllItems();
    ASSERT_EQ(dlg.list.HeldRows(), 0u);
  }
  // The rest go with the list; LeakSanitizer sees the program end.
  Fill({u"kept", u"until", u"destroyed"});
}

TEST_F(ListsTest, AWrappedListLosesItsOwnFrameToTheFrameWindow) {
  dlg.list.SetHeadings(u"Name,120;Port,60");
  for (int i = 0; i < 40; ++i) dlg.list.AddItem({u"row", u"-1", u"x", u"-1"});
  RECT before;
  // Taken before the wrap, because the frame must take over the list's place.
  dlg.list.GetWindowRect(&before);
  HBITMAP skin = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2089));
  UXStyle::CUXFrameWnd* frame = UXStyle::AttachSkinScroll(&dlg.list, skin);
  ASSERT_NE(frame, nullptr);
  Pump();
  EXPECT_EQ(dlg.list.HasBorder(), 0);
  EXPECT_EQ(frame->m_bFrame, 1);
  EXPECT_EQ(GetDlgCtrlID(frame->m_hWnd), IDC_LIST);
  RECT fr;
  frame->GetWindowRect(&fr);
  EXPECT_EQ(fr.left, before.left);
  EXPECT_EQ(fr.bottom, before.bottom);
  EXPECT_EQ(PixelAt(frame->m_hWnd, POINT{20, 0}), 0x8C8C8Cu) << "the frame window's grey frame";
  EXPECT_TRUE(frame->m_wndSkin.VertBar().IsWindowVisible());
  // The windows that paint from the bitmap must be gone before the bitmap is deleted.
  dlg.DestroyWindow();
  DeleteObject(skin);
}

}  // namespace
