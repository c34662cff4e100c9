// The .NET Framework notice: where OK and Escape lead, and where it lies
// over a parent page and without one.
#include "pages/netframework.h"

#include <gtest/gtest.h>

#include "discoverytest.h"

namespace {

using namespace discoverytest;

class NetFrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pages.ok);
    // The flow and the road's other globals are cleared on both sides of a test, since the notice
    // picks its next page from them.
    ResetRoad();
  }
  void TearDown() override {
    ResetRoad();
    theApp.m_bResetWindowPosition = FALSE;
  }
  Pages pages;
};

TEST_F(NetFrameworkTest, OkAndEscapeLeadOnByTheRoad) {
  // Flow 0 leads to the software page and flows 1 and 14 to the main menu. OK and Escape are both
  // tried on each side, so the flow decides and not the way the notice was closed.
  struct Row {
    int flow;
    const char* steps;
    int next;
  } rows[] = {{0, "wait;click 1", PAGE_SOFTWARE_INSTALL}, {14, "wait;click 1", PAGE_MAIN_MENU},
              {0, "wait;key 27", PAGE_SOFTWARE_INSTALL}, {1, "wait;key 27", PAGE_MAIN_MENU}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.flow) + " " + row.steps);
    theApp.m_flow = row.flow;
    // Lowered before each row, so the TRUE expected below is set by this page and not left from
    // the row before.
    theApp.m_bResetWindowPosition = FALSE;
    CNetFramework page;
    const std::string seen = pages.Run(page, row.steps);
    EXPECT_EQ(seen.find("box "), std::string::npos) << "Escape asked the exit question";
    EXPECT_EQ(page.m_nNextDlg, row.next);
    EXPECT_TRUE(theApp.m_bResetWindowPosition);
  }
}

TEST_F(NetFrameworkTest, LiesOverItsParentsClientAreaOnTheScreen) {
  RegisterPageDialogClass();
  CTemplateDlg parent(4100);
  ASSERT_TRUE(parent.Create(4100));
  ::MoveWindow(parent.m_hWnd, 200, 120, 1024, 600, TRUE);
  parent.ShowWindow(SW_SHOW);
  RECT client{};
  ::GetClientRect(parent.m_hWnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(parent.m_hWnd, &origin);
  struct Seen {
    RECT r{};
  } over, alone;
  // Opens the page, notes its screen rectangle on its first idle turn, then posts a click on OK to
  // end it. Posting lets the idle callback return before the click is handled.
  auto place = [](CNetFramework& page, Seen& seen) {
    bool taken = false;
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !taken) {
        taken = true;
        ::GetWindowRect(page.m_hWnd, &seen.r);
        ::PostMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
      }
      return true;
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
  };
  CNetFramework onParent(&parent);
  place(onParent, over);
  // At the client area's screen origin, never at its client coordinates.
  EXPECT_EQ(over.r.left, origin.x);
  EXPECT_EQ(over.r.top, origin.y);
  EXPECT_EQ(over.r.right - over.r.left, client.right - client.left);
  CNetFramework page;
  place(page, alone);
  EXPECT_EQ(alone.r.right - alone.r.left, 1024);
  EXPECT_EQ(alone.r.bottom - alone.r.top, 300);
  // Without a parent the notice is centred across the screen: on one 1920 wide its left edge is at
  // (1920 - 1024) / 2 = 448.
  EXPECT_EQ(alone.r.left, (::GetSystemMetrics(SM_CXSCREEN) - 1024) / 2);
  parent.DestroyWindow();
}

}  // namespace
