// The real-window acceptance's page, headless: its script gives the golden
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

void expect_golden(const PelFrame& f, const std::string& name, const std::string& dir) {
  const std::string mine = dir + "/" + name, golden = std::string(PEL_USER_TESTDATA) + "/" + name;
  ASSERT_TRUE(pel_write_png(f, mine));
  if (peltest::updating_golden()) peltest::write_file(golden, peltest::read_file(mine));
  EXPECT_EQ(peltest::read_file(mine), peltest::read_file(golden)) << name;
}

TEST(TestPage, HeadlessScriptGivesTheGoldens) {
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  peltest::TempDir dir;
  TestPage page;
  HWND p = page.page();
  pel_input_mouse(p, WM_MOUSEMOVE, 210, 140);  // onto the tile
  pel_pump();
  EXPECT_TRUE(page.hot());
  pel_input_mouse(p, WM_MOUSEMOVE, 500, 300);  // off it
  pel_pump();
  click(p, TestPage::kNext.x, TestPage::kNext.y);
  ASSERT_TRUE(IsWindowVisible(page.balloon()));
  PelFrame f;
  ASSERT_TRUE(pel_render(p, f));
  EXPECT_EQ(f.width, TestPage::kW);
  EXPECT_EQ(f.height, TestPage::kH);
  expect_golden(f, "page-1.png", dir.path());
  ASSERT_TRUE(pel_render(page.balloon(), f));
  expect_golden(f, "page-balloon.png", dir.path());
  click(page.balloon(), 30, 20);
  EXPECT_FALSE(IsWindowVisible(page.balloon()));
  click(p, TestPage::kBack.x, TestPage::kBack.y);
  ASSERT_TRUE(pel_render(p, f));
  expect_golden(f, "page-2.png", dir.path());
  const std::string golden = std::string(PEL_USER_TESTDATA) + "/page.trace";
  if (peltest::updating_golden()) peltest::write_file(golden, page.trace);
  EXPECT_EQ(page.trace, peltest::read_file(golden));
}

}  // namespace
