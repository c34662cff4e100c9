// Fills, brushes, images and clips on whole pages through the printing-system
// stand-in: the pages the bridge makes, exact where the drawing is, and
// against Ghostscript's render of the script's twin within a pixel of edges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pgs_page.h"
#include "platform/gditrace.h"

namespace {

Box PageBox(const PgsOutput& out, double x, double y, double w, double h, int dpi = 300) {
  return Box{PgsPrinter::px(x, dpi) - out.offsetX, PgsPrinter::px(y, dpi) - out.offsetY,
             PgsPrinter::px(x + w, dpi) - out.offsetX, PgsPrinter::px(y + h, dpi) - out.offsetY};
}

Box Inner(const Box& b, int by = 1) { return Box{b.l + by, b.t + by, b.r - by, b.b - by}; }

bool HaveGhostscript() { return std::system("command -v gs > /dev/null") == 0; }

// Prints the script and renders its twin; one page each.
struct Printed {
  PgsOutput out;
  std::vector<Page> gs;
  const Page& page(size_t i = 0) const { return out.pages[i].black; }
};

void PrintAndRender(PgsPrinter& printer, const std::string& script, const PgsJob& job, Printed* p, bool twin = true) {
  std::string error;
  ASSERT_TRUE(printer.print(script, job, &p->out, &error)) << error;
  ASSERT_FALSE(p->out.pages.empty());
  if (!twin) return;
  ASSERT_TRUE(printer.ghostscript(script, job, p->out, &p->gs, &error)) << error;
  ASSERT_EQ(p->gs.size(), p->out.pages.size());
}

// BLACKNESS, then WHITENESS inside it, then a solid black brush: exact
// boxes, and Ghostscript's render agrees.
TEST(BlitPage, BlacknessWhitenessAndSolidBrush) {
  if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const std::string script =
      "paper 60 40\nstartdoc \"fills\"\nstartpage\n"
      "patblt 6 6 30 20 blackness\npatblt 10 10 10.5 8 whiteness\n"
      "brush solid 0 0 0\npatblt 40 8 12 25 patcopy\n"
      "endpage\nenddoc\n";
  Printed p;
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(printer, script, PgsJob{}, &p));
  const Page& page = p.page();
  const Box black = PageBox(p.out, 6, 6, 30, 20), white = PageBox(p.out, 10, 10, 10.5, 8),
            brush = PageBox(p.out, 40, 8, 12, 25);
  Page want(page.width, page.height);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if ((black.has(x, y) && !white.has(x, y)) || brush.has(x, y)) want.set(x, y);
  EXPECT_TRUE(page.ink == want.ink);
  std::string first;
  EXPECT_EQ(pgs_pages::edge_differences(page, p.gs[0], {}, &first), 0) << first;
}

// A 50 % gray brush inks half its box (2 % either way) when grays are
// halftoned (flag item 1311), and solid otherwise; the twin's screen is
// Ghostscript's, so only the share is compared.
TEST(BlitPage, GrayBrushInksHalf) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const std::string script =
      "paper 60 40\nstartdoc \"gray\"\nstartpage\nbrush solid 128 128 128\npatblt 6 6 40 25 patcopy\n"
      "endpage\nenddoc\n";
  for (const bool halftoned : {true, false}) {
    PgsJob job;
    if (halftoned) job.items = {{1311, 1}};
    Printed p;
    ASSERT_NO_FATAL_FAILURE(PrintAndRender(printer, script, job, &p, false));
    const Box box = PageBox(p.out, 6, 6, 40, 25);
    EXPECT_NEAR(pgs_pages::ink_share(p.page(), box), halftoned ? 0.5 : 1.0, 0.02);
    EXPECT_EQ(pgs_pages::ink_share(p.page(), Box{0, 0, p.page().width, box.t}), 0.0);
    EXPECT_EQ(pgs_pages::ink_share(p.page(), Box{0, box.b, p.page().width, p.page().height}), 0.0);
  }
}

