// Text on memory DCs against FreeType itself: the same pinned face, the same
// Japanese fallback, antialiased glyphs on the baseline the face's ascender
// sets.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/screentext.h"
#include "platform/wingdi.h"

namespace {

constexpr int kW = 160, kH = 40;
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kIpa = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
const std::string kSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

// Gray levels (0 black .. 255 white) of black text on white as FreeType
// draws it: each character from `main` or else from `fallback`.
std::vector<int> freetype_reference(const std::string& main, const std::string& fallback, int pixels, int x, int y,
                                    std::u16string_view s) {
  std::vector<int> gray(kW * kH, 255);
  FT_Library lib;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face faces[2];
  EXPECT_EQ(FT_New_Face(lib, main.c_str(), 0, &faces[0]), 0) << main;
  EXPECT_EQ(FT_New_Face(lib, fallback.c_str(), 0, &faces[1]), 0) << fallback;
  for (FT_Face f : faces) FT_Set_Pixel_Sizes(f, 0, pixels);
  int base = y + static_cast<int>((faces[0]->size->metrics.ascender + 63) >> 6);
  int pen = x;
  for (char16_t c : s) {
    FT_Face f = FT_Get_Char_Index(faces[0], c) ? faces[0] : faces[1];
    EXPECT_EQ(FT_Load_Char(f, c, FT_LOAD_RENDER), 0);
    const FT_Bitmap& bm = f->glyph->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned k = 0; k < bm.width; ++k) {
        int px = pen + f->glyph->bitmap_left + static_cast<int>(k), py = base - f->glyph->bitmap_top + static_cast<int>(r);
        // Where neighbours overlap, the later one is laid over the earlier;
        // each blend rounds to the nearest level.
        if (px >= 0 && py >= 0 && px < kW && py < kH)
          gray[py * kW + px] = (gray[py * kW + px] * (255 - bm.buffer[r * bm.pitch + k]) + 127) / 255;
      }
    pen += static_cast<int>((f->glyph->advance.x + 32) >> 6);
  }
  for (FT_Face f : faces) FT_Done_Face(f);
  FT_Done_FreeType(lib);
  return gray;
}

TEST(ScreenText, ExtTextOutOnAMemoryDcIsFreeTypesRendering) {
  struct Case {
    const char16_t* face;
    bool bold;
    int height;  // lfHeight: negative is the em
    std::u16string text;
    std::string main;  // the file FreeType is asked for
  } cases[] = {
      {u"MS Shell Dlg", false, -16, u"Ag 日本", kDejaVu},
      {u"ＭＳ Ｐゴシック", false, -16, u"Ag日本語", kIpa},
      {u"MS UI Gothic", false, -12, u"用紙サイズ", kIpa},
      {u"Arial", true, -14, u"Wy 印刷", kSansBold},
  };
  for (const Case& c : cases) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kW;
    bmi.bmiHeader.biHeight = -kH;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bm, nullptr);
    std::memset(bits, 0xFF, size_t(kW) * kH * 4);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    lf.lfWeight = c.bold ? FW_BOLD : FW_NORMAL;
    std::u16string face = c.face;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    ASSERT_TRUE(ExtTextOutW(dc, 4, 6, 0, nullptr, c.text.data(), UINT(c.text.size()), nullptr));
    std::vector<int> want = freetype_reference(c.main, kIpa, -c.height, 4, 6, c.text);
    const auto* px = static_cast<const uint32_t*>(bits);
    int worst = 0, inked = 0;
    for (int i = 0; i < kW * kH; ++i) {
      int r = (px[i] >> 16) & 0xFF, g = (px[i] >> 8) & 0xFF, b = px[i] & 0xFF;
      EXPECT_TRUE(r == g && g == b) << "black text on white is gray";
      worst = std::max(worst, std::abs(r - want[i]));
      inked += want[i] < 128;
    }
    std::string name;
    for (char16_t ch : face) name += ch < 128 ? char(ch) : '?';
    EXPECT_GT(inked, 20) << name;
    // Every pixel to the level: fully inked ones are black itself, not 0x010101.
    EXPECT_EQ(worst, 0) << name;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBm);
    DeleteObject(font);
    DeleteDC(dc);
    DeleteObject(bm);
  }
}

// A control character that no face maps draws nothing and takes no room:
// a one-line text with a line break in it looks as it does without the
// break. A letter that no face has still shows the missing-glyph box.
TEST(ScreenText, AControlCharacterDrawsNothing) {
  struct Case {
    const char16_t* text;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"Review\nline one", u"Reviewline one"},
      {u"Two\r\nlines", u"Twolines"},
      {u"\tTab\x7f", u"Tab"},
      {u"\x01\x1f", u""},
  };
  pel::screentext::FontSpec spec;
  spec.pixels = 14;
  auto picture = [&](std::u16string_view s) {
    std::vector<uint32_t> bits(kW * kH, 0xFFFFFF);
    pel::screentext::Pixels px{bits.data(), kW, kH, kW};
    pel::screentext::draw(px, RECT{0, 0, kW, kH}, 2, 2, s, spec, RGB(0, 0, 0));
    return bits;
  };
  for (const Case& c : cases) {
    const std::u16string text(c.text), shown(c.shown);
    EXPECT_EQ(pel::screentext::text_width(spec, text), pel::screentext::text_width(spec, shown)) << text.size();
    EXPECT_TRUE(picture(text) == picture(shown)) << text.size();
  }
  // U+0378 is unassigned: neither face has it, and its box has ink.
  const std::vector<uint32_t> blank(kW * kH, 0xFFFFFF);
  EXPECT_GT(pel::screentext::text_width(spec, u"\u0378"), 0);
  EXPECT_FALSE(picture(u"\u0378") == blank);
}

