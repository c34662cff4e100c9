// Window lookups by point: a parent's child at a point of its client area
// (visible, hidden and disabled children, what each flag skips), and the
// deepest window at a screen point.
#include "harness.h"

namespace {

// Builds one parent with four children side by side, differing in visibility, enabled state and
// transparency, plus a grandchild in two of them, then asks which window lies at a point. The
// first test uses the parent's client coordinates and looks at direct children; the second uses
// screen coordinates and descends to the deepest window. SetUp makes a fresh tree for each test
// and TearDown destroys it through the parent.
struct Lookups : ::testing::Test {
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PelLookupTest";
    RegisterClassExW(&wc);
    // Far from where other tests put their windows.
    parent = make(0, WS_POPUP | WS_VISIBLE, 3040, 2030, 300, 200, nullptr);
    // The children are 50 pixels wide and start 60 apart, at 10, 70, 130 and 190, so x alone tells
    // which one a point hits.
    visible = make(1, WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, parent);
    hidden = make(2, WS_CHILD, 70, 10, 50, 40, parent);
    disabled = make(3, WS_CHILD | WS_VISIBLE | WS_DISABLED, 130, 10, 50, 40, parent);
    transparent = make(4, WS_CHILD | WS_VISIBLE, 190, 10, 50, 40, parent, WS_EX_TRANSPARENT);
    // Covers 15 to 34 of the parent's client area in both directions, so (20, 20) is inside it and
    // (12, 12) only in its parent.
    grandchild = make(5, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, visible);
    inDisabled = make(6, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, disabled);
    pel_pump();
  }
  void TearDown() override {
    // Destroying a parent destroys its descendants, so the other handles need no call of their
    // own.
    DestroyWindow(parent);
    pel_pump();
  }
  // The id is passed only for children. For a window without a parent the same parameter would be
  // taken as a menu handle.
  HWND make(int id, DWORD style, int x, int y, int w, int h, HWND p, DWORD ex = 0) {
    return CreateWindowExW(ex, u"PelLookupTest", u"", style, x, y, w, h, p,
                           p ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)) : nullptr, nullptr, nullptr);
  }
  HWND parent = nullptr, visible = nullptr, hidden = nullptr, disabled = nullptr, transparent = nullptr,
       grandchild = nullptr, inDisabled = nullptr;
};

TEST_F(Lookups, ChildWindowFromPointOverVisibleHiddenAndDisabledChildren) {
  struct Row {
    POINT at;
    const char* where;
    // Pointers to members let a row name a window by its field; this->* reads the handle from the
    // running fixture.
    HWND Lookups::*all;  // ChildWindowFromPoint (skips nothing)
    HWND Lookups::*skipInvisible;
    HWND Lookups::*skipDisabled;
    HWND Lookups::*skipTransparent;
  };
  // Right and bottom edges are exclusive: a child at (10, 10) of 50 x 40 pixels ends at (59, 49),
  // and (60, 50) already belongs to the parent.
  const Row rows[] = {
      {{20, 20}, "visible child (over its own child)", &Lookups::visible, &Lookups::visible, &Lookups::visible,
       &Lookups::visible},
      {{80, 20}, "hidden child", &Lookups::hidden, &Lookups::parent, &Lookups::hidden, &Lookups::hidden},
      {{140, 20}, "disabled child", &Lookups::disabled, &Lookups::disabled, &Lookups::parent, &Lookups::disabled},
      {{200, 20}, "transparent child", &Lookups::transparent, &Lookups::transparent, &Lookups::transparent,
       &Lookups::parent},
      {{150, 150}, "the parent's own area", &Lookups::parent, &Lookups::parent, &Lookups::parent, &Lookups::parent},
      {{59, 49}, "a child's last pixel", &Lookups::visible, &Lookups::visible, &Lookups::visible, &Lookups::visible},
      {{60, 50}, "just past it", &Lookups::parent, &Lookups::parent, &Lookups::parent, &Lookups::parent},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ChildWindowFromPoint(parent, r.at), this->*r.all) << r.where;
    // CWP_ALL has to agree with the plain call, since neither skips anything.
    EXPECT_EQ(ChildWindowFromPointEx(parent, r.at, CWP_ALL), this->*r.all) << r.where;
    EXPECT_EQ(ChildWindowFromPointEx(parent, r.at, CWP_SKIPINVISIBLE), this->*r.skipInvisible) << r.where;
    EXPECT_EQ(ChildWindowFromPointEx(parent, r.at, CWP_SKIPDISABLED), this->*r.skipDisabled) << r.where;
    EXPECT_EQ(ChildWindowFromPointEx(parent, r.at, CWP_SKIPTRANSPARENT), this->*r.skipTransparent) << r.where;
  }
  // Outside the parent's client area there is nothing; a bad parent fails.
  for (POINT out : {POINT{-1, 5}, POINT{300, 5}, POINT{5, 200}})
    EXPECT_EQ(ChildWindowFromPoint(parent, out), nullptr) << out.x << "," << out.y;
  EXPECT_EQ(ChildWindowFromPoint(reinterpret_cast<HWND>(0x7777), POINT{1, 1}), nullptr);
}

TEST_F(Lookups, WindowFromPointFindsTheDeepestVisibleWindow) {
  // The parent is a pop-up without a frame, so its client origin is its screen position, and 3040
  // and 2030 are simply added. The point in the disabled child also lies in that child's own
  // enabled child, yet the parent is expected: a disabled window takes its whole subtree out of
  // the search.
  const struct {
    POINT screen;
    HWND Lookups::*want;
    const char* where;
  } rows[] = {
      {{3040 + 20, 2030 + 20}, &Lookups::grandchild, "a grandchild"},
      {{3040 + 12, 2030 + 12}, &Lookups::visible, "its parent around it"},
      {{3040 + 80, 2030 + 20}, &Lookups::parent, "where a hidden child is"},
      {{3040 + 140, 2030 + 20}, &Lookups::parent, "a disabled child gives its parent"},
      {{3040 + 150, 2030 + 150}, &Lookups::parent, "the parent's own area"},
  };
  for (const auto& r : rows) EXPECT_EQ(WindowFromPoint(r.screen), this->*r.want) << r.where;
  EXPECT_EQ(WindowFromPoint(POINT{3039, 2030}), nullptr) << "left of every window";
  // Only the parent is hidden. The next point found the grandchild a moment ago, so the null shows
  // that children of a hidden window are not found either.
  ShowWindow(parent, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{3060, 2050}), nullptr) << "a hidden top-level window";
}

}  // namespace
