// The gallery headless: its picture is the golden one and the same when made
// again; ImageMagick reads the scheme table's colours back from the PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gallery.h"
#include "skin_harness.h"
#include "uxmessagebox.h"
#include "uxskin.h"

namespace {

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

std::string Picture(const std::string& path) {
  CGalleryDlg dlg;
  EXPECT_TRUE(dlg.Create(kGalleryTemplate));
  dlg.ShowWindow(SW_SHOW);
  skintest::Pump();
  PelFrame f;
  EXPECT_TRUE(pel_render(dlg.m_hWnd, f));
  EXPECT_TRUE(pel_write_png(f, path));
  dlg.DestroyWindow();
  skintest::Pump();
  return skintest::slurp(path);
}

TEST(Gallery, GoldenPictureAndSchemeColours) {
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  const std::string mine = resources.dir() + "/gallery.png";
  const std::string first = Picture(mine);
  EXPECT_EQ(Picture(resources.dir() + "/again.png"), first) << "a second run draws the same bytes";
  const std::string golden = std::string(PEL_SKIN_TESTDATA) + "/gallery.png";
  if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1') {
    std::ofstream(golden, std::ios::binary) << first;
  }
  EXPECT_EQ(first, skintest::slurp(golden)) << "differs from " << golden;
  if (run("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
  struct Probe {
    int x, y;
    const char* rgb;
  } probes[] = {
      {44, 56, "00838D"},   // scheme 1 body
      {180, 56, "007373"},  // hot
      {316, 56, "005E5E"},  // pressed
      {312, 66, "005E5E"},  // with its border
      {40, 106, "8C8C8C"},  // scheme 0 border
      {600, 56, "B2DADD"},  // scheme 1 disabled body (COLORREF 0xDDDAB2)
      {613, 101, "B6B6B6"},  // disabled text on a scheme 0 button, a stem wholly covered
      {325, 143, "B6B6B6"},  // the disabled label's
      {1000, 200, "FFFFFF"},  // the page
  };
  std::string fmt;
  for (const Probe& p : probes) fmt += "%[hex:p{" + std::to_string(p.x) + "," + std::to_string(p.y) + "}] ";
  const std::string got = run("convert '" + mine + "' -format '" + fmt + "' info:");
  std::string want;
  for (const Probe& p : probes) want += std::string(p.rgb) + " ";
  EXPECT_EQ(got, want);
}

// Under UI language 1041 the controls take the Japanese face, which the
// pinned Japanese font draws: the page differs from the English one.
TEST(Gallery, JapaneseFaceUnderLanguage1041) {
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  const std::string english = Picture(resources.dir() + "/en.png");
  UXStyle::SetUILanguage(1041);
  CGalleryDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryTemplate));
  EXPECT_EQ(std::u16string(dlg.labels[0]->GetLogFont().lfFaceName), u"Meiryo");
  dlg.DestroyWindow();
  EXPECT_NE(Picture(resources.dir() + "/ja.png"), english);
  UXStyle::SetUILanguage(1033);
}

// A message box over the gallery: the page under its veil and the box, each
// as its golden picture; Escape answers 1.
TEST(Gallery, MessageBoxOverTheVeiledPage) {
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  CGalleryDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryTemplate));
  dlg.ShowWindow(SW_SHOW);
  skintest::Pump();
  std::string page, box;
  bool done = false;
  pel_set_idle_script([&](HWND modal) {
    if (done) return false;
    done = true;
    PelFrame f;
    pel_render(dlg.m_hWnd, f);
    pel_write_png(f, resources.dir() + "/page.png");
    pel_render(modal, f);
    pel_write_png(f, resources.dir() + "/box.png");
    skintest::Key(VK_ESCAPE);
    return true;
  });
  HWND open = ::GetDlgItem(dlg.m_hWnd, kGalleryBoxButton + 1);  // type 1
  skintest::Mouse(open, WM_LBUTTONDOWN, skintest::Centre(open));
  skintest::Mouse(open, WM_LBUTTONUP, skintest::Centre(open));
  pel_set_idle_script(nullptr);
  EXPECT_EQ(dlg.lastAnswer, 1);
  for (const char* name : {"page.png", "box.png"}) {
    const std::string mine = skintest::slurp(resources.dir() + "/" + name);
    const std::string golden = std::string(PEL_SKIN_TESTDATA) + "/gallery-box-" + name;
    if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(golden, std::ios::binary) << mine;
    EXPECT_FALSE(mine.empty());
    EXPECT_EQ(mine, skintest::slurp(golden)) << golden;
  }
  dlg.DestroyWindow();
}

}  // namespace
