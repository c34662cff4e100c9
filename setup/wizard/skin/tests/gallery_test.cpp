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
  if (run("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
  // The title's ink is as wide as ImageMagick draws its text in the pinned
  // face's own file at the label's 20 pixels: IPAPGothic in Japanese, DejaVu
  // Sans else (the two differ by 23 pixels).
  auto width = [&](const std::string& source) {
    return run("convert " + source + " -trim -format %w info:");
  };
  auto drawn = [&](const std::string& file) {
    return width("-background white -fill black -font " + file + " -pointsize 20 'label:Wizard skin gallery'");
  };
  const std::string title = " -crop 560x28+40+12 +repage";
  EXPECT_EQ(width("'" + resources.dir() + "/ja.png'" + title),
            drawn("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"));
  EXPECT_EQ(width("'" + resources.dir() + "/en.png'" + title), drawn("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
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

namespace {

// The gallery's top level at one moment as a PNG; PEL_UPDATE_GOLDEN=1 records it.
void ExpectGolden(HWND top, const std::string& dir, const std::string& name) {
  PelFrame f;
  ASSERT_TRUE(pel_render(top, f));
  ASSERT_TRUE(pel_write_png(f, dir + "/" + name));
  const std::string mine = skintest::slurp(dir + "/" + name), golden = std::string(PEL_SKIN_TESTDATA) + "/" + name;
  if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(golden, std::ios::binary) << mine;
  EXPECT_TRUE(mine == skintest::slurp(golden)) << "differs from " << golden;
}

}  // namespace

// The script that gallery_xvfb.sh plays with xdotool on the real window: a
// hover, a press that opens a box answered with Escape, Alt, Tab and Enter
// that opens another. Its trace and pictures are what the window must give.
TEST(Gallery, ScriptTraceAndPictures) {
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  CGalleryDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryTemplate));
  dlg.ShowWindow(SW_SHOW);
  skintest::Pump();
  const std::string dir = resources.dir();
  auto at = [&](UINT message, int x, int y) {
    pel_input_mouse(dlg.m_hWnd, message, x, y);
    skintest::Pump();
  };
  int boxes = 0;
  pel_set_idle_script([&](HWND modal) {
    if (boxes++ == 0) {
      ExpectGolden(dlg.m_hWnd, dir, "gallery-box-page.png");
      ExpectGolden(modal, dir, "gallery-box-box.png");
    }
    skintest::Key(VK_ESCAPE);
    return true;
  });
  at(WM_MOUSEMOVE, 1000, 20);
  at(WM_MOUSEMOVE, 390, 563);  // Type 1
  ExpectGolden(dlg.m_hWnd, dir, "gallery-script-hover.png");
  at(WM_LBUTTONDOWN, 390, 563);
  at(WM_LBUTTONUP, 390, 563);
  at(WM_MOUSEMOVE, 1000, 20);
  skintest::Key(VK_MENU);
  ExpectGolden(dlg.m_hWnd, dir, "gallery-script-alt.png");
  skintest::Key(VK_TAB);
  skintest::Key(VK_RETURN);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(boxes, 2);
  const std::string golden = std::string(PEL_SKIN_TESTDATA) + "/gallery.trace";
  if (const char* u = std::getenv("PEL_UPDATE_GOLDEN"); u && *u == '1') std::ofstream(golden) << dlg.trace;
  EXPECT_EQ(dlg.trace, skintest::slurp(golden));
  dlg.DestroyWindow();
  if (run("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
  // ImageMagick reads the pictures: what changed from the still page lies
  // where the script acted. Hover: Type 1 alone, in scheme 0's hot colour.
  // Alt: the 'N' of "&Name" gets its underline in the text colour; beside
  // that only Type 1 (focused after its box) differs.
  const std::string data = PEL_SKIN_TESTDATA, still = data + "/gallery.png";
  auto changed = [&](const std::string& name, const std::string& paint) {
    return run("convert '" + still + "' '" + data + "/" + name + "' -compose difference -composite -threshold 0 " +
               paint + " -format %@ info: 2>/dev/null");
  };
  EXPECT_EQ(changed("gallery-script-hover.png", ""), "118x28+331+549");
  EXPECT_EQ(run("convert '" + data + "/gallery-script-hover.png' -format '%[hex:p{335,563}]' info:"), "D8D8D8");
  EXPECT_EQ(changed("gallery-script-alt.png", "-fill black -draw 'rectangle 330,548 449,577'"), "11x1+40+155");
  EXPECT_EQ(run("convert '" + data + "/gallery-script-alt.png' -format '%[hex:p{40,155}]%[hex:p{50,155}]' info:"),
            "0A0A0A0A0A0A");
}