// The six hatches, each in two boxes at places of different phase: the
// ink is one 24 x 24 tile repeated from the page's origin (the same in both
// boxes, so anchored to the page, not to the box), and the tile has the
// hatch's lines: uniform rows, uniform columns, constant along either
// diagonal, or the union of two such families.
TEST(BlitPage, HatchesAreExactAndAnchoredToThePage) {
  enum Kind { H = 1, V = 2, F = 4, B = 8 };
  struct Case {
    const char* kind;
    int lines;
  } cases[] = {{"horizontal", H}, {"vertical", V}, {"fdiagonal", F}, {"bdiagonal", B}, {"cross", H | V},
               {"diagcross", F | B}};
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  std::string script = "paper 60 60\nstartdoc \"hatches\"\n";
  for (const Case& c : cases)
    script += std::string("startpage\nbrush hatch ") + c.kind + " 0 0 0\npatblt 6 6 20 15 patcopy\n" +
              "patblt 30.3 27.9 17 19 patcopy\nendpage\n";
  script += "enddoc\n";
  Printed p;
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(printer, script, PgsJob{}, &p, false));
  ASSERT_EQ(p.out.pages.size(), 6u);
  constexpr int kTile = 24;
  auto mod = [](int v) { return ((v % kTile) + kTile) % kTile; };
  for (size_t i = 0; i < 6; ++i) {
    const Case& c = cases[i];
    const Page& page = p.page(i);
    const Box boxes[2] = {PageBox(p.out, 6, 6, 20, 15), PageBox(p.out, 30.3, 27.9, 17, 19)};
    ASSERT_NE(mod(boxes[0].l), mod(boxes[1].l));
    int tile[kTile][kTile];
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        const int px = boxes[0].l + mod(x - boxes[0].l), py = boxes[0].t + mod(y - boxes[0].t);
        tile[y][x] = page.at(px, py);
      }
    long wrong = 0, inked = 0;
    for (const Box& b : boxes)
      for (int y = b.t; y < b.b; ++y)
        for (int x = b.l; x < b.r; ++x) wrong += page.at(x, y) != tile[mod(y)][mod(x)];
    EXPECT_EQ(wrong, 0) << c.kind << ": one tile from the page's origin";
    // The families of lines: a row, column or diagonal all inked.
    bool row[kTile] = {}, col[kTile] = {}, fd[kTile] = {}, bd[kTile] = {};
    for (int k = 0; k < kTile; ++k) {
      row[k] = col[k] = fd[k] = bd[k] = true;
      for (int j = 0; j < kTile; ++j) {
        row[k] = row[k] && tile[k][j];
        col[k] = col[k] && tile[j][k];
        fd[k] = fd[k] && tile[j][mod(j + k)];
        bd[k] = bd[k] && tile[j][mod(k - j)];
      }
    }
    long mismatched = 0;
    bool any[4] = {};
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        const bool on = ((c.lines & H) && row[y]) || ((c.lines & V) && col[x]) || ((c.lines & F) && fd[mod(x - y)]) ||
                        ((c.lines & B) && bd[mod(x + y)]);
        mismatched += tile[y][x] != int(on);
        inked += tile[y][x];
        any[0] = any[0] || row[y];
        any[1] = any[1] || col[x];
        any[2] = any[2] || fd[mod(x - y)];
        any[3] = any[3] || bd[mod(x + y)];
      }
    EXPECT_EQ(mismatched, 0) << c.kind << ": only the hatch's lines";
    for (int f = 0; f < 4; ++f) {
      if (c.lines & (1 << f)) {
        EXPECT_TRUE(any[f]) << c.kind << " family " << f;
      }
    }
    EXPECT_GT(inked, 0) << c.kind;
    // Nothing outside the boxes.
    EXPECT_EQ(pgs_pages::ink_share(page, Box{0, 0, page.width, boxes[0].t}), 0) << c.kind;
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A 64 x 48 pixel bitmap of 4-pixel blocks: P4 bytes.
std::string Blocks1Bit(int w, int h) {
  std::string s = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; ++y)
    for (int xb = 0; xb < (w + 7) / 8; ++xb) {
      unsigned char byte = 0;
      for (int b = 0; b < 8; ++b) {
        const int x = xb * 8 + b;
        if (x < w && ((x / 4 + y / 4) % 3 == 0 || y == 0 || x == w - 1)) byte |= static_cast<unsigned char>(0x80 >> b);
      }
      s += char(byte);
    }
  return s;
}

