// The progress window: made once, its animation child, text and closing.
#include <gtest/gtest.h>

#include <string>

#include "cwait.h"
#include "lu/state.h"
#include "lu_test.h"
#include "platform/commctrl.h"
#include "platform/winmodule.h"

namespace {

TEST(CWait, MadeOnceWithItsAnimationThenClosed) {
  // Loaded as data only, for its resources; it is freed after the window that was created from it
  // has closed.
  HMODULE res = LoadLibraryExW(u"LuRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  CWait wait;
  ASSERT_EQ(wait.Create(nullptr, res, 1033), 1);
  HWND h = wait.m_hWnd;
  ASSERT_NE(h, nullptr);
  // A second Create does nothing.
  EXPECT_EQ(wait.Create(nullptr, res, 1041), 1);
  EXPECT_EQ(wait.m_hWnd, h);
  // The second call passed 1041, so 1033 here shows that it left the first call's language alone
  // although it also returned 1.
  EXPECT_EQ(wait.m_wLang, 1033);
  WCHAR cls[32] = {};
  GetClassNameW(h, cls, 32);
  EXPECT_EQ(n(cls), "TZLUAPP_WAITING");
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.right - rc.left, 300);
  EXPECT_EQ(rc.bottom - rc.top, 80);
  EXPECT_TRUE(IsWindowVisible(h));

  HWND animation = GetDlgItem(h, 137);
  ASSERT_NE(animation, nullptr);
  RECT client, a;
  GetClientRect(h, &client);
  GetWindowRect(animation, &a);
  POINT at{a.left, a.top};
  // GetWindowRect gives screen coordinates, while the expected place is a fraction of the client
  // area. The divisions drop remainders: a client area of 300 by 80 would put the corner at 37,
  // 26.
  ScreenToClient(h, &at);
  EXPECT_EQ(a.right - a.left, 32);
  EXPECT_EQ(at.x, client.right / 8);
  EXPECT_EQ(at.y, client.bottom / 3);

  wait.SetTextID(210);
  EXPECT_EQ(n(wait.m_strText.c_str()), n(TzLu_GetResString(res, 1033, 210)));
  // Setting the text does not start the animation; it plays only after Draw.
  EXPECT_FALSE(SendMessageW(animation, ACM_ISPLAYING, 0, 0));
  wait.Draw();
  EXPECT_TRUE(SendMessageW(animation, ACM_ISPLAYING, 0, 0));
  wait.Close();
  // Tested through the copy in h, so the result does not depend on what Close leaves in m_hWnd.
  EXPECT_FALSE(IsWindow(h));
  FreeLibrary(res);
}

}  // namespace
