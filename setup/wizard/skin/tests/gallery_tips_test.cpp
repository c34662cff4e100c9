// The gallery's tip page headless: each tip shows after the mouse rests on
// its button, with the pointer at the mouse; the page with the titled tip
// equals its golden picture (within one level a channel, ImageMagick), the
// same picture the Xvfb script compares with the real window.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "gallery.h"
#include "skin_harness.h"
#include "tippage.h"

namespace gallerytips {

std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST(GalleryTips, EachTipShowsAtTheMouse) {
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  CGalleryTipsDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryTemplate));
  dlg.ShowWindow(SW_SHOW);
  skintest::Pump();
  ASSERT_EQ(dlg.buttons.size(), 3u);
  std::string titled;
  for (size_t i = 0; i < dlg.buttons.size(); ++i) {
    HWND b = dlg.buttons[i]->m_hWnd;
    const POINT at = skintest::Centre(b);
    skintest::Mouse(b, WM_MOUSEMOVE, at);
    skintest::Advance(150);
    ASSERT_TRUE(::IsWindowVisible(dlg.tip.m_hWnd)) << i;
    POINT mouse = at;
    ::ClientToScreen(b, &mouse);
    RECT r{};
    ::GetWindowRect(dlg.tip.m_hWnd, &r);
    EXPECT_EQ(dlg.tip.GetPlacement(), 0);
    EXPECT_EQ(r.left + 26, mouse.x);
    EXPECT_EQ(r.top, mouse.y);
    if (i == 1) {
      PelFrame f;
      ASSERT_TRUE(pel_render(dlg.m_hWnd, f));
      titled = resources.dir() + "/tips-titled.png";
      ASSERT_TRUE(pel_write_png(f, titled));
    }
  }
  EXPECT_EQ(dlg.shown, (std::vector<int>{kTipPageFirstButton, kTipPageFirstButton + 1, kTipPageFirstButton + 2}));
  dlg.DestroyWindow();
  skintest::Pump();

  const std::string golden = std::string(PEL_SKIN_TESTDATA) + "/tips-titled.png";
  if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1')
    std::ofstream(golden, std::ios::binary) << skintest::slurp(titled);
  if (Shell("command -v compare").empty()) GTEST_SKIP() << "ImageMagick is not installed";
  EXPECT_EQ(Shell("compare -metric AE -fuzz 0.4% '" + titled + "' '" + golden + "' null: 2>&1"), "0");
}

}  // namespace gallerytips