// A 1-bit image placed pixel for pixel is put exactly; stretched twice its
// size it agrees with Ghostscript's render within a pixel of edges.
TEST(BlitPage, OneBitImagesExactAndStretched) {
  if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const int w = 64, h = 48;
  WriteFile(printer.scratch() + "/blocks.pbm", Blocks1Bit(w, h));
  // 25.4 mm is 300 pixels at 300 dpi; 64 pixels are 5.41867 mm.
  const std::string script =
      "paper 60 40\nstartdoc \"dib\"\nstartpage\n"
      "image 25.4 8.4667 5.41867 4.064 \"blocks.pbm\"\n"
      "image 8 20 10.83733 8.128 \"blocks.pbm\"\n"
      "endpage\nenddoc\n";
  PgsJob job;
  job.imageFolder = printer.scratch();
  Printed p;
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(printer, script, job, &p));
  const Page& page = p.page();
  const Box exact = PageBox(p.out, 25.4, 8.4667, 5.41867, 4.064);
  ASSERT_EQ(exact.r - exact.l, w);
  ASSERT_EQ(exact.b - exact.t, h);
  const std::string bits = Blocks1Bit(w, h);
  const size_t start = bits.size() - size_t(w / 8 * h);
  long wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int ink = (static_cast<unsigned char>(bits[start + size_t(y * (w / 8) + x / 8)]) >> (7 - x % 8)) & 1;
      wrong += page.at(exact.l + x, exact.t + y) != ink;
    }
  EXPECT_EQ(wrong, 0);
  std::string first;
  EXPECT_EQ(pgs_pages::edge_differences(page, p.gs[0], {}, &first), 0) << first;
}

// A 24-bit image of black, white and mid-gray columns, halftoned by the
// engine: black columns all ink, white none, gray about half.
TEST(BlitPage, ColourImageHalftoned) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const int w = 48, h = 32;
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char v = x < 16 ? 0 : x < 32 ? 255 : 128;
      ppm += std::string(3, char(v));
    }
  WriteFile(printer.scratch() + "/cols.ppm", ppm);
  const std::string script =
      "paper 60 40\nstartdoc \"rgb\"\nstartpage\nimage 8 8 24 16 \"cols.ppm\"\nendpage\nenddoc\n";
  PgsJob job;
  job.imageFolder = printer.scratch();
  Printed p;
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(printer, script, job, &p, false));
  const Page& page = p.page();
  EXPECT_EQ(pgs_pages::ink_share(page, Inner(PageBox(p.out, 8, 8, 8, 16), 4)), 1.0);
  EXPECT_EQ(pgs_pages::ink_share(page, Inner(PageBox(p.out, 16, 8, 8, 16), 4)), 0.0);
  EXPECT_NEAR(pgs_pages::ink_share(page, Inner(PageBox(p.out, 24, 8, 8, 16), 2)), 0.5, 0.06);
}

// A rectangle clip, a triangle clip (a region of one rectangle a row, far
// more than 50) and a clip of two pieces: everything inside is put, nothing
// outside; Ghostscript's render agrees within a pixel of edges.
TEST(BlitPage, ClipsPutCompletely) {
  if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript is missing (scripts/deps.sh)";
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const std::string script =
      "paper 60 60\nstartdoc \"clips\"\n"
      "startpage\nclip rect 10 10 30 25.5\npatblt 5 5 40 40 blackness\nendpage\n"
      "startpage\nclip polygon 8 8 50 12 20 48\nbrush solid 0 0 0\npatblt 5 5 50 50 patcopy\nendpage\n"
      "enddoc\n";
  Printed p;
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(printer, script, PgsJob{}, &p));
  ASSERT_EQ(p.out.pages.size(), 2u);
  EXPECT_TRUE(pgs_pages::ink_box(p.page(0)).l == PageBox(p.out, 10, 10, 20, 15.5).l);
  EXPECT_EQ(pgs_pages::ink_share(p.page(0), PageBox(p.out, 10, 10, 20, 15.5)), 1.0);
  EXPECT_EQ(p.page(0).inked(), long(PageBox(p.out, 10, 10, 20, 15.5).r - PageBox(p.out, 10, 10, 20, 15.5).l) *
                                   (PageBox(p.out, 10, 10, 20, 15.5).b - PageBox(p.out, 10, 10, 20, 15.5).t));
  for (size_t i = 0; i < 2; ++i) {
    std::string first;
    EXPECT_EQ(pgs_pages::edge_differences(p.page(i), p.gs[i], {}, &first), 0) << "page " << i + 1 << first;
  }
  EXPECT_GT(p.page(1).inked(), 10000);
}

