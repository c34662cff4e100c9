// Writes the shadow image of an owner window as a 32-bit bottom-up BMP
// (the layered window's pixels as they are, premultiplied alpha) and the
// owner's outline as a plain PBM, for the shadow's goldens and checks.
// Usage: pelwizshadow rect W H OUT.bmp OUTLINE.pbm
//        pelwizshadow roundrect W H ELLIPSE_W ELLIPSE_H OUT.bmp OUTLINE.pbm
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frameshadow.h"

namespace {

void put16(std::string& s, unsigned v) { s.append({char(v & 0xFF), char((v >> 8) & 0xFF)}); }
void put32(std::string& s, unsigned v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

int usage(FILE* out = stderr) {
  std::fprintf(out, "usage: pelwizshadow rect W H OUT.bmp OUTLINE.pbm | roundrect W H EW EH OUT.bmp OUTLINE.pbm\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return 0;
  }
  if (argc < 6) return usage();
  const std::string kind = argv[1];
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return usage();
  int next = 4, ew = 0, eh = 0;
  if (kind == "roundrect") {
    if (argc < 8) return usage();
    ew = std::atoi(argv[4]);
    eh = std::atoi(argv[5]);
    next = 6;
  } else if (kind != "rect") {
    return usage();
  }
  const std::string out = argv[next], outline = argv[next + 1];

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"PelShadowOwner";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"PelShadowOwner", u"", WS_POPUP, 100, 50, w, h, nullptr, nullptr, nullptr, nullptr);
  if (!owner) return 1;
  if (kind == "roundrect") SetWindowRgn(owner, CreateRoundRectRgn(0, 0, w + 1, h + 1, ew, eh), FALSE);
  RECT r{};
  GetWindowRect(owner, &r);

  CFrameShadow shadow;
  const int W = w + 2 * shadow.m_nSpread, H = h + 2 * shadow.m_nSpread;
  std::vector<uint32_t> bits(static_cast<size_t>(W) * H, 0xDEADBEEFu);
  shadow.RenderShadowBits(r, bits.data(), owner);

  std::string bmp = "BM";
  const unsigned image = static_cast<unsigned>(bits.size() * 4);
  put32(bmp, 14 + 40 + image);
  put32(bmp, 0);
  put32(bmp, 14 + 40);
  put32(bmp, 40);
  put32(bmp, static_cast<unsigned>(W));
  put32(bmp, static_cast<unsigned>(H));
  put16(bmp, 1);
  put16(bmp, 32);
  put32(bmp, 0);
  put32(bmp, image);
  for (int i = 0; i < 4; ++i) put32(bmp, 0);
  bmp.append(reinterpret_cast<const char*>(bits.data()), image);
  std::ofstream(out, std::ios::binary) << bmp;

  // The owner's outline, as the window's region gives it.
  HRGN region = CreateRectRgn(0, 0, w, h);
  GetWindowRgn(owner, region);
  std::string pbm = "P1\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pbm += PtInRegion(region, x, y) ? '1' : '0';
    pbm += '\n';
  }
  DeleteObject(region);
  std::ofstream(outline, std::ios::binary) << pbm;
  DestroyWindow(owner);
  return 0;
}
