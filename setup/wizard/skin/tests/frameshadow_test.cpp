// The page shadow's window: offered only where the presenter shows alpha,
// one per owner, following the owner's shows, moves and sizes, and gone
// with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "frameshadow.h"
#include "platform/present.h"

namespace {

// A presenter chosen from PEL_UI for one test; back to none after.
struct Ui {
  explicit Ui(bool alpha) {
    const char* base = std::getenv("TMPDIR");
    dir = std::string(base && *base ? base : "/tmp") + "/pelshadow-XXXXXX";
    if (!::mkdtemp(dir.data())) dir.clear();
    ::setenv("PEL_UI", ("png:" + dir + (alpha ? ",alpha" : "")).c_str(), 1);
    pel_set_presenter(nullptr);
    CFrameShadow::ResetForTests();
  }
  ~Ui() {
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    CFrameShadow::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

HWND MakeOwner(int x, int y, int w, int h) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"ShadowTestOwner";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, u"ShadowTestOwner", u"", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

TEST(FrameShadow, NothingWhereThePresenterShowsNoAlpha) {
  Ui ui(false);
  EXPECT_EQ(CFrameShadow::RegisterShadowClass(GetModuleHandleW(nullptr)), 0);
  HWND owner = MakeOwner(40, 30, 200, 100);
  CFrameShadow shadow;
  ShowWindow(owner, SW_SHOW);
  shadow.Attach(owner);
  EXPECT_EQ(CFrameShadow::ForOwner(owner), nullptr);
  EXPECT_EQ(shadow.m_nStatus, 0);
  DestroyWindow(owner);
}

TEST(FrameShadow, FollowsItsOwner) {
  Ui ui(true);
  ASSERT_EQ(CFrameShadow::RegisterShadowClass(GetModuleHandleW(nullptr)), 1);
  EXPECT_EQ(CFrameShadow::RegisterShadowClass(GetModuleHandleW(nullptr)), 0);
  HWND owner = MakeOwner(40, 30, 200, 100);
  auto shadow = std::make_unique<CFrameShadow>();
  ShowWindow(owner, SW_SHOW);
  shadow->Attach(owner);
  ASSERT_EQ(CFrameShadow::ForOwner(owner), shadow.get());
  HWND layer = shadow->m_hShadowWnd;
  ASSERT_TRUE(IsWindow(layer));
  EXPECT_TRUE(GetWindowLongPtrW(layer, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  EXPECT_TRUE(IsWindowVisible(layer));
  EXPECT_EQ(shadow->m_nStatus, CFrameShadow::kEnabled | CFrameShadow::kShadowVisible | CFrameShadow::kOwnerVisible);
  RECT r = RectOf(layer);
  EXPECT_EQ(r.left, 35);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.right - r.left, 210);
  EXPECT_EQ(r.bottom - r.top, 110);

  // A second attach keeps the one shadow.
  shadow->Attach(owner);
  EXPECT_EQ(shadow->m_hShadowWnd, layer);

  // A move takes the shadow along.
  SetWindowPos(owner, nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  r = RectOf(layer);
  EXPECT_EQ(r.left, 95);
  EXPECT_EQ(r.top, 75);

  // Hidden with its owner, shown again with it.
  ShowWindow(owner, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(layer));
  EXPECT_EQ(shadow->m_nStatus & CFrameShadow::kShadowVisible, 0);
  ShowWindow(owner, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(layer));

  // Minimized: no shadow; a grown owner redraws at its next paint.
  SendMessageW(owner, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_FALSE(IsWindowVisible(layer));
  SendMessageW(owner, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
  EXPECT_TRUE(IsWindowVisible(layer));
  shadow->m_bRedrawOnPaint = FALSE;
  SetWindowPos(owner, nullptr, 0, 0, 300, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(shadow->m_bRedrawOnPaint);
  SendMessageW(owner, WM_PAINT, 0, 0);
  EXPECT_FALSE(shadow->m_bRedrawOnPaint);
  r = RectOf(layer);
  EXPECT_EQ(r.right - r.left, 310);
  EXPECT_EQ(r.bottom - r.top, 170);

  // The shadow goes with its owner.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(layer));
  EXPECT_EQ(CFrameShadow::ForOwner(owner), nullptr);
}

TEST(FrameShadow, AShadowThatDiesFirstLetsGoOfItsOwner) {
  Ui ui(true);
  ASSERT_EQ(CFrameShadow::RegisterShadowClass(GetModuleHandleW(nullptr)), 1);
  HWND owner = MakeOwner(10, 10, 120, 80);
  ShowWindow(owner, SW_SHOW);
  HWND layer = nullptr;
  {
    CFrameShadow shadow;
    shadow.Attach(owner);
    layer = shadow.m_hShadowWnd;
    ASSERT_TRUE(IsWindow(layer));
  }
  EXPECT_EQ(CFrameShadow::ForOwner(owner), nullptr);
  EXPECT_FALSE(IsWindow(layer));
  EXPECT_EQ(GetWindowLongPtrW(owner, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  // The owner still answers (and sizes) without the shadow.
  SetWindowPos(owner, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  DestroyWindow(owner);
}

}  // namespace
