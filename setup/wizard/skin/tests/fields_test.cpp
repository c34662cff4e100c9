// Edit box and combo box: the border colours by state, the clear button,
// Alt+Down, the combo's drop-down size, and its dropped list in skinned bars.
#include <gtest/gtest.h>

#include "classlib/dialog.h"
#include "data/skintest.h"
#include "skin_harness.h"
#include "uxcombobox.h"
#include "uxeditbox.h"
#include "uxskinscrollwnd.h"

namespace {

using skintest::Key;
using skintest::Mouse;
using skintest::PixelAt;
using skintest::Pump;

// A dialog over template IDD_FIELDS whose controls the tests reach through its members.
// DDX_Control ties each member to its control window, so the members are usable only once Create
// has run the data exchange.
class FieldsDialog : public CDialog {
 public:
  FieldsDialog() : CDialog(IDD_FIELDS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_FIELD, field);
    DDX_Control(dx, IDC_FIELD2, other);
    DDX_Control(dx, IDC_FIELD_OFF, off);
    DDX_Control(dx, IDC_COMBO3, combo3);
    DDX_Control(dx, IDC_COMBO8, combo8);
  }
  // Counts EN_CHANGE from IDC_FIELD alone: the low word of wParam is the control's id, the high
  // word the notification. Each message still goes on to the base, so counting changes nothing in
  // how it is handled.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_FIELD && HIWORD(wParam) == EN_CHANGE) ++changes;
    return CDialog::OnWndMsg(message, wParam, lParam, result);
  }
  UXStyle::CUXEditBox field, other, off;
  UXStyle::CUXComboBox combo3, combo8;
  int changes = 0;
};

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(IDD_FIELDS));
    dlg.ShowWindow(SW_SHOW);
    // Items go in after Create because the combos have no window before it. Three items stay below
    // the five rows a dropped list shows at most, eight go past it.
    for (const char16_t* t : {u"One", u"Two", u"Three"}) dlg.combo3.AddString(t);
    for (const char16_t* t : {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"A rather longer choice"})
      dlg.combo8.AddString(t);
    Pump();
  }
  void TearDown() override { dlg.DestroyWindow(); }
  // The pixel just left of a field's client area, on the dialog.
  uint32_t Border(HWND field) {
    RECT r;
    GetWindowRect(field, &r);
    POINT p{r.left, (r.top + r.bottom) / 2};
    ScreenToClient(dlg.m_hWnd, &p);
    // r.left is the field's own first column, so one pixel further left is the dialog's. That is
    // why the colour is read from the dialog's window, at mid-height, away from the corners.
    p.x -= 1;
    return PixelAt(dlg.m_hWnd, p);
  }
  // Declared before the dialog, so the resources exist before it is constructed and outlive its
  // destruction.
  skintest::SkinResources resources;
  FieldsDialog dlg;
};

TEST_F(FieldsTest, BorderColourFollowsTheState) {
  // Focus goes to another field and the pointer to a far point, so the first sample sees the field
  // neither focused nor hovered.
  dlg.other.SetFocus();
  Mouse(dlg.m_hWnd, WM_MOUSEMOVE, POINT{500, 200});
  Pump();
  struct Row {
    const char* state;
    uint32_t pixel;
  };
  std::vector<Row> seen;
  seen.push_back({"normal", Border(dlg.field)});
  Mouse(dlg.field, WM_MOUSEMOVE, skintest::Centre(dlg.field));
  seen.push_back({"hovered", Border(dlg.field)});
  // The pointer still rests on the field here, so the third sample also shows that the focus
  // colour wins over the hover colour.
  dlg.field.SetFocus();
  Pump();
  seen.push_back({"focused", Border(dlg.field)});
  seen.push_back({"disabled", Border(dlg.off)});
  const Row expected[] = {{"normal", 0x8C8C8C}, {"hovered", 0x333333}, {"focused", 0x00838D}, {"disabled", 0xDDDDDD}};
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].pixel, expected[i].pixel) << expected[i].state;
  // The pixels read are 0xRRGGBB while a COLORREF keeps blue in the high byte: 0x00838D has red
  // 00, green 83, blue 8D, which makes 0x8D8300.
  EXPECT_EQ(dlg.field.GetBorderColor(), 0x8D8300u) << "the colour as a COLORREF";
}

