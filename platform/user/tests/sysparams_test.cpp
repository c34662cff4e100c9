// The desktop's fixed answers, and the faces they name drawing as the pinned
// fonts do.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/winerror.h"
#include "platform/winuser.h"

namespace {

std::u16string face_of(const LOGFONTW& lf) { return std::u16string(lf.lfFaceName); }

TEST(SystemParameters, NonClientMetricsGiveTheMessageFont) {
  const struct {
    UINT size;
    UINT param;
    bool ok;
  } cases[] = {
      {sizeof(NONCLIENTMETRICSW), sizeof(NONCLIENTMETRICSW), true},
      {sizeof(NONCLIENTMETRICSW), 0, true},
      {offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth), 0, true},  // older callers
      {sizeof(NONCLIENTMETRICSW) - 8, 0, false},
      {sizeof(NONCLIENTMETRICSW), 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    NONCLIENTMETRICSW m;
    std::memset(&m, 0xAB, sizeof m);
    m.cbSize = c.size;
    SetLastError(0);
    ASSERT_EQ(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, c.param, &m, 0), c.ok ? TRUE : FALSE);
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
      continue;
    }
    EXPECT_EQ(face_of(m.lfMessageFont), u"Segoe UI");
    EXPECT_EQ(m.lfMessageFont.lfHeight, -12);  // 9 points at 96 dpi
    EXPECT_EQ(m.lfMessageFont.lfWeight, 400);
    EXPECT_EQ(face_of(m.lfCaptionFont), u"Segoe UI");
    EXPECT_EQ(m.cbSize, c.size);
    if (c.size < sizeof m) {  // nothing past the caller's size is written
      EXPECT_EQ(static_cast<unsigned>(m.iPaddedBorderWidth), 0xABABABABu);
    }
  }
}

TEST(SystemParameters, CuesAndGradientsAreOffAndOthersFail) {
  for (UINT action : {SPI_GETKEYBOARDCUES, SPI_GETGRADIENTCAPTIONS}) {
    BOOL on = TRUE;
    EXPECT_TRUE(SystemParametersInfoW(action, 0, &on, 0));
    EXPECT_FALSE(on);
    EXPECT_FALSE(SystemParametersInfoW(action, 0, nullptr, 0));
  }
  BOOL v = 0;
  EXPECT_FALSE(SystemParametersInfoW(0x7777, 0, &v, 0));
}

// A face's drawing of a text on a 32-bit memory DC.
std::vector<BYTE> drawn(const char16_t* face, const std::u16string& text) {
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{40, 120, -24, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bm = SelectObject(dc, bm);
  PatBlt(dc, 0, 0, 120, 24, WHITENESS);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  std::memcpy(lf.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * sizeof(char16_t));
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old_f = SelectObject(dc, f);
  ExtTextOutW(dc, 2, 2, 0, nullptr, text.c_str(), UINT(text.size()), nullptr);
  std::vector<BYTE> out(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + 120 * 24 * 4);
  SelectObject(dc, old_f);
  SelectObject(dc, old_bm);
  DeleteObject(f);
  DeleteDC(dc);
  DeleteObject(bm);
  return out;
}

TEST(SystemParameters, WindowsFacesDrawAsTheirPinnedFonts) {
  const struct {
    const char16_t* face;
    const char16_t* pinned;
    std::u16string text;
  } cases[] = {
      {u"Segoe UI", u"DejaVu Sans", u"Install Wg"},
      {u"Microsoft Sans Serif", u"DejaVu Sans", u"Install Wg"},
      {u"Meiryo", u"IPAPGothic", u"インストール"},
  };
  for (const auto& c : cases) {
    const auto ours = drawn(c.face, c.text), pinned = drawn(c.pinned, c.text);
    EXPECT_EQ(ours, pinned) << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face));
    EXPECT_NE(ours, drawn(u"Courier New", c.text));  // the comparison sees faces
  }
}

}  // namespace
