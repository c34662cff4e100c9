// Engine fills against Ghostscript: the same shapes drawn through the DC on
// the reference driver and rendered by gs from PostScript differ only on
// pixels next to an edge.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_test_util.h"

using namespace gditest;

namespace {

constexpr LONG kW = 600, kH = 1000;  // 2 x 3.33 inches at 300 dpi

// A single closed outline in device pixels, with y growing downwards. The first point is the
// start, so pts must not be empty.
struct Shape {
  const char* name;
  std::vector<POINT> pts;
  bool bezier;  // points are a Bézier run (1 + 3n)
  int mode;     // ALTERNATE or WINDING
};

// Turns 300 dpi pixels into 72 per inch points and flips y, because PostScript's origin is at the
// bottom left. For (300, 100) that is 300 * 0.24 = 72 and (1000 - 100) * 0.24 = 216.
std::string ps_point(const POINT& p) {
  std::ostringstream o;
  o << p.x * 72.0 / 300 << " " << (kH - p.y) * 72.0 / 300;
  return o.str();
}

// Renders the shape with Ghostscript; answers the page (1 = ink) or empty.
std::vector<BYTE> ghostscript(const Shape& s, const std::string& dir) {
  std::ofstream ps(dir + "/in.ps");
  // The page size is 144 x 240 points, which at 300 dpi is exactly kW x kH pixels, so the two
  // pictures compare without scaling.
  ps << "%!PS\n<< /PageSize [" << kW * 72.0 / 300 << " " << kH * 72.0 / 300
     << "] >> setpagedevice\nnewpath " << ps_point(s.pts[0]) << " moveto\n";
  if (s.bezier) {
    // Each curve takes three points after the current one. The blob's 7 points give i = 1 and i =
    // 4; an incomplete group at the end would be left out.
    for (size_t i = 1; i + 2 < s.pts.size(); i += 3)
      ps << ps_point(s.pts[i]) << " " << ps_point(s.pts[i + 1]) << " " << ps_point(s.pts[i + 2])
         << " curveto\n";
  } else {
    for (size_t i = 1; i < s.pts.size(); ++i) ps << ps_point(s.pts[i]) << " lineto\n";
  }
  // PostScript's fill uses the nonzero winding rule and eofill the even-odd rule, matching WINDING
  // and ALTERNATE.
  ps << "closepath " << (s.mode == WINDING ? "fill" : "eofill") << "\nshowpage\n";
  // Closing flushes the stream; gs runs next and must find the complete program on disk.
  ps.close();
  std::string cmd = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pbmraw -r300 -sOutputFile=" + dir +
                    "/out.pbm " + dir + "/in.ps > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream in(dir + "/out.pbm", std::ios::binary);
  // Header tokens, skipping "#" comment lines, then one white-space byte.
  auto token = [&]() {
    std::string t;
    int c;
    while ((c = in.get()) != EOF) {
      if (c == '#' && t.empty()) {
        while ((c = in.get()) != EOF && c != '\n') {
        }
        continue;
      }
      // The white space that ends a token is consumed with it. After the height token the stream
      // therefore stands on the first raster byte, as the raw format needs.
      if (std::isspace(c)) {
        if (t.empty()) continue;
        break;
      }
      t += char(c);
    }
    return t;
  };
  std::string magic = token();
  int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
  // Any other size would put the rows out of step with the kW-wide page array, so it counts as a
  // failure.
  if (magic != "P4" || w != kW || h != kH) return {};
  std::vector<BYTE> page(size_t(kW) * kH);
  // Raw PBM pads each row to whole bytes: (600 + 7) / 8 = 75.
  int row = (w + 7) / 8;
  std::vector<char> buf(static_cast<size_t>(row));
  for (int y = 0; y < h; ++y) {
    in.read(buf.data(), row);
    // The leftmost pixel is the highest bit. Pixel x = 10 lies in byte 1 and is shifted down by 7
    // - 2 = 5.
    for (int x = 0; x < w; ++x) page[size_t(y) * kW + x] = (BYTE(buf[x / 8]) >> (7 - x % 8)) & 1;
  }
  // A short file leaves the stream failed, which turns a partial page into the empty failure
  // answer.
  return in ? page : std::vector<BYTE>{};
}

TEST(Ghostscript, EngineFillsMatchWithinAPixelOfEdges) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ghostscript";
  Driver drv("pel_refdrv.so");
  ASSERT_TRUE(drv.ok());
  std::string base = std::filesystem::temp_directory_path().string() + "/pelgdi-gs-XXXXXX";
  // mkdtemp overwrites the X characters in place, so it needs a writable, zero-terminated copy
  // rather than the string itself.
  std::vector<char> tmpl(base.begin(), base.end());
  tmpl.push_back(0);
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::string dir = tmpl.data();
  // Both stars share their points and differ only in fill mode: the middle is inked under WINDING
  // and left open under ALTERNATE.
  const Shape shapes[] = {
      {"star", {{300, 100}, {420, 480}, {100, 240}, {500, 240}, {180, 480}}, false, WINDING},
      {"star-eo", {{300, 100}, {420, 480}, {100, 240}, {500, 240}, {180, 480}}, false, ALTERNATE},
      {"blob", {{100, 600}, {100, 400}, {500, 400}, {500, 600}, {500, 800}, {100, 800}, {100, 600}},
       true, WINDING},
  };
  for (const Shape& s : shapes) {
    // The hook flags cover blits, text and copies but not path fills, so the fill under test is
    // the engine's own.
    drv.set(kW, kH, 256, 0x40002410, HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_COPYBITS);
    HDC dc = make_dc();
    ASSERT_NE(dc, nullptr);
    one_page(dc, [&] {
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      SetPolyFillMode(dc, s.mode);
      BeginPath(dc);
      MoveToEx(dc, s.pts[0].x, s.pts[0].y, nullptr);
      if (s.bezier)
        PolyBezierTo(dc, s.pts.data() + 1, DWORD(s.pts.size() - 1));
      else
        for (size_t i = 1; i < s.pts.size(); ++i) LineTo(dc, s.pts[i].x, s.pts[i].y);
      CloseFigure(dc);
      EndPath(dc);
      FillPath(dc);
    });
    DeleteDC(dc);
    // The DC is already gone here, but drv still holds the module loaded, so its pixels can be
    // read for the comparison.
    std::vector<BYTE> ref = ghostscript(s, dir);
    ASSERT_FALSE(ref.empty()) << s.name;
    auto ours = [&](LONG x, LONG y) {
      return x < 0 || y < 0 || x >= kW || y >= kH ? 0 : drv.pixel(x, y);
    };
    int inked = 0, off_edge = 0;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        int a = ours(x, y);
        inked += a;
        if (a == ref[size_t(y) * kW + x]) continue;
        // An edge of either picture passes within a pixel.
        auto theirs = [&](LONG xx, LONG yy) {
          return xx < 0 || yy < 0 || xx >= kW || yy >= kH ? 0 : int(ref[size_t(yy) * kW + xx]);
        };
        // A differing pixel is excused if, in its 3 x 3 neighbourhood, either picture changes
        // value. It counts as off the edge only when ours is a throughout and theirs is 1 - a
        // throughout.
        bool edge = false;
        for (int dy = -1; dy <= 1 && !edge; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (ours(x + dx, y + dy) != a || theirs(x + dx, y + dy) != 1 - a) edge = true;
        if (!edge) ++off_edge;
      }
    // Guards against an empty success: two blank pages would also agree everywhere.
    EXPECT_GT(inked, 10000) << s.name;
    EXPECT_EQ(off_edge, 0) << s.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