// Two planes: a red brush goes to the colour plane only, black to the black
// plane; a 24-bit image of red and gray puts red on the colour plane and the
// gray (halftoned) on the black plane.
TEST(BlitPage, TwoPlanesRouteByColour) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const int w = 48, h = 32;
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ppm += x < 24 ? std::string("\xff\x00\x00", 3) : std::string(3, char(96));
  WriteFile(printer.scratch() + "/redgray.ppm", ppm);
  const std::string script =
      "paper 60 40\nstartdoc \"planes\"\nstartpage\n"
      "brush solid 255 0 0\npatblt 5 5 10 8 patcopy\nbrush solid 0 0 0\npatblt 20 5 10 8 patcopy\n"
      "image 8 18 24 16 \"redgray.ppm\"\nendpage\nenddoc\n";
  PgsJob job;
  job.items = {{1326, 1}, {1328, 1}, {443, 128}};  // judged by saturation
  job.dpi = 400;                                  // the TZMMR output's resolution
  job.imageFolder = printer.scratch();
  Printed p;
  ASSERT_NO_FATAL_FAILURE(PrintAndRender(printer, script, job, &p, false));
  const PgsPage& page = p.out.pages[0];
  const Box red = PageBox(p.out, 5, 5, 10, 8, 400), black = PageBox(p.out, 20, 5, 10, 8, 400);
  EXPECT_EQ(pgs_pages::ink_share(page.color, red), 1.0);
  EXPECT_EQ(pgs_pages::ink_share(page.black, red), 0.0);
  EXPECT_EQ(pgs_pages::ink_share(page.black, black), 1.0);
  EXPECT_EQ(pgs_pages::ink_share(page.color, black), 0.0);
  const Box redPart = Inner(PageBox(p.out, 8, 18, 12, 16, 400), 2),
            grayPart = Inner(PageBox(p.out, 20, 18, 12, 16, 400), 2);
  EXPECT_GT(pgs_pages::ink_share(page.color, redPart), 0.5);  // reduced by the colour plane's values
  EXPECT_EQ(pgs_pages::ink_share(page.black, redPart), 0.0);
  EXPECT_EQ(pgs_pages::ink_share(page.color, grayPart), 0.0);
  const double gray = pgs_pages::ink_share(page.black, grayPart);
  EXPECT_GT(gray, 0.3);
  EXPECT_LT(gray, 0.9);
}

}  // namespace

