// Any bytes as a tip: two bytes of width and flags, then a style sheet up to
// the first U+0000 (when the flags ask for one) and the UTF-16 mark-up;
// prepared, measured and drawn into a memory DC, then hovered and clicked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/wingdi.h"
#include "uxmarkuprenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Missing header bytes count as 0: even an empty input is measured.
  const int width = size > 0 ? data[0] * 4 : 0;
  const uint8_t flags = size > 1 ? data[1] : 0;
  std::u16string text(size > 2 ? (size - 2) / 2 : 0, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
  CUXMarkupRenderer r;
  if (flags & 1) {
    const size_t end = text.find(u'\0');
    const std::u16string sheet = text.substr(0, end);
    r.SetStyleSheet(sheet.c_str());
    text = end == std::u16string::npos ? std::u16string() : text.substr(end + 1);
  }
  r.m_nMaxWidth = width;
  r.m_bFixedWidth = (flags & 2) ? 1 : 0;
  r.m_bConvertLineBreaks = (flags & 4) ? 0 : 1;
  r.m_bColorsEnabled = (flags & 8) ? 0 : 1;
  r.m_margins[1] = flags >> 4;
  r.m_margins[3] = flags >> 4;

  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 256;
  bi.bmiHeader.biHeight = -256;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bm);
  SIZE s{};
  text.push_back(u'\0');
  r.MeasureText(dc, text.c_str(), &s);
  // Drawn at the measured size and, as the tooltip does, narrower.
  r.Draw(dc, RECT{0, 0, s.cx, s.cy});
  r.Draw(dc, RECT{3, 2, s.cx / 2, s.cy});
  for (const CUXMarkupLink& l : std::vector<CUXMarkupLink>(r.GetLinks())) {
    r.OnSetCursor(POINT{l.rect.left, l.rect.top});
    if (l.kind == 2) r.OnClick(POINT{l.rect.left, l.rect.top});
  }
  r.OnSetCursor(POINT{-5, -5});
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  return 0;
}
