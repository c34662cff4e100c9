// The titled tip (a heading, a rule, a three-sentence body) measured and
// drawn at 400 pixels by the tips' renderer, against the same text in the
// same font files laid out by Pango (pango_layout_get_pixel_size and a cairo
// draw): rounds interleaved, each round's median per text, the medians of
// the rounds compared; the ratio printed with the machine's load.
// Bar: ours takes at most 2 x Pango's time.
// Usage: markup_bench [rounds]
#include <pango/pangocairo.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/wingdi.h"
#include "uxmarkuprenderer.h"

namespace {

constexpr int kWidth = 400, kPerRound = 50;
const char16_t kTip[] =
    u"<left><h2>Did you know...</h2><br><hr color=black></left><br>The printer can be found by its address on "
    u"the network. Type the address in the box below and press Search. When the printer does not answer, check "
    u"that it is switched on and connected to the same network.</span><br></span>";
// The same text for Pango: the pinned files of the tips' faces (heading 20 px
// bold, body 17 px cells, as the renderer's fonts have them).
const char kPango[] =
    "<span font_desc='DejaVu Sans Bold 16px'>Did you know...</span>\n"
    "<span font_desc='DejaVu Sans 14px'>The printer can be found by its address on the network. Type the address "
    "in the box below and press Search. When the printer does not answer, check that it is switched on and "
    "connected to the same network.</span>";

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // Ours: one renderer, as a tooltip keeps, on a 32-bit DIB.
  CUXMarkupRenderer renderer;
  renderer.m_nMaxWidth = kWidth;
  renderer.m_bFixedWidth = 1;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kWidth;
  bi.bmiHeader.biHeight = -200;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bm);
  // Pango: one cairo surface and context, a layout per text.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, 200);
  cairo_t* cr = cairo_create(surface);

  SIZE oursSize{};
  int pangoW = 0, pangoH = 0;
  auto ours = [&] {
    renderer.MeasureText(dc, kTip, &oursSize);
    renderer.Draw(dc, RECT{0, 0, oursSize.cx, oursSize.cy});
  };
  auto pango = [&] {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_width(layout, kWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_markup(layout, kPango, -1);
    pango_layout_get_pixel_size(layout, &pangoW, &pangoH);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
    // The rule under the heading.
    cairo_move_to(cr, 0, 22.5);
    cairo_line_to(cr, kWidth, 22.5);
    cairo_stroke(cr);
    g_object_unref(layout);
  };
  ours();  // warm the glyph caches of both
  pango();
  std::vector<double> roundsOurs, roundsPango;
  for (int r = 0; r < rounds; ++r) {
    std::vector<double> a, b;
    for (int i = 0; i < kPerRound; ++i) {
      double t0 = now_ms();
      ours();
      double t1 = now_ms();
      pango();
      double t2 = now_ms();
      a.push_back(t1 - t0);
      b.push_back(t2 - t1);
    }
    roundsOurs.push_back(median(a));
    roundsPango.push_back(median(b));
  }
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  const double mo = median(roundsOurs), mp = median(roundsPango);
  std::printf("titled tip at %d px: ours %ld x %ld, Pango %d x %d; %d rounds of %d interleaved runs, load %.2f\n",
              kWidth, long(oursSize.cx), long(oursSize.cy), pangoW, pangoH, rounds, kPerRound, load[0]);
  std::printf("measure + draw median: ours %.4f ms, Pango %.4f ms\n", mo, mp);
  std::printf("ratio ours/Pango %.3f (bar: at most 2) %s\n", mo / mp, mo <= 2 * mp ? "met" : "MISSED");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  return mo <= 2 * mp ? 0 : 2;
}
