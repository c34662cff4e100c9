// Radio buttons and check boxes: the group update (check boxes keep their
// state), marks by state, Tab into the group, the drawn mark, sizes.
#include <gtest/gtest.h>

#include "data/skintest.h"
#include "skin_harness.h"
#include "uxdialog.h"
#include "uxradiobutton.h"

namespace {

using skintest::Mouse;
using skintest::PixelAt;
using skintest::Pump;

// Sends pointer and key input to a live dialog and reads the outcome back as check states and
// rendered pixels. RadioDialog binds the controls to members, and the RadioTest fixture creates
// and shows it anew for each test, so a test starts with r1 checked by the first focus. States()
// packs r1, r2, r3 and keep into one string: "0101" means r2 and the check box are on.
class RadioDialog : public UXStyle::CUXDialog {
 public:
  RadioDialog() : CUXDialog(IDD_RADIOS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_R1, r1);
    DDX_Control(dx, IDC_R2, r2);
    DDX_Control(dx, IDC_R3, r3);
    DDX_Control(dx, IDC_KEEP, keep);
    DDX_Control(dx, IDC_PLAIN, plain);
  }
  BOOL OnInitDialog() override {
    CUXDialog::OnInitDialog();
    // This follows the base call, whose data exchange attaches the members to their windows. The
    // radio named plain gets no images, so it draws its own ring and dot.
    for (auto* r : {&r1, &r2, &r3}) r->SetMarkImages(this);
    return TRUE;
  }
  UXStyle::CUXRadioButton r1, r2, r3, plain;
  UXStyle::CUXCheckBox keep;
};

class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(IDD_RADIOS));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override { dlg.DestroyWindow(); }
  void Click(HWND h) {
    Mouse(h, WM_LBUTTONDOWN, POINT{11, 8});
    Mouse(h, WM_LBUTTONUP, POINT{11, 8});
  }
  std::string States() {
    return std::to_string(dlg.r1.GetCheck()) + std::to_string(dlg.r2.GetCheck()) + std::to_string(dlg.r3.GetCheck()) +
           std::to_string(dlg.keep.GetCheck());
  }
  // Declared before dlg, so the resource module is loaded before the dialog is built and released
  // after it is gone.
  skintest::SkinResources resources;
  RadioDialog dlg;
};

TEST_F(RadioTest, ClickingARadioChecksItOnlyAndTheCheckBoxKeepsItsState) {
  EXPECT_EQ(States(), "1000") << "the first radio took the dialog's first focus";
  Click(dlg.keep.m_hWnd);
  EXPECT_EQ(States(), "1001");
  Click(dlg.r2.m_hWnd);
  EXPECT_EQ(States(), "0101");
  Click(dlg.r3.m_hWnd);
  EXPECT_EQ(States(), "0011");
  Click(dlg.keep.m_hWnd);
  EXPECT_EQ(States(), "0010") << "a check box clicked twice is unchecked again; its neighbours stay";
}

// A hidden first member that gets the focus: the walk of the group ends.
TEST_F(RadioTest, FocusOnAHiddenFirstMemberEnds) {
  dlg.r1.ShowWindow(SW_HIDE);
  ::SetFocus(dlg.r1.m_hWnd);
  Pump();
  EXPECT_EQ(States(), "1000");
}

TEST_F(RadioTest, MarksFollowTheState) {
  HWND two = dlg.r2.m_hWnd;
  // Two probes tell the marks apart: the centre has the dot's colour only when checked, while the
  // ring shows the pressed colour even without a dot.
  const POINT centre{11, 11}, ring{11, 2};
  Click(two);
  Mouse(two, WM_MOUSEMOVE, POINT{11, 9});
  EXPECT_EQ(PixelAt(two, centre), 0x007373u) << "checked and hot: 2003";
  // Moving the pointer onto bare dialog ends the hot state, so the next colour is that of the
  // plain checked mark.
  Mouse(dlg.m_hWnd, WM_MOUSEMOVE, POINT{250, 140});
  Pump();
  EXPECT_EQ(PixelAt(two, centre), 0x00838Du) << "checked: 2001";
  Mouse(two, WM_LBUTTONDOWN, POINT{11, 8});
  EXPECT_EQ(PixelAt(two, centre), 0x005E5Eu) << "pressed while checked: 2093";
  Mouse(two, WM_LBUTTONUP, POINT{11, 8});
  HWND three = dlg.r3.m_hWnd;
  Mouse(three, WM_LBUTTONDOWN, POINT{11, 8});
  EXPECT_EQ(PixelAt(three, centre), 0xFFFFFFu) << "pressed while unchecked: 2094, no dot";
  EXPECT_EQ(PixelAt(three, ring), 0x005E5Eu);
  Mouse(three, WM_LBUTTONUP, POINT{11, 8});
}

TEST_F(RadioTest, TabIntoTheGroupChecksTheFocusedRadio) {
  ::SetFocus(::GetDlgItem(dlg.m_hWnd, IDC_RNEXT));
  Pump();
  // With all three cleared, a check found after the Tab can only come from the focus arriving.
  for (auto* r : {&dlg.r1, &dlg.r2, &dlg.r3}) r->SetCheck(0);
  skintest::Key(VK_TAB);
  HWND f = ::GetFocus();
  ASSERT_TRUE(f == dlg.r1.m_hWnd || f == dlg.r2.m_hWnd || f == dlg.r3.m_hWnd);
  // The cast relies on the assertion above: f is one of the three radios' handles.
  EXPECT_EQ(static_cast<UXStyle::CUXRadioButton*>(CWnd::FromHandlePermanent(f))->GetCheck(), 1);
  EXPECT_EQ(dlg.keep.GetCheck(), 0);
}

TEST_F(RadioTest, DrawnMarkAndSizes) {
  HWND p = dlg.plain.m_hWnd;
  EXPECT_EQ(PixelAt(p, POINT{7, 0}), 0xFFFFFFu) << "the ring is invisible";
  EXPECT_EQ(PixelAt(p, POINT{7, 7}), 0xFFFFFFu);
  dlg.plain.SetCheck(1);
  dlg.plain.RedrawWindow();
  EXPECT_EQ(PixelAt(p, POINT{7, 0}), 0x0A0A0Au) << "the ring in the text colour";
  EXPECT_EQ(PixelAt(p, POINT{7, 7}), 0x0A0A0Au) << "and the dot";
  RECT one, two;
  ::GetWindowRect(p, &one);
  dlg.plain.SetWindowText(u"Two\nlines");
  dlg.plain.AutoSize();
  ::GetWindowRect(p, &two);
  // One line's window is the text height plus 2, so only the text part doubles: a height of 17
  // would become 2 * 15 + 2 = 32.
  EXPECT_EQ(two.bottom - two.top, 2 * (one.bottom - one.top - 2) + 2);
  // With FALSE the larger font leaves the window's size alone.
  dlg.plain.SetFontSize(30, FALSE);
  RECT same;
  ::GetWindowRect(p, &same);
  EXPECT_EQ(same.bottom - same.top, two.bottom - two.top);
  UXStyle::CStdCheckBox std;
  // No window exists for this object; index 6 gives 1 and index 5 gives 0.
  EXPECT_EQ(std.SetColor(6, 0x123456, FALSE), 1);
  EXPECT_EQ(std.SetColor(5, 0x123456, FALSE), 0);
}

}  // namespace
