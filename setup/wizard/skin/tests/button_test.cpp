// Push buttons: scheme colours read back from the rendered window, the
// mnemonic drawn only with keyboard cues, caption-button images, Enter and
// clicks on the three button kinds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/skintest.h"
#include "skin_harness.h"
#include "uxbutton.h"
#include "uxdialog.h"

namespace {

using skintest::Centre;
using skintest::Key;
using skintest::Mouse;
using skintest::PixelAt;
using skintest::Pump;

// Holds one control of each kind under test and logs the commands they send, in order of arrival.
class ButtonDialog : public UXStyle::CUXDialog {
 public:
  ButtonDialog() : CUXDialog(IDD_BUTTONS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEAL, teal);
    DDX_Control(dx, IDC_GREY, grey);
    DDX_Control(dx, IDC_OFF, off);
    DDX_Control(dx, IDC_MNEMONIC, mnemonic);
    DDX_Control(dx, IDC_IMAGE, image);
    DDX_Control(dx, IDC_HELPER, helper);
  }
  BOOL OnInitDialog() override {
    CUXDialog::OnInitDialog();
    teal.SetColorScheme(1);
    grey.SetColorScheme(0);
    off.SetColorScheme(0);
    mnemonic.SetColorScheme(0);
    image.SetBitmaps(IDB_PIC_NORMAL, IDB_PIC_PRESSED, 0, IDB_PIC_HOVER, 0);
    return TRUE;
  }
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    if (m == WM_COMMAND) {
      // A command without a control handle in lParam is marked "(0)", so the log tells the two
      // forms apart, such as "5;" and "5(0);" for id 5. Returning TRUE keeps commands from the
      // base class, which could act on them.
      commands += std::to_string(LOWORD(w)) + (l ? "" : "(0)") + ";";
      *r = 0;
      return TRUE;
    }
    return CUXDialog::OnWndMsg(m, w, l, r);
  }
  UXStyle::CUXButton teal, grey, off, mnemonic;
  UXStyle::CUXButtonImage image;
  UXStyle::CUXButtonHelper helper;
  std::string commands;
};

// The window is shown and its messages are run before each test, so the first pixel read finds a
// finished face. The resources are declared first and so outlive the dialog.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(IDD_BUTTONS));
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override { dlg.DestroyWindow(); }
  // A point inside the body, clear of the 2-pixel border and the caption.
  static POINT Body(HWND w) { return POINT{4, 4}; }
  skintest::SkinResources resources;
  ButtonDialog dlg;
};

TEST_F(ButtonTest, SchemeColoursFollowTheState) {
  HWND teal = dlg.teal.m_hWnd;
  EXPECT_EQ(PixelAt(teal, Body(teal)), 0x00838Du);
  // Hovering, pressing and releasing follow on from each other on the same button: each step must
  // repaint at once, and only the release sends the command.
  Mouse(teal, WM_MOUSEMOVE, Centre(teal));
  EXPECT_EQ(dlg.teal.m_bHot, 1);
  EXPECT_EQ(PixelAt(teal, Body(teal)), 0x007373u);
  Mouse(teal, WM_LBUTTONDOWN, Centre(teal));
  EXPECT_EQ(PixelAt(teal, Body(teal)), 0x005E5Eu);
  EXPECT_EQ(PixelAt(teal, POINT{0, 8}), 0x005E5Eu);  // the pressed border
  Mouse(teal, WM_LBUTTONUP, Centre(teal));
  EXPECT_EQ(dlg.commands, std::to_string(IDC_TEAL) + ";");
  // Scheme 3 keeps the teal border while pressed.
  dlg.teal.SetColorScheme(3);
  Mouse(teal, WM_LBUTTONDOWN, Centre(teal));
  EXPECT_EQ(PixelAt(teal, POINT{0, 8}), 0x00838Du);
  Mouse(teal, WM_LBUTTONUP, Centre(teal));

  HWND grey = dlg.grey.m_hWnd;
  EXPECT_EQ(PixelAt(grey, Body(grey)), 0xEAEAEAu);
  EXPECT_EQ(PixelAt(grey, POINT{0, 8}), 0x8C8C8Cu);
  // The disabled button: text in B6 B6 B6 somewhere on its face.
  HWND off = dlg.off.m_hWnd;
  // The disabled button has a background of its own, so it is checked apart from the text colour.
  EXPECT_EQ(PixelAt(off, Body(off)), 0xF9F9F9u);
  // A full block's pixels are wholly covered, so they carry the text colour itself.
  dlg.off.SetWindowText(u"\u2588");
  dlg.off.RedrawWindow();
  std::map<uint32_t, int> colours;
  for (uint32_t p : skintest::Face(off)) ++colours[p];
  EXPECT_GT(colours[0xB6B6B6u], 0) << "disabled text";
}

TEST_F(ButtonTest, ColourIndexesPastTheTableChangeNothing) {
  const COLORREF before = dlg.grey.GetColor(UXStyle::kNormalBk);
  // SetColor answers 1 when it refuses an index and 0 when it stores the colour. Only the low byte
  // selects the entry: 274 is 256 + 18, so it lies past the table just as 18 does.
  EXPECT_EQ(dlg.grey.SetColor(18, 0x123456), 1);
  EXPECT_EQ(dlg.grey.SetColor(274, 0x123456), 1);
  EXPECT_EQ(dlg.grey.GetColor(UXStyle::kNormalBk), before);
  EXPECT_EQ(dlg.grey.SetColor(256 + UXStyle::kNormalBk, 0x123456, FALSE), 0);  // low byte 0
  EXPECT_EQ(dlg.grey.GetColor(UXStyle::kNormalBk), 0x123456u);
}