// Text in a face added from memory is that face's rendering, and the pinned
// one's again once the face is removed.
TEST(ScreenText, AFaceAddedFromMemoryDrawsAsFreeTypeDrawsIt) {
  const std::string urw = "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf";
  std::ifstream in(urw, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
  if (data.empty()) GTEST_SKIP() << urw << " is missing (fonts-urw-base35)";
  const std::u16string text = u"Wave 42";
  auto drawn = [&] {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kW;
    bmi.bmiHeader.biHeight = -kH;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memset(bits, 0xFF, size_t(kW) * kH * 4);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    LOGFONTW lf{};
    lf.lfHeight = -18;
    std::u16string face = u"URW Gothic";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, 4, 6, 0, nullptr, text.data(), UINT(text.size()), nullptr);
    std::vector<int> gray(size_t(kW) * kH);
    for (int i = 0; i < kW * kH; ++i) gray[i] = static_cast<const uint32_t*>(bits)[i] & 0xFF;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBm);
    DeleteObject(font);
    DeleteObject(bm);
    DeleteDC(dc);
    return gray;
  };
  auto worst = [](const std::vector<int>& a, const std::vector<int>& b) {
    int w = 0;
    for (size_t i = 0; i < a.size(); ++i) w = std::max(w, std::abs(a[i] - b[i]));
    return w;
  };
  const std::vector<int> own = freetype_reference(urw, kIpa, 18, 4, 6, text);
  // Unregistered, a "Gothic" face is drawn by the pinned Japanese one.
  const std::vector<int> pinned = freetype_reference(kIpa, kIpa, 18, 4, 6, text);
  ASSERT_GT(worst(own, pinned), 64) << "the two faces must differ for this test to tell them apart";
  EXPECT_LE(worst(drawn(), pinned), 1);
  DWORD count = 0;
  HANDLE h = AddFontMemResourceEx(data.data(), DWORD(data.size()), nullptr, &count);
  ASSERT_NE(h, nullptr);
  EXPECT_LE(worst(drawn(), own), 1);
  EXPECT_TRUE(RemoveFontMemResourceEx(h));
  EXPECT_LE(worst(drawn(), pinned), 1);
}

// Controls measure with the same engine the DC draws with.
TEST(ScreenText, MetricsFollowTheFaceFile) {
  LOGFONTW lf{};
  lf.lfHeight = -16;
  std::u16string face = u"ＭＳ ゴシック";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  auto spec = pel::screentext::spec_of(lf);
  EXPECT_EQ(pel::screentext::font_file(spec.face, spec.bold), kIpa);
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face f;
  ASSERT_EQ(FT_New_Face(lib, kIpa.c_str(), 0, &f), 0);
  FT_Set_Pixel_Sizes(f, 0, 16);
  int width = 0;
  for (char16_t c : std::u16string(u"印刷 A")) {
    FT_Load_Char(f, c, FT_LOAD_DEFAULT);
    width += static_cast<int>((f->glyph->advance.x + 32) >> 6);
  }
  EXPECT_EQ(pel::screentext::text_width(spec, u"印刷 A"), width);
  EXPECT_EQ(pel::screentext::ascent(spec), static_cast<int>((f->size->metrics.ascender + 63) >> 6));
  FT_Done_Face(f);
  FT_Done_FreeType(lib);
}

// A positive height is the cell, which the Windows faces divide each their
// own way: Meiryo's is one and a half ems, the Gothic faces' one.
TEST(ScreenText, APositiveHeightIsTheCellOfTheFaceAsked) {
  struct Case {
    std::u16string face;
    LONG height;
    int em;
  } cases[] = {
      {u"Meiryo", 18, 12}, {u"メイリオ", 19, 12}, {u"ＭＳ ゴシック", 16, 16}, {u"MS UI Gothic", 18, 18},
      {u"Segoe UI", 19, 15}, {u"Segoe UI", -19, 19}, {u"Meiryo", -40, 40},
  };
  for (const Case& c : cases) {
    LOGFONTW lf{};
    lf.lfHeight = c.height;
    std::copy(c.face.begin(), c.face.end(), lf.lfFaceName);
    EXPECT_EQ(pel::screentext::spec_of(lf).pixels, c.em) << c.height;
  }
}

}  // namespace
