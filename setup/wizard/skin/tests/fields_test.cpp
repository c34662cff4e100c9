// Edit box and combo box: the border colours by state, the clear button,
// Alt+Down, and the combo's drop-down size.
#include <gtest/gtest.h>

#include "classlib/dialog.h"
#include "data/skintest.h"
#include "skin_harness.h"
#include "uxcombobox.h"
#include "uxeditbox.h"

namespace {

using skintest::Key;
using skintest::Mouse;
using skintest::PixelAt;
using skintest::Pump;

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
    p.x -= 1;
    return PixelAt(dlg.m_hWnd, p);
  }
  skintest::SkinResources resources;
  FieldsDialog dlg;
};

TEST_F(FieldsTest, BorderColourFollowsTheState) {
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
  dlg.field.SetFocus();
  Pump();
  seen.push_back({"focused", Border(dlg.field)});
  seen.push_back({"disabled", Border(dlg.off)});
  const Row expected[] = {{"normal", 0x8C8C8C}, {"hovered", 0x333333}, {"focused", 0x00838D}, {"disabled", 0xDDDDDD}};
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].pixel, expected[i].pixel) << expected[i].state;
  EXPECT_EQ(dlg.field.GetBorderColor(), 0x8D8300u) << "the colour as a COLORREF";
}

TEST_F(FieldsTest, TheClearButtonShowsWithTextAndFocusAndEmptiesTheField) {
  dlg.field.EnableInnerButton();
  dlg.field.SetFocus();
  Pump();
  CWnd& clear = dlg.field.ClearButton();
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
  pel_input_key(VK_MENU, true);
  Pump();
  MSG m{dlg.field.m_hWnd, WM_SYSKEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_TRUE(dlg.field.PreTranslateMessage(&m)) << "consumed";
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
  EXPECT_EQ(three.cy, 3 * (20 + 1));
  EXPECT_EQ(eight.cy, 5 * 20 + 5);
  EXPECT_EQ(three.cx, 200) << "at least the item width";
  EXPECT_GE(eight.cx, 200);
  SIZE text{};
  HDC dc = GetDC(dlg.combo8.m_hWnd);
  HGDIOBJ old = SelectObject(dc, dlg.combo8.m_font.m_hObject);
  GetTextExtentPoint32W(dc, u"A rather longer choice", 22, &text);
  SIZE zero{};
  GetTextExtentPoint32W(dc, u"0", 1, &zero);
  SelectObject(dc, old);
  ReleaseDC(dlg.combo8.m_hWnd, dc);
  EXPECT_EQ(eight.cx, std::max<LONG>(200, text.cx + zero.cx + 17)) << "with room for a scroll bar";
}

TEST_F(FieldsTest, TheComboDrawsItsFrameAndSelection) {
  dlg.combo3.SetCurSel(1);
  dlg.other.SetFocus();
  Pump();
  RECT c;
  dlg.combo3.GetClientRect(&c);
  EXPECT_EQ(PixelAt(dlg.combo3, POINT{c.right / 2, 0}), 0x8C8C8Cu) << "the flat frame";
  dlg.combo3.SetFocus();
  Pump();
  EXPECT_EQ(PixelAt(dlg.combo3, POINT{c.right / 2 - 20, 5}), 0x1978D7u) << "the blue selection";
}

}  // namespace