TEST_F(FieldsTest, TheClearButtonShowsWithTextAndFocusAndEmptiesTheField) {
  dlg.field.EnableInnerButton();
  dlg.field.SetFocus();
  Pump();
  CWnd& clear = dlg.field.ClearButton();
  // Either no window yet or a hidden one passes while the field is empty. Once a character is
  // typed, the window must exist.
  EXPECT_FALSE(clear.m_hWnd && clear.IsWindowVisible()) << "hidden while empty";
  pel_input_text(u"a");
  Pump();
  ASSERT_NE(clear.m_hWnd, nullptr);
  EXPECT_TRUE(clear.IsWindowVisible()) << "shown from the first character";
  dlg.other.SetFocus();
  Pump();
  EXPECT_FALSE(clear.IsWindowVisible()) << "hidden while unfocused";
  dlg.field.SetFocus();
  Pump();
  EXPECT_TRUE(clear.IsWindowVisible());
  // Typing has already raised the count, so the click is measured against this value. Any rise
  // will do; the number of notifications is left open.
  const int before = dlg.changes;
  Mouse(clear, WM_LBUTTONDOWN, skintest::Centre(clear));
  Mouse(clear, WM_LBUTTONUP, skintest::Centre(clear));
  EXPECT_EQ(dlg.field.GetWindowText().GetLength(), 0);
  EXPECT_EQ(GetFocus(), dlg.field.m_hWnd) << "the field keeps the focus";
  EXPECT_GT(dlg.changes, before) << "the parent sees EN_CHANGE";
  EXPECT_FALSE(clear.IsWindowVisible());
}

