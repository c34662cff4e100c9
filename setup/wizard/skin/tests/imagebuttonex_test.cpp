// The picture button's texts: line breaks from either edge, the hover flag;
// the white link's hover.
#include <gtest/gtest.h>

#include "data/skintest.h"
#include "imagebuttonex.h"
#include "skin_harness.h"
#include "uxdialog.h"
#include "whitehyperlink.h"

namespace {

using skintest::Mouse;
using skintest::Pump;

class Host : public UXStyle::CUXDialog {
 public:
  Host() : CUXDialog(IDD_SELECTOR) {}
};

class ImageButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Create(IDD_SELECTOR));
    host.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override { host.DestroyWindow(); }
  // A fresh 200 x 160 picture button at (300, 100) with the given texts.
  std::vector<uint32_t> Drawn(const std::vector<ButtonTextItem>& items) {
    CImageButtonEx b;
    HWND h = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 300, 100, 200, 160,
                             host.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(900)), nullptr, nullptr);
    EXPECT_TRUE(b.SubclassWindow(h));
    b.SetBitmaps(IDB_PIC_NORMAL, 0, 0, 0, 0);
    for (const ButtonTextItem& i : items)
      b.AddText(i.text, i.anchor, i.offset, i.left, i.formatA, i.formatB, i.pointSize, i.lineStep, i.bold);
    Pump();
    auto face = skintest::Face(h);
    b.DestroyWindow();
    Pump();
    return face;
  }
  skintest::SkinResources resources;
  Host host;
};

ButtonTextItem Item(const char16_t* text, int anchor, int offset, int step = 22) {
  return ButtonTextItem{text, anchor, offset, -1, DT_CENTER, 0, 16, step, 0};
}

TEST_F(ImageButtonTest, LinesStackFromTheirEdge) {
  // Bottom: Two in the box 50 pixels above the bottom, One in the box above it.
  EXPECT_EQ(Drawn({Item(u"One{\\n}Two", 2, 50)}), Drawn({Item(u"Two", 2, 50), Item(u"One", 2, 72)}));
  // Top: an empty line moves nothing.
  EXPECT_EQ(Drawn({Item(u"A{\\n}{\\n}B", 1, 20)}), Drawn({Item(u"A", 1, 20), Item(u"B", 1, 42)}));
  EXPECT_NE(Drawn({Item(u"A", 1, 20)}), Drawn({Item(u"A", 1, 20), Item(u"B", 1, 42)}));
  // Each item has its own font: a bold title differs from a plain one.
  ButtonTextItem bold = Item(u"Title", 1, 20, 40);
  bold.bold = 1;
  bold.pointSize = 26;
  ButtonTextItem plain = bold;
  plain.bold = 0;
  EXPECT_NE(Drawn({bold}), Drawn({plain}));
  CImageButtonEx b;
  b.AddText(u"x", 1, 0, -1, 0, 0, 10, 10, 0);
  EXPECT_EQ(b.GetTextItems()[0].left, 0);
}

TEST_F(ImageButtonTest, AMoveIgnoredWhilePressedKeepsTheHoverOffUntilReentry) {
  CImageButtonEx b;
  HWND h = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 300, 100, 40, 30, host.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(901)), nullptr, nullptr);
  ASSERT_TRUE(b.SubclassWindow(h));
  b.SetBitmaps(IDB_PIC_NORMAL, IDB_PIC_PRESSED, 0, IDB_PIC_HOVER, 0);
  b.m_bPressed = 1;  // a press the button already took
  Mouse(h, WM_MOUSEMOVE, POINT{5, 5});
  EXPECT_EQ(b.IsHover(), 1);
  b.m_bPressed = 0;
  Mouse(h, WM_MOUSEMOVE, POINT{6, 6});
  EXPECT_EQ(skintest::PixelAt(h, POINT{5, 5}), 0xC8C8C8u) << "still the normal face";
  // A leave clears the flag: the next move shows the hover face.
  b.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(b.IsHover(), 0);
  Mouse(h, WM_MOUSEMOVE, POINT{5, 5});
  EXPECT_EQ(skintest::PixelAt(h, POINT{5, 5}), 0x007373u) << "the hover face";
  b.DestroyWindow();
}

TEST_F(ImageButtonTest, WhiteLinkTurnsWhiteUnderThePointer) {
  CWhiteHyperLink link;
  HWND h = CreateWindowExW(0, u"STATIC", u"Details", WS_CHILD | WS_VISIBLE, 300, 40, 120, 24, host.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(902)), nullptr, nullptr);
  ASSERT_TRUE(link.SubclassWindow(h));
  EXPECT_EQ(link.GetTextColor(), UXStyle::kLinkColour);
  link.SendMessage(WM_MOUSEHOVER, 0, 0);
  EXPECT_EQ(link.GetTextColor(), 0xFFFFFFu);
  EXPECT_EQ(link.GetLogFont().lfUnderline, 1);
  link.DestroyWindow();
}

}  // namespace
