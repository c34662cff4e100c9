// pelwizmarkup render TEXT [--width N] [--lang L] [--png OUT]: measures one
// tip text as a tooltip of that width does, prints its size and line
// records, and draws it on white into OUT.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/present.h"
#include "platform/utf.h"
#include "platform/wingdi.h"
#include "uxmarkuprenderer.h"
#include "uxskin.h"

namespace {

// Returns 2, so that "return Usage()" both prints the line and gives the exit status for bad
// arguments; --help prints to stdout and ignores the value.
int Usage(FILE* out = stderr) {
  std::fprintf(out, "usage: pelwizmarkup render TEXT [--width N] [--lang L] [--png OUT]\n");
  return 2;
}

}  // namespace

// Exit status 0 means success, 2 bad arguments or text, and 1 a bitmap or PNG that could not be
// made.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    Usage(stdout);
    return 0;
  }
  if (argc < 3 || std::strcmp(argv[1], "render")) return Usage();
  std::u16string text;
  if (!pel::utf8_to_utf16(argv[2], text)) {
    std::fprintf(stderr, "pelwizmarkup: the text is not UTF-8\n");
    return 2;
  }
  int width = 0;
  const char* png = nullptr;
  for (int i = 3; i < argc; ++i) {
    // The options all take a value, so one standing last, as in "render T --width", is refused
    // before its name is looked at.
    if (i + 1 >= argc) return Usage();
    // atoi turns text that is no number into 0, which below means no fixed width.
    if (!std::strcmp(argv[i], "--width")) width = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--lang")) UXStyle::SetUILanguage(static_cast<WORD>(std::atoi(argv[++i])));
    else if (!std::strcmp(argv[i], "--png")) png = argv[++i];
    else return Usage();
  }
  if (width < 0 || width > kPelMaxSurfaceSide) {
    std::fprintf(stderr, "pelwizmarkup: the width must lie between 0 and %d\n", kPelMaxSurfaceSide);
    return 2;
  }
  CUXMarkupRenderer r;  // after the language: the default style sheet follows it
  r.m_nMaxWidth = width;
  r.m_bFixedWidth = width ? 1 : 0;
  HDC dc = CreateCompatibleDC(nullptr);
  // Measured as drawn: on a 32-bit surface of the screen's kind.
  auto surface = [dc](int w, int h, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run top-down, so the pixels can be copied into the frame in
    // order without flipping.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
  };
  void* probeBits = nullptr;
  HBITMAP probe = surface(1, 1, &probeBits);
  HGDIOBJ before = SelectObject(dc, probe);
  SIZE s{};
  r.MeasureText(dc, text.c_str(), &s);
  // The probe is deselected first, because GDI does not delete a bitmap still selected into a DC.
  SelectObject(dc, before);
  DeleteObject(probe);
  std::printf("size %ld x %ld\n", long(s.cx), long(s.cy));
  for (const CUXMarkupLine& l : r.GetLines())
    std::printf("line width %d height %d descent %d percent %d align %d spaces %d wrapped %d\n", l.width, l.height,
                l.descent, l.percent, l.align, l.spaces, l.wrapped);
  int status = 0;
  if (png) {
    // Clamped at both ends: a text that measures 0 still gives an image one pixel wide, and one
    // beyond the limit is cut off, since Draw below gets the full measured size.
    const int w = std::max<int>(1, std::min<int>(s.cx, kPelMaxSurfaceSide));
    const int h = std::max<int>(1, std::min<int>(s.cy, kPelMaxSurfaceSide));
    void* bits = nullptr;
    HBITMAP bm = surface(w, h, &bits);
    if (!bm || !bits) {
      std::fprintf(stderr, "pelwizmarkup: no %d x %d bitmap\n", w, h);
      DeleteDC(dc);
      return 1;
    }
    HGDIOBJ old = SelectObject(dc, bm);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    r.Draw(dc, RECT{0, 0, s.cx, s.cy});
    PelFrame f;
    f.width = w;
    f.height = h;
    const auto* px = static_cast<const uint32_t*>(bits);
    // Rows of 32-bit pixels need no padding, so w * h values lie in one run; the casts to size_t
    // keep the product from overflowing int.
    f.pixels.assign(px, px + size_t(w) * size_t(h));
    // Clears the top byte, which GDI drawing does not maintain as alpha: 0xFF123456 becomes
    // 0x123456.
    for (uint32_t& p : f.pixels) p &= 0xFFFFFF;
    // Removes an earlier picture, so that after a failed write it is not mistaken for this run's.
    std::remove(png);
    if (!pel_write_png(f, png)) {
      std::perror(png);
      status = 1;
    }
    SelectObject(dc, old);
    DeleteObject(bm);
  }
  DeleteDC(dc);
  return status;
}
