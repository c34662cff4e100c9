// The gallery headless: its picture is the golden one and the same when made
// again; ImageMagick reads the scheme table's colours back from the PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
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

// The gallery's links show cursor 2027 of its module: the size and hot spot
// of skin2027.cur's directory, and its picture as ImageMagick reads the file.
TEST(Gallery, LinksShowTheSkinCursor) {
  skintest::SkinResources resources(PEL_SKIN_GALLERY, "gallery.rc");
  CGalleryDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryTemplate));
  skintest::Pump();
  const HCURSOR own = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2027));
  ASSERT_NE(own, nullptr);
  ASSERT_FALSE(dlg.links.empty());
  for (const auto& link : dlg.links) EXPECT_EQ(link->GetLinkCursor(), own);
  SetCursor(nullptr);
  ::SendMessageW(dlg.links[0]->m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.links[0]->m_hWnd),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), own);
  dlg.DestroyWindow();
  skintest::Pump();

  const std::string cur = std::string(PEL_SKIN_ART) + "/skin2027.cur";
  const std::string file = skintest::slurp(cur);
  ASSERT_GE(file.size(), 22u);
  auto u16 = [&](size_t at) {
    return unsigned(static_cast<unsigned char>(file[at])) | unsigned(static_cast<unsigned char>(file[at + 1])) << 8;
  };
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(own, &ii));
  EXPECT_FALSE(ii.fIcon);
  EXPECT_EQ(ii.xHotspot, u16(10));
  EXPECT_EQ(ii.yHotspot, u16(12));
  BITMAP bm{};
  GetObjectW(ii.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(static_cast<unsigned>(bm.bmWidth), static_cast<unsigned char>(file[6]));
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) {
    GetObjectW(ii.hbmColor, sizeof bm, &bm);
    DeleteObject(ii.hbmColor);
  }
  EXPECT_EQ(bm.bmHeight, 32);
  // Drawn on white, it is the file's picture with its clear pixels white.
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{40, 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib);
  RECT all{0, 0, 32, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, own, 0, 0, 0, nullptr, DI_NORMAL);
  const std::vector<uint32_t> ours(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + 32 * 32);
  DeleteDC(dc);
  DeleteObject(dib);
  if (run("command -v convert").empty()) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string rgba = resources.dir() + "/cursor.rgba";
  ASSERT_EQ(std::system(("convert 'cur:" + cur + "' -depth 8 'rgba:" + rgba + "' 2>/dev/null").c_str()), 0);
  const std::string theirs = skintest::slurp(rgba);
  ASSERT_EQ(theirs.size(), 32u * 32 * 4);
  int clear = 0;
  for (int i = 0; i < 32 * 32; ++i) {
    const auto* px = reinterpret_cast<const unsigned char*>(theirs.data()) + 4 * i;
    const uint32_t want = px[3] == 0 ? 0xFFFFFF : (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
    clear += px[3] == 0;
    ASSERT_EQ(ours[i] & 0xFFFFFF, want) << i % 32 << "," << i / 32;
  }
  EXPECT_GT(clear, 0);
  EXPECT_LT(clear, 32 * 32);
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
  // face's own file at the em of the label's 24-pixel cell: 16 pixels in
  // IPAPGothic for Meiryo (whose cell is one and a half ems), 20 in DejaVu
  // Sans else.
  auto width = [&](const std::string& source) {
    return run("convert " + source + " -trim -format %w info:");
  };
  auto drawn = [&](const std::string& file, int em) {
    return width("-background white -fill black -font " + file + " -pointsize " + std::to_string(em) +
                 " 'label:Wizard skin gallery'");
  };
  const std::string title = " -crop 560x28+40+12 +repage";
  EXPECT_EQ(width("'" + resources.dir() + "/ja.png'" + title),
            drawn("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", 16));
  EXPECT_EQ(width("'" + resources.dir() + "/en.png'" + title),
            drawn("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20));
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