TEST_F(FieldsTest, AltDownIsIgnoredInTheEditAndOpensTheCombo) {
  dlg.field.SetFocus();
  Pump();
  // Alt stays down until its release below, so both the hand-made messages and the later Down key
  // meet it pressed.
  pel_input_key(VK_MENU, true);
  Pump();
  MSG m{dlg.field.m_hWnd, WM_SYSKEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_TRUE(dlg.field.PreTranslateMessage(&m)) << "consumed";
  // Alt+Right must pass through, which shows that the edit box consumes Alt+Down and not every key
  // pressed with Alt.
  m.wParam = VK_RIGHT;
  EXPECT_FALSE(dlg.field.PreTranslateMessage(&m));
  dlg.combo3.SetFocus();
  Pump();
  Key(VK_DOWN);
  pel_input_key(VK_MENU, false);
  Pump();
  EXPECT_TRUE(dlg.combo3.GetDroppedState()) << "Alt+Down opens the list";
  Key(VK_ESCAPE);
  EXPECT_FALSE(dlg.combo3.GetDroppedState());
}

TEST_F(FieldsTest, DropDownSizeByItemCount) {
  const SIZE three = dlg.combo3.GetDropDownSize();
  const SIZE eight = dlg.combo8.GetDropDownSize();
  // Each row counts 20 pixels plus one, so three items give 63. Eight items stop at five rows: 5 *
  // 20 + 5 = 105.
  EXPECT_EQ(three.cy, 3 * (20 + 1));
  EXPECT_EQ(eight.cy, 5 * 20 + 5);
  EXPECT_EQ(three.cx, 200) << "at least the item width";
  EXPECT_GE(eight.cx, 200);
  SIZE text{};
  HDC dc = GetDC(dlg.combo8.m_hWnd);
  // The text must be measured in the combo's own font, as the expected width comes from it. The
  // old font goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, dlg.combo8.m_font.m_hObject);
  GetTextExtentPoint32W(dc, u"A rather longer choice", 22, &text);
  SIZE zero{};
  GetTextExtentPoint32W(dc, u"0", 1, &zero);
  SelectObject(dc, old);
  ReleaseDC(dlg.combo8.m_hWnd, dc);
  // The widest text, one "0" and 17 pixels, but never under 200: a text of 190 with a zero of 8
  // gives 215, while a text of 150 gives 175 and so 200.
  EXPECT_EQ(eight.cx, std::max<LONG>(200, text.cx + zero.cx + 17)) << "with room for a scroll bar";
}

TEST_F(FieldsTest, TheComboDrawsItsFrameAndSelection) {
  dlg.combo3.SetCurSel(1);
  // The frame is sampled with the focus elsewhere; the blue selection is looked for only after the
  // combo has taken it.
  dlg.other.SetFocus();
  Pump();
  RECT c;
  dlg.combo3.GetClientRect(&c);
  EXPECT_EQ(PixelAt(dlg.combo3, POINT{c.right / 2, 0}), 0x8C8C8Cu) << "the flat frame";
  dlg.combo3.SetFocus();
  Pump();
  EXPECT_EQ(PixelAt(dlg.combo3, POINT{c.right / 2 - 20, 5}), 0x1978D7u) << "the blue selection";
}

// The dropped list lies in skinned bars the combo places under itself at the
// drop-down size; past five items the skinned bar shows and drives the list.
TEST_F(FieldsTest, TheDropDownListLiesInSkinnedBarsPlacedByTheCombo) {
  struct Row {
    UXStyle::CUXComboBox* combo;
    bool bar;
  } rows[] = {{&dlg.combo3, false}, {&dlg.combo8, true}};
  for (const Row& row : rows) {
    UXStyle::CUXComboBox& combo = *row.combo;
    ASSERT_NE(combo.m_hList, nullptr);
    // The wrapper is looked up from the list's handle, before the first drop, so it has to exist
    // without the list ever having been opened.
    UXStyle::CUXSkinScrollWnd* skin = UXStyle::CUXSkinScrollWnd::FromControl(combo.m_hList);
    ASSERT_NE(skin, nullptr) << "the list is wrapped from the start";
    EXPECT_FALSE(skin->IsWindowVisible()) << "hidden until dropped";
    combo.SetFocus();
    Pump();
    Key(VK_F4);
    ASSERT_TRUE(combo.GetDroppedState());
    EXPECT_TRUE(skin->IsWindowVisible());
    EXPECT_TRUE(::IsWindowVisible(combo.m_hList));
    RECT box, frame;
    combo.GetWindowRect(&box);
    skin->GetWindowRect(&frame);
    const SIZE size = combo.GetDropDownSize();
    EXPECT_EQ(frame.left, box.left);
    EXPECT_EQ(frame.top, box.bottom);
    EXPECT_EQ(frame.right - frame.left, size.cx);
    EXPECT_EQ(frame.bottom - frame.top, size.cy);
    CSkinScrollBar& bar = skin->VertBar();
    // The comparison with FALSE turns the BOOL into a bool that can be compared with the expected
    // one.
    EXPECT_EQ(bar.IsWindowVisible() != FALSE, row.bar) << combo.GetCount() << " items";
    if (row.bar) {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      ASSERT_TRUE(::GetScrollInfo(combo.m_hList, SB_VERT, &si));
      // The range ends at the last index, so eight items give 7. The page counts whole rows: 105 /
      // 20 is 5, the remaining 5 pixels showing no full row.
      EXPECT_EQ(si.nMax, 7);
      EXPECT_EQ(si.nPage, 5u) << "five rows of 20 in 105 pixels";
      RECT b;
      bar.GetClientRect(&b);
      EXPECT_EQ(b.bottom, size.cy) << "the bar runs the list's height";
      EXPECT_EQ(PixelAt(bar, POINT{2, 2}), 0xF0F0F0u) << "the up arrow from bitmap 2089";
      // The up arrow takes 17 pixels, and at position 0 the thumb starts right under it; 9 pixels
      // further down is inside the thumb.
      EXPECT_EQ(PixelAt(bar, POINT{8, 17 + 9}), 0xB6B6B6u) << "the thumb right below it";
      // The skinned down arrow scrolls the list, which stays open.
      Mouse(bar, WM_LBUTTONDOWN, POINT{8, b.bottom - 5});
      Mouse(bar, WM_LBUTTONUP, POINT{8, b.bottom - 5});
      EXPECT_EQ(::GetScrollPos(combo.m_hList, SB_VERT), 1);
      EXPECT_TRUE(combo.GetDroppedState());
      // After the press on the bar the capture must be with the combo, whose list is still open.
      EXPECT_EQ(GetCapture(), combo.m_hWnd);
      SCROLLINFO mine{};
      bar.GetScrollInfo(&mine, SIF_ALL);
      EXPECT_EQ(mine.nPos, 1) << "the skinned bar follows";
      // A click on the first row shown chooses the row scrolled there.
      Mouse(combo.m_hList, WM_LBUTTONDOWN, POINT{20, 10});
      EXPECT_FALSE(combo.GetDroppedState());
      // Height 10 falls in the first 20-pixel row. With the list scrolled by one, that row is item
      // 1; getting 0 would mean that the scroll was not counted.
      EXPECT_EQ(combo.GetCurSel(), 1);
    } else {
      // Without a bar there is nothing to scroll, so Escape closes the list and both cases end in
      // the same closing checks.
      Key(VK_ESCAPE);
    }
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_FALSE(skin->IsWindowVisible()) << "closing hides the frame";
  }
}

// WM_SYSCOLORCHANGE puts the combo back at its dropped-control rectangle: the
// box where it is, the list's room the drop-down height.
TEST_F(FieldsTest, SysColorChangeRestoresTheDroppedControlRectangle) {
  RECT before;
  dlg.combo8.GetWindowRect(&before);
  const int dropHeight = dlg.combo8.GetDropDownSize().cy;
  dlg.combo8.SendMessage(WM_SYSCOLORCHANGE);
  RECT after, dropped;
  dlg.combo8.GetWindowRect(&after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom) << "the box keeps its own height";
  dlg.combo8.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.top, before.top);
  // The dropped rectangle covers box and list together, so what lies below the box's bottom is the
  // list's room, 105 pixels for these eight items.
  EXPECT_EQ(dropped.bottom - before.bottom, dropHeight) << "the list's room is the drop-down height";
}

}  // namespace