namespace {

// A DIB of w x h pixels, 1 bit with the given table or 24 bits, rows
// bottom-up as the engine takes them; ink(x, y) picks the first colour.
struct TestDib {
  std::vector<BYTE> info, bits;
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

TestDib MakeDib(int w, int h, int bpp, const std::vector<COLORREF>& table, const std::function<bool(int, int)>& first,
                COLORREF a = 0, COLORREF b = 0xFFFFFF) {
  TestDib d;
  d.info.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * table.size(), 0);
  BITMAPINFOHEADER hdr{};
  hdr.biSize = sizeof hdr;
  hdr.biWidth = w;
  hdr.biHeight = h;
  hdr.biPlanes = 1;
  hdr.biBitCount = WORD(bpp);
  hdr.biCompression = BI_RGB;
  hdr.biClrUsed = DWORD(table.size());
  std::memcpy(d.info.data(), &hdr, sizeof hdr);
  auto* rgb = reinterpret_cast<RGBQUAD*>(d.info.data() + sizeof hdr);
  for (size_t i = 0; i < table.size(); ++i)
    rgb[i] = RGBQUAD{BYTE(table[i] >> 16), BYTE(table[i] >> 8), BYTE(table[i]), 0};
  const size_t stride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
  d.bits.assign(stride * size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    BYTE* row = d.bits.data() + stride * size_t(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const bool f = first(x, y);
      if (bpp == 1) {
        if (!f) row[x / 8] |= BYTE(0x80 >> (x % 8));  // index 1 for the second colour
      } else {
        const COLORREF c = f ? a : b;
        row[3 * x] = BYTE(c >> 16);
        row[3 * x + 1] = BYTE(c >> 8);
        row[3 * x + 2] = BYTE(c);
      }
    }
  }
  return d;
}

bool Checker(int x, int y) { return ((x / 6) + (y / 5)) % 2 == 0; }

// Blits the scripts cannot say, drawn by calls on the stand-in's DC: a
// do-nothing rop4 0xAAAA over black leaves it; 1-bit DIBs with {black,
// white} and {white, black} tables put the same picture; a 24-bit DIB with
// SRCAND inks its black pixels only; 0xF0F0 with a monochrome or a colour
// pattern brush and a masked rop4 reach the engine's EngBitBlt.
TEST(BlitCalls, RopsTablesAndEngineHandOff) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const int w = 60, h = 40;
  const TestDib blackWhite = MakeDib(w, h, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, Checker);
  const TestDib whiteBlack = MakeDib(w, h, 1, {RGB(255, 255, 255), RGB(0, 0, 0)}, [](int x, int y) {
    return !Checker(x, y);
  });
  const TestDib rgb = MakeDib(w, h, 24, {}, Checker);
  BYTE pattern[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  pel::gdi::trace_clear();
  pel::gdi::trace_enable(true);
  PgsOutput out;
  std::string error;
  const bool ok = printer.printCalls(
      50, 40, 2, PgsJob{},
      [&](HDC dc, int page) {
        if (page == 0) {
          bool done = PatBlt(dc, 20, 20, 100, 50, BLACKNESS);
          done = PatBlt(dc, 10, 10, 200, 100, 0x00AA0029) && done;
          done = StretchDIBits(dc, 20, 100, w, h, 0, 0, w, h, blackWhite.bits.data(), blackWhite.bmi(), DIB_RGB_COLORS,
                               SRCCOPY) > 0 && done;
          done = StretchDIBits(dc, 100, 100, w, h, 0, 0, w, h, whiteBlack.bits.data(), whiteBlack.bmi(), DIB_RGB_COLORS,
                               SRCCOPY) > 0 && done;
          done = StretchDIBits(dc, 180, 100, w, h, 0, 0, w, h, rgb.bits.data(), rgb.bmi(), DIB_RGB_COLORS, SRCAND) > 0 &&
                 done;
          return done;
        }
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
        HBRUSH brush = CreatePatternBrush(bits);
        HGDIOBJ old = SelectObject(dc, brush);
        bool done = PatBlt(dc, 20, 20, 64, 64, PATCOPY);
        // A colour pattern brush: black and red columns.
        void* pixels = nullptr;
        const TestDib tile = MakeDib(8, 8, 24, {}, [](int x, int) { return x < 4; }, RGB(0, 0, 0), RGB(255, 0, 0));
        HBITMAP colour = CreateDIBSection(dc, tile.bmi(), DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (colour && pixels) std::memcpy(pixels, tile.bits.data(), tile.bits.size());
        HBRUSH colourBrush = colour ? CreatePatternBrush(colour) : nullptr;
        SelectObject(dc, colourBrush);
        done = colourBrush && PatBlt(dc, 200, 20, 64, 64, PATCOPY) && done;
        SelectObject(dc, brush);
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP source = CreateBitmap(8, 8, 1, 1, pattern);
        HGDIOBJ oldSource = SelectObject(memory, source);
        HBITMAP mask = CreateBitmap(8, 8, 1, 1, pattern);
        done = MaskBlt(dc, 100, 20, 8, 8, memory, 0, 0, mask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY)) && done;
        SelectObject(memory, oldSource);
        DeleteDC(memory);
        SelectObject(dc, old);
        for (HGDIOBJ o : {HGDIOBJ(brush), HGDIOBJ(bits), HGDIOBJ(source), HGDIOBJ(mask), HGDIOBJ(colourBrush),
                          HGDIOBJ(colour)})
          if (o) DeleteObject(o);
        return done;
      },
      &out, &error);
  pel::gdi::trace_enable(false);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(out.pages.size(), 2u);
  const Page& page = out.pages[0].black;
  EXPECT_EQ(pgs_pages::ink_share(page, Box{20, 20, 120, 70}), 1.0);
  EXPECT_EQ(pgs_pages::ink_share(page, Box{10, 10, 210, 20}), 0.0);
  long wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int ink = Checker(x, y);
      wrong += page.at(20 + x, 100 + y) != ink;
      wrong += page.at(100 + x, 100 + y) != ink;
      wrong += page.at(180 + x, 100 + y) != ink;
    }
  EXPECT_EQ(wrong, 0);
  // The engine paints the pattern brush it was handed back: half ink.
  EXPECT_NEAR(pgs_pages::ink_share(out.pages[1].black, Box{20, 20, 84, 84}), 0.5, 0.01);
  EXPECT_EQ(pgs_pages::ink_share(out.pages[1].black, Box{0, 0, 20, 20}), 0.0);
  // The colour pattern: its black columns inked, every 8 pixels.
  EXPECT_EQ(pgs_pages::ink_share(out.pages[1].black, Box{200, 20, 204, 84}), 1.0);
  EXPECT_EQ(pgs_pages::ink_share(out.pages[1].black, Box{208, 20, 212, 84}), 1.0);
  int pattern0F0 = 0;
  bool masked = false;
  for (const std::string& line : pel::gdi::trace_lines()) {
    if (line.rfind("EngBitBlt ", 0) != 0) continue;
    if (line.size() > 7 && line.substr(line.size() - 7) == " 0xF0F0") ++pattern0F0;
    if (line.size() > 7 && line.substr(line.size() - 7) == " 0xCCAA") masked = true;
  }
  EXPECT_EQ(pattern0F0, 2) << "both pattern brushes";
  EXPECT_TRUE(masked);
}

