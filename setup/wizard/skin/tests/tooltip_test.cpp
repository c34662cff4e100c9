// The skinned tooltip: where it places itself near the screen's edges, and
// on a page: shown after the mouse rests, kept over its tool and over the
// tip, hidden elsewhere, a link clicked in it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "data/skintest.h"
#include "platform/programpath.h"
#include "skin_harness.h"
#include "uxbutton.h"
#include "uxdialog.h"
#include "uxtooltip.h"

namespace tooltiptest {

using UXStyle::CUXToolTip;

TEST(ToolTipPlacement, StaysOnTheScreen) {
  const RECT screen{0, 0, 1280, 800};
  const RECT body{0, 0, 200, 80};  // the window is 96 high with the pointer
  struct Case {
    int placement;
    POINT point;
    int want;
    POINT offset;
  } cases[] = {
      {0, {100, 100}, 0, {26, 0}},        // below, pointer 26 from the left end
      {0, {1200, 100}, 1, {174, 0}},      // near the right edge: pointer at the right end
      {0, {100, 750}, 16, {26, 96}},      // near the bottom: above the mouse
      {0, {1200, 750}, 17, {174, 96}},
      {1, {40, 100}, 0, {26, 0}},         // near-end that would leave the screen on the left
      {2, {10, 100}, 0, {10, 0}},         // centred at the left edge: near-start, clamped
      {2, {640, 100}, 2, {100, 0}},
      {16, {100, 50}, 0, {26, 0}},        // above, too close to the top: below
      {32, {1200, 300}, 48, {216, 26}},   // right of the mouse flips to the left
  };
  for (const Case& c : cases) {
    POINT offset{};
    RECT window{};
    const int got = CUXToolTip::ComputePlacement(c.placement, c.point, screen, body, 16, 16, 26, &offset, &window);
    EXPECT_EQ(got, c.want) << c.placement << " at " << c.point.x << "," << c.point.y;
    EXPECT_EQ(offset.x, c.offset.x) << c.placement << " at " << c.point.x << "," << c.point.y;
    EXPECT_EQ(offset.y, c.offset.y) << c.placement << " at " << c.point.x << "," << c.point.y;
  }
  // Neither end fits on a narrow screen: centred on the mouse.
  POINT offset{};
  RECT window{};
  EXPECT_EQ(CUXToolTip::ComputePlacement(0, POINT{150, 100}, RECT{0, 0, 300, 800}, RECT{0, 0, 280, 80}, 16, 16, 26,
                                         &offset, &window),
            2);
  EXPECT_EQ(offset.x, 140);
}

class TipPage : public UXStyle::CUXDialog {
 public:
  TipPage() : CUXDialog(IDD_BUTTONS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEAL, teal);
    DDX_Control(dx, IDC_GREY, grey);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    tip.RelayEvent(msg);
    return CUXDialog::PreTranslateMessage(msg);
  }
  UXStyle::CUXButton teal, grey;
  CUXToolTip tip;
};

class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(page.Create(IDD_BUTTONS));
    page.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    ASSERT_TRUE(page.tip.Create(&page, TRUE));
    page.tip.GetRenderer().m_nMaxWidth = 300;
    page.tip.GetRenderer().m_bFixedWidth = 1;
    page.tip.SetBorder(0x8C8C8C, 1, 1);
    page.tip.SetDefaultPlacement(0);
    skintest::Pump();
  }
  void TearDown() override {
    page.tip.DestroyWindow();
    page.DestroyWindow();
  }
  POINT ScreenOf(HWND w, POINT client) {
    ::ClientToScreen(w, &client);
    return client;
  }
  skintest::SkinResources resources;
  TipPage page;
};

