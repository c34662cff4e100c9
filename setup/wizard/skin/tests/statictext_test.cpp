// Labels and links: the mnemonic only after Alt, the link row from a
// ";"-separated text, the link's hover look and its messages to the page.
#include <gtest/gtest.h>

#include <string>

#include "data/skintest.h"
#include "skin_harness.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxhyperlink.h"
#include "uxstatictext.h"
#include "stdhyperlink.h"

namespace {

using skintest::Mouse;
using skintest::Pump;

// Test page that binds four controls of the IDD_LABELS template and logs two messages that links
// send to it.
class LabelDialog : public UXStyle::CUXDialog {
 public:
  LabelDialog() : CUXDialog(IDD_LABELS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_LABEL, label);
    DDX_Control(dx, IDC_ROW, row);
    DDX_Control(dx, IDC_LINK, link);
    DDX_Control(dx, IDC_OTHER, other);
  }
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    // Logged before the base class dispatches, as message number, colon, wParam and a semicolon,
    // so the string keeps both order and count: a link message 1234 from control 7 would read
    // "1234:7;".
    if (m == WM_NULL || m == UXStyle::kLinkSpaceMessage) trace += std::to_string(m) + ":" + std::to_string(w) + ";";
    return CUXDialog::OnWndMsg(m, w, l, r);
  }
  UXStyle::CUXStaticText label, row;
  UXStyle::CUXHyperLink link;
  UXStyle::CUXButton other;
  std::string trace;
};

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(IDD_LABELS));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override { dlg.DestroyWindow(); }
  // Declared before dlg, so the resources are in place when the dialog object is constructed and
  // are released after it is destroyed.
  skintest::SkinResources resources;
  LabelDialog dlg;
};

TEST_F(LabelTest, MnemonicHiddenUntilAltThenUnderlined) {
  HWND h = dlg.label.m_hWnd;
  // The label as the template sets it, painted without Alt; it serves as the picture to compare
  // with.
  const auto hidden = skintest::Face(h);
  dlg.label.SetText(u"Next");
  EXPECT_EQ(skintest::Face(h), hidden);
  dlg.label.SetText(u"&Next");
  // Set directly on the dialog instead of through a key, so nothing repaints by itself and the
  // test calls RedrawWindow before it takes the next picture.
  dlg.m_bAltPressed = 1;
  dlg.label.RedrawWindow();
  EXPECT_NE(skintest::Face(h), hidden);
  // A doubled ampersand stands for one literal character and marks no mnemonic, so the picture
  // must be the same with Alt on and off.
  dlg.label.SetText(u"A&&B");
  const auto cued = skintest::Face(h);
  dlg.m_bAltPressed = 0;
  dlg.label.RedrawWindow();
  EXPECT_EQ(skintest::Face(h), cued);
  // The text answers as it was set; WM_GETTEXT answers 1.
  char16_t buf[8] = {};
  // A size of 3 leaves room for two characters and the terminator, so "A&&B" is cut to "A&".
  EXPECT_EQ(dlg.label.SendMessage(WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)), 1);
  EXPECT_EQ(std::u16string(buf), u"A&");
  EXPECT_EQ(dlg.label.GetWindowText(), CString(u"A&&B"));
}

TEST_F(LabelTest, LinkRowFromSeparatedText) {
  dlg.row.BuildLinkSegments({2}, {0, 0});  // lists of different lengths: nothing
  EXPECT_EQ(dlg.row.GetNextSegment(), nullptr);
  // Two entries for the two pieces after the first: kind 2 yields a link and kind 0 a plain label,
  // which the dynamic_casts below tell apart.
  dlg.row.BuildLinkSegments({2, 0}, {0, 0});
  dlg.row.LayoutLinkSegments();
  EXPECT_EQ(dlg.row.GetText(), CString(u"Read the"));
  auto* first = dynamic_cast<UXStyle::CUXHyperLink*>(dlg.row.GetNextSegment());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetText(), CString(u"licence"));
  EXPECT_EQ(first->GetLinkText(), CString(u"licence"));
  // The pieces are nested, not siblings: the link is a child of the row and the last label a child
  // of the link.
  EXPECT_EQ(::GetParent(first->m_hWnd), dlg.row.m_hWnd);
  UXStyle::CUXStaticText* second = first->GetNextSegment();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(dynamic_cast<UXStyle::CUXHyperLink*>(second), nullptr);
  EXPECT_EQ(second->GetText(), CString(u"first"));
  EXPECT_EQ(::GetParent(second->m_hWnd), first->m_hWnd);
  // The link starts right of the first piece.
  RECT r;
  ::GetWindowRect(first->m_hWnd, &r);
  // Both rectangles are in screen coordinates, so their difference is the link's offset within the
  // row.
  RECT c;
  ::GetWindowRect(dlg.row.m_hWnd, &c);
  EXPECT_GT(r.left - c.left, 6);
}

