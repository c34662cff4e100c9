// The real-window acceptance's page, headless: moves, a hover, clicks on the
// shaped balloon and its cut corner and a drag; its script gives the golden
// trace and pictures that the run under Xvfb (xvfb/page_driver.cpp) must
// give again through GTK and the X server.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "test_page.h"

namespace {

using peltest::TestPage;

void click(HWND top, int x, int y) {
  pel_input_mouse(top, WM_LBUTTONDOWN, x, y);
  pel_input_mouse(top, WM_LBUTTONUP, x, y);
  pel_pump();
}

void expect_golden(const PelFrame& f, const std::string& name, const std::string& dir, const std::string& tag = "") {
  const std::string mine = dir + "/" + tag + name, golden = std::string(PEL_USER_TESTDATA) + "/" + name;
  ASSERT_TRUE(pel_write_png(f, mine));
  if (peltest::updating_golden()) peltest::write_file(golden, peltest::read_file(mine));
  EXPECT_EQ(peltest::read_file(mine), peltest::read_file(golden)) << name;
}

TEST(TestPage, HeadlessScriptGivesTheGoldens) {
  ::setenv("PEL_FAKE_TIME", "1700000000", 1);
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  peltest::TempDir dir;
  TestPage page;
  HWND p = page.page();
  peltest::Hover(p, POINT{210, 140});  // onto the tile
  EXPECT_TRUE(page.hot());
  peltest::Advance(300);
  EXPECT_EQ(page.hovers(), 0) << "hovered before the hover time";
  peltest::Advance(150);
  EXPECT_EQ(page.hovers(), 1);
  peltest::Hover(p, POINT{500, 300});  // off it, still on the page
  EXPECT_FALSE(page.hot());
  click(p, TestPage::kNext.x, TestPage::kNext.y);
  ASSERT_TRUE(IsWindowVisible(page.balloon()));
  PelFrame f;
  ASSERT_TRUE(pel_render(p, f));
  EXPECT_EQ(f.width, TestPage::kW);
  EXPECT_EQ(f.height, TestPage::kH);
  expect_golden(f, "page-1.png", dir.path());
  ASSERT_TRUE(pel_render(page.balloon(), f));
  expect_golden(f, "page-balloon.png", dir.path());
  // The balloon's cut corner is the page's; inside, the balloon takes it.
  click(page.balloon(), 1, 1);
  EXPECT_TRUE(IsWindowVisible(page.balloon()));
  click(page.balloon(), 30, 20);
  EXPECT_FALSE(IsWindowVisible(page.balloon()));
  click(p, TestPage::kBack.x, TestPage::kBack.y);
  ASSERT_TRUE(pel_render(p, f));
  expect_golden(f, "page-2.png", dir.path());
  // A drag on the header band carries the page; it draws as before.
  peltest::Drag(p, POINT{300, 20}, POINT{340, 50});
  RECT r{};
  GetWindowRect(p, &r);
  EXPECT_EQ(r.left, TestPage::kX + 40);
  EXPECT_EQ(r.top, TestPage::kY + 30);
  ASSERT_TRUE(pel_render(p, f));
  expect_golden(f, "page-2.png", dir.path(), "moved-");
  const std::string golden = std::string(PEL_USER_TESTDATA) + "/page.trace";
  if (peltest::updating_golden()) peltest::write_file(golden, page.trace);
  EXPECT_EQ(page.trace, peltest::read_file(golden));
}

}  // namespace