// 0xB8B8 with a red brush and a 1-bit source on two planes: the brush
// lands where the source is black, all of it on the colour plane. On a
// second page a gray 24-bit image with SRCAND puts only the black plane.
TEST(BlitCalls, TwoPlanesRedBrushThroughSourceAndGrayAnd) {
  PgsPrinter printer;
  ASSERT_TRUE(printer.ok());
  const int w = 64, h = 40;
  const TestDib source = MakeDib(w, h, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, Checker);
  PgsJob job;
  job.items = {{1326, 1}, {1328, 1}, {443, 128}};
  job.dpi = 400;
  PgsOutput out;
  std::string error;
  const TestDib gray = MakeDib(w, h, 24, {}, Checker, RGB(40, 40, 40), RGB(255, 255, 255));
  ASSERT_TRUE(printer.printCalls(
      40, 30, 2, job,
      [&](HDC dc, int index) {
        if (index == 1)
          return StretchDIBits(dc, 30, 30, w, h, 0, 0, w, h, gray.bits.data(), gray.bmi(), DIB_RGB_COLORS, SRCAND) > 0;
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        const bool done = StretchDIBits(dc, 30, 30, w, h, 0, 0, w, h, source.bits.data(), source.bmi(),
                                        DIB_RGB_COLORS, 0x00B8074A) > 0;
        SelectObject(dc, old);
        DeleteObject(red);
        return done;
      },
      &out, &error))
      << error;
  ASSERT_EQ(out.pages.size(), 2u);
  const PgsPage& page = out.pages[0];
  EXPECT_EQ(page.black.inked(), 0);
  EXPECT_EQ(out.pages[1].color.inked(), 0);
  EXPECT_GT(out.pages[1].black.inked(), 0);
  EXPECT_EQ(pgs_pages::ink_share(out.pages[1].black, Box{0, 0, out.pages[1].black.width, 30}), 0.0);
  long wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) wrong += page.color.at(30 + x, 30 + y) != int(Checker(x, y));
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(page.color.inked(), pgs_pages::ink_share(page.color, Box{30, 30, 30 + w, 30 + h}) * w * h);
}

}  // namespace