TEST_F(LabelTest, LinkHoverLookAndCursor) {
  HWND h = dlg.link.m_hWnd;
  // The skin's own cursor 2027, not the system's hand.
  ASSERT_NE(dlg.link.GetLinkCursor(), nullptr);
  EXPECT_EQ(dlg.link.GetLinkCursor(), LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2027)));
  EXPECT_NE(dlg.link.GetLinkCursor(), LoadCursorW(nullptr, IDC_HAND));
  // A short text, so that x = 4 lies on it while x = 70 lies beside it, still within the control.
  dlg.link.SetLinkText(u"Help");
  // The focus has to be elsewhere first, because a focused link keeps the hover look and the first
  // colour check would fail.
  dlg.other.SetFocus();
  Pump();
  Mouse(h, WM_MOUSEMOVE, POINT{70, 4});
  EXPECT_EQ(dlg.link.GetTextColor(), UXStyle::kLinkColour);
  Mouse(h, WM_MOUSEMOVE, POINT{4, 4});
  skintest::Advance(500);
  EXPECT_EQ(dlg.link.GetTextColor(), UXStyle::kLinkHotColour);
  EXPECT_EQ(dlg.link.GetLogFont().lfUnderline, 1);
  Mouse(h, WM_MOUSEMOVE, POINT{70, 4});  // beside the text, still inside the control
  EXPECT_EQ(dlg.link.GetTextColor(), UXStyle::kLinkColour);
  EXPECT_EQ(dlg.link.GetLogFont().lfUnderline, 0);
  // With the focus the link keeps its hover look away from the pointer.
  dlg.link.SetFocus();
  Pump();
  EXPECT_EQ(dlg.link.GetTextColor(), UXStyle::kLinkHotColour);
  Mouse(h, WM_MOUSEMOVE, POINT{70, 4});
  EXPECT_EQ(dlg.link.GetTextColor(), UXStyle::kLinkHotColour);
}

// A program whose resources lack cursor 2027 gets the system's hand.
TEST(LinkCursor, HandWhenTheModuleLacksCursor2027) {
  // A plain TEST with its own resource set, because the fixture's set contains the cursor; it too
  // must exist before the dialog is created.
  skintest::SkinResources resources(PEL_SKIN_TESTDATA, "skintest.rc", "2027 CURSOR");
  // Checks the set-up itself: if the cursor still loaded, the fallback below would not be
  // exercised.
  EXPECT_EQ(LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2027)), nullptr);
  LabelDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_LABELS));
  Pump();
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_EQ(dlg.link.GetLinkCursor(), hand);
  // Clears the current cursor, so that the GetCursor check can succeed only if WM_SETCURSOR really
  // set the hand.
  SetCursor(nullptr);
  EXPECT_EQ(::SendMessageW(dlg.link.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.link.m_hWnd),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(GetCursor(), hand);
  dlg.DestroyWindow();
}

TEST_F(LabelTest, SpaceOnAFocusedLinkPostsOneOfEach) {
  dlg.link.SetFocus();
  Pump();
  // Drops whatever arrived while the focus moved, so the comparison sees the key's messages alone.
  dlg.trace.clear();
  skintest::Key(VK_SPACE);
  // Space sends the link message first and WM_NULL second, both with the control id in wParam; the
  // mouse click below sends just the WM_NULL.
  EXPECT_EQ(dlg.trace, "1234:" + std::to_string(IDC_LINK) + ";0:" + std::to_string(IDC_LINK) + ";");
  dlg.trace.clear();
  Mouse(dlg.link.m_hWnd, WM_LBUTTONDOWN, POINT{3, 3});
  Mouse(dlg.link.m_hWnd, WM_LBUTTONUP, POINT{3, 3});
  EXPECT_EQ(dlg.trace, "0:" + std::to_string(IDC_LINK) + ";");
}

TEST_F(LabelTest, StandardLinkTakesTheSkinFont) {
  UXStyle::CStdHyperLink link;
  HWND h = CreateWindowExW(0, u"SysLink", u"<a>More</a>", WS_CHILD | WS_VISIBLE, 200, 90, 100, 20, dlg.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(950)), nullptr, nullptr);
  ASSERT_TRUE(link.SubclassWindow(h));
  // A negative height asks for a character height of 19 pixels, without the internal leading.
  link.SetFontHeight(-19);
  // Compares handles, not looks: the control must use the very font object that the link owns.
  EXPECT_EQ(link.GetFont(), static_cast<HFONT>(link.GetLinkFont()));
  LOGFONTW lf{};
  link.GetLinkFont().GetLogFont(&lf);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Segoe UI");
  EXPECT_EQ(lf.lfHeight, -19);
}

}  // namespace