TEST_F(ToolTipTest, ShowsAfterRestKeepsOverToolAndTipHidesElsewhere) {
  page.tip.AddTool(&page.teal, u"<middle><center><span>Teal button</span></center></middle>", nullptr, 1);
  const POINT at = skintest::Centre(page.teal.m_hWnd);
  skintest::Mouse(page.teal.m_hWnd, WM_MOUSEMOVE, at);
  EXPECT_FALSE(::IsWindowVisible(page.tip.m_hWnd));
  skintest::Advance(150);
  ASSERT_TRUE(::IsWindowVisible(page.tip.m_hWnd));
  EXPECT_EQ(page.tip.GetPlacement(), 0);
  RECT r{};
  ::GetWindowRect(page.tip.m_hWnd, &r);
  const POINT mouse = ScreenOf(page.teal.m_hWnd, at);
  EXPECT_EQ(r.left + 26, mouse.x);  // the pointer's tip at the mouse
  EXPECT_EQ(r.top, mouse.y);
  EXPECT_EQ(page.tip.GetPointerOffset().x, 26);
  // The region is the body and the pointer: the window's top left corner is outside it.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(page.tip.m_hWnd, rgn), 0);
  EXPECT_FALSE(PtInRegion(rgn, 2, 2));
  EXPECT_TRUE(PtInRegion(rgn, 27, 10));
  DeleteObject(rgn);
  // The frame: the grey border on the body's left edge.
  EXPECT_EQ(skintest::PixelAt(page.tip.m_hWnd, POINT{0, 40}), 0x8C8C8Cu);

  // Within the tool: kept.
  skintest::Mouse(page.teal.m_hWnd, WM_MOUSEMOVE, POINT{at.x + 2, at.y});
  skintest::Advance(150);
  EXPECT_TRUE(::IsWindowVisible(page.tip.m_hWnd));
  // Onto the tip: kept.
  skintest::Mouse(page.tip.m_hWnd, WM_MOUSEMOVE, POINT{60, 50});
  skintest::Advance(150);
  EXPECT_TRUE(::IsWindowVisible(page.tip.m_hWnd));
  // Onto the page, where no tool is: hidden at once.
  RECT client{};
  ::GetClientRect(page.m_hWnd, &client);
  skintest::Mouse(page.m_hWnd, WM_MOUSEMOVE, POINT{client.right - 4, client.bottom - 4});
  EXPECT_FALSE(::IsWindowVisible(page.tip.m_hWnd));
  EXPECT_EQ(page.tip.GetState(), 0);
}

TEST_F(ToolTipTest, MovingBeforeTheDelayShowsNothing) {
  page.tip.AddTool(&page.teal, u"Tip", nullptr, 1);
  skintest::Mouse(page.teal.m_hWnd, WM_MOUSEMOVE, POINT{5, 5});
  skintest::Advance(50);
  skintest::Mouse(page.m_hWnd, WM_MOUSEMOVE, POINT{280, 100});
  skintest::Advance(150);
  EXPECT_FALSE(::IsWindowVisible(page.tip.m_hWnd));
  // A plain box: 3 and 1 pixels of padding, no pointer.
  page.tip.SetBalloon(FALSE);
  skintest::Mouse(page.teal.m_hWnd, WM_MOUSEMOVE, POINT{6, 6});
  skintest::Advance(150);
  ASSERT_TRUE(::IsWindowVisible(page.tip.m_hWnd));
  EXPECT_EQ(page.tip.GetTextRectangle().left, 3);
  EXPECT_EQ(page.tip.GetTextRectangle().top, 1);
  EXPECT_EQ(page.tip.GetPointerOffset().x, 0);
}

TEST_F(ToolTipTest, AClickOnALinkOpensItAndHidesTheTip) {
  // The link opens through the platform's elevator-free shell call; the
  // record of the request replaces a real start.
  const std::string dir = resources.dir();
  std::filesystem::create_directories(dir + "/bin");
  std::ofstream(dir + "/bin/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << dir << "/opened\"\n";
  std::filesystem::permissions(dir + "/bin/xdg-open", std::filesystem::perms::owner_all);
  const std::string path = std::string(getenv("PATH") ? getenv("PATH") : "");
  setenv("PATH", (dir + "/bin:" + path).c_str(), 1);

  page.tip.AddTool(&page.teal, u"Read <a href=\"https://example.invalid/guide\">the guide</a> first", nullptr, 1);
  skintest::Mouse(page.teal.m_hWnd, WM_MOUSEMOVE, POINT{5, 5});
  skintest::Advance(150);
  ASSERT_TRUE(::IsWindowVisible(page.tip.m_hWnd));
  ASSERT_EQ(page.tip.GetRenderer().GetLinks().size(), 1u);
  const RECT link = page.tip.GetRenderer().GetLinks()[0].rect;
  const POINT on{(link.left + link.right) / 2, (link.top + link.bottom) / 2};
  skintest::Mouse(page.tip.m_hWnd, WM_MOUSEMOVE, on);
  EXPECT_EQ(page.tip.GetRenderer().GetHotLink(), 0);
  skintest::Mouse(page.tip.m_hWnd, WM_LBUTTONDOWN, on);
  EXPECT_FALSE(::IsWindowVisible(page.tip.m_hWnd));
  // The opener runs on its own: wait (really, not the tests' clock) for its record.
  for (int i = 0; i < 500 && skintest::slurp(dir + "/opened").find('\n') == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(skintest::slurp(dir + "/opened"), "https://example.invalid/guide\n");
}

}  // namespace tooltiptest