TEST_F(ButtonTest, MnemonicUnderlineOnlyAfterAlt) {
  HWND b = dlg.mnemonic.m_hWnd;
  auto face = [&] { return skintest::Face(b); };
  // Taken with "&Next" still hidden behind the template's caption; the same face must come from
  // plain "Next", so neither the ampersand nor a line may show.
  const auto hidden = face();
  dlg.mnemonic.SetWindowText(u"Next");
  dlg.mnemonic.RedrawWindow();
  EXPECT_EQ(face(), hidden) << "no underline and no ampersand before Alt";
  dlg.mnemonic.SetWindowText(u"&Next");
  // Setting the dialog's flag stands for a pressed Alt. The button looks at it only while
  // painting, hence the redraw after each change.
  dlg.m_bAltPressed = 1;
  dlg.mnemonic.RedrawWindow();
  EXPECT_NE(face(), hidden) << "underlined once Alt was seen";
  // An escaped ampersand is one '&' either way.
  dlg.mnemonic.SetWindowText(u"A&&B");
  dlg.mnemonic.RedrawWindow();
  // Drawn with the flag still on; the same caption is drawn again with it off and must match,
  // since an escaped ampersand marks no letter.
  const auto cued = face();
  dlg.m_bAltPressed = 0;
  dlg.mnemonic.RedrawWindow();
  EXPECT_EQ(face(), cued);
}

TEST_F(ButtonTest, CaptionButtonShowsItsImagesAndNeverTheFocus) {
  UXStyle::CUXButton close;
  HWND h = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | 0x80, 250, 0, 22, 20, dlg.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(100001)), nullptr, nullptr);
  // The button is made by hand and then subclassed, so the skin takes over an existing window.
  ASSERT_TRUE(close.SubclassWindow(h));
  close.SetCaptionButtonKind(4);
  // The kind alone loads both images; without them the pixel checks below would have nothing to
  // show.
  ASSERT_NE(close.m_images[0].image, nullptr);
  ASSERT_NE(close.m_images[1].image, nullptr);
  Pump();
  EXPECT_EQ(PixelAt(h, POINT{1, 1}), 0xFFFFFFu) << "the key colour is transparent";
  EXPECT_EQ(PixelAt(h, POINT{11, 10}), 0x0A0A0Au) << "bitmap 2050 normally";
  Mouse(h, WM_MOUSEMOVE, POINT{11, 10});
  EXPECT_EQ(PixelAt(h, POINT{11, 10}), 0x007373u) << "bitmap 2049 under the pointer";
  // The pointer has to leave first, so that the face is back to normal before the snapshot and
  // only the focus can make a difference.
  Mouse(h, WM_MOUSEMOVE, POINT{-40, 40});
  const auto before = skintest::Face(h);
  ::SetFocus(h);
  Pump();
  EXPECT_EQ(skintest::Face(h), before) << "no focus rectangle";
}

TEST_F(ButtonTest, EnterSendsOneCommandAndAReleaseOutsideAPictureNone) {
  dlg.grey.SetFocus();
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(dlg.commands, std::to_string(IDC_GREY) + ";");
  dlg.commands.clear();
  dlg.image.SetFocus();
  Key(VK_RETURN);
  // Enter sends the picture button's command with its handle, while the mouse click at the end
  // sends it with lParam 0.
  EXPECT_EQ(dlg.commands, std::to_string(IDC_IMAGE) + ";");
  dlg.commands.clear();

  HWND pic = dlg.image.m_hWnd;
  Mouse(pic, WM_MOUSEMOVE, Centre(pic));
  EXPECT_EQ(PixelAt(pic, POINT{5, 5}), 0x007373u);  // hover face
  Mouse(pic, WM_LBUTTONDOWN, Centre(pic));
  // The button is pressed inside but released outside, which must cancel the click.
  Mouse(pic, WM_MOUSEMOVE, POINT{-30, -30});
  Mouse(pic, WM_LBUTTONUP, POINT{-30, -30});
  EXPECT_EQ(dlg.commands, "");
  // A full click afterwards shows that the cancelled one left no pressed state behind.
  Mouse(pic, WM_LBUTTONDOWN, Centre(pic));
  Mouse(pic, WM_LBUTTONUP, Centre(pic));
  EXPECT_EQ(dlg.commands, std::to_string(IDC_IMAGE) + "(0);");
}

TEST_F(ButtonTest, HelperSwapsThreeImagesAndKeepsOwnerDraw) {
  HWND h = dlg.helper.m_hWnd;
  RECT r;
  GetClientRect(h, &r);
  // Seven pixels left of the centre, on the drawn part of the images; each of the three images has
  // its own colour there.
  const POINT ring{r.right / 2 - 7, r.bottom / 2};
  EXPECT_EQ(PixelAt(h, ring), 0xB6B6B6u);
  Mouse(h, WM_MOUSEMOVE, ring);
  EXPECT_EQ(PixelAt(h, ring), 0x8C8C8Cu);
  Mouse(h, WM_LBUTTONDOWN, ring);
  EXPECT_EQ(PixelAt(h, ring), 0x005E5Eu);
  Mouse(h, WM_LBUTTONUP, ring);
  EXPECT_EQ(dlg.commands, std::to_string(IDC_HELPER) + ";");
  // The pointer has not moved away, yet the click clears the hot state along with the pressed one.
  EXPECT_EQ(dlg.helper.m_bPressed, 0);
  EXPECT_EQ(dlg.helper.m_bHot, 0);
  // A dialog sends BM_SETSTYLE when the default button changes. The low four bits are the button's
  // type, and if BS_DEFPUSHBUTTON replaced BS_OWNERDRAW there, the owner-draw requests would stop.
  dlg.grey.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(dlg.grey.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
}

}  // namespace
