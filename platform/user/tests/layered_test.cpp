// Layered windows: the by-name lookup follows the presenter, the PNG
// presenter's alpha mode keeps the given pixels' alpha (read back by netpbm),
// and clicks pass through a transparent one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/present.h"
#include "platform/winuser.h"
#include "xvfb/xproc.h"

namespace {

// Chooses the presenter from PEL_UI for one test, and back to none after.
struct UiFromEnvironment {
  explicit UiFromEnvironment(const std::string& ui) {
    ::setenv("PEL_UI", ui.c_str(), 1);
    // The variable is set before the old presenter is dropped, so a choice made from here on sees
    // the new value.
    pel_set_presenter(nullptr);
  }
  ~UiFromEnvironment() {
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
  }
};

TEST(Layered, LookupByNameAnswersOnlyWhereAlphaShows) {
  peltest::TempDir dir;
  struct Case {
    std::string ui;
    bool found;
  } cases[] = {
      {"none", false},
      {"png:" + dir.path(), false},
      {"png:" + dir.path() + ",alpha", true},
  };
  for (const Case& c : cases) {
    // Declared after the directory, this is destroyed before it, so the presenter is reset while
    // the directory object still exists.
    UiFromEnvironment ui(c.ui);
    HMODULE user32 = LoadLibraryA("USER32.DLL");
    ASSERT_NE(user32, nullptr) << c.ui;
    // A program that looks the call up by name takes null to mean that layered windows are not
    // available.
    FARPROC f = GetProcAddress(user32, "UpdateLayeredWindow");
    EXPECT_EQ(f != nullptr, c.found) << c.ui;
    if (f) {
      EXPECT_EQ(f, reinterpret_cast<FARPROC>(&UpdateLayeredWindow));
    }
    // An unknown name fails under every presenter, so the success above cannot come from a lookup
    // that answers everything.
    EXPECT_EQ(GetProcAddress(user32, "NoSuchCall"), nullptr);
    FreeLibrary(user32);
  }
}

LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

std::vector<std::string> g_presses;
// Records the window's title and the client coordinates packed in lParam, such as "below 5,2".
// Other messages, the button's release among them, leave no entry.
LRESULT pressed_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_LBUTTONDOWN) {
    WCHAR t[16] = {};
    GetWindowTextW(h, t, 16);
    std::string name(t, t + std::char_traits<char16_t>::length(t));
    g_presses.push_back(name + " " + std::to_string(LOWORD(l)) + "," + std::to_string(HIWORD(l)));
  }
  return DefWindowProcW(h, m, w, l);
}

void register_class(const char16_t* name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// A 32-bit bottom-up DIB section, as a shadow is drawn: straight colour
// (200, 100, 50) premultiplied by alpha 10 * x.
constexpr int kW = 24, kH = 4;
// Runs from 0 in the first column to 230 in the last (x = 23), so it fits the alpha byte.
int alpha_at(int x) { return 10 * x; }
// The caller owns the bitmap and must select it out of its DC before deleting it. All rows are
// alike, so the bottom-up order does not affect what the tests read.
HBITMAP shadow_bits(HDC dc) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = kW;
  bi.bmiHeader.biHeight = kH;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<uint32_t*>(bits);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t a = static_cast<uint32_t>(alpha_at(x));
      // Each colour is scaled by alpha, rounding down. At x = 10 alpha is 100 and (200, 100, 50)
      // becomes (78, 39, 19), stored as 0x644E2713.
      p[y * kW + x] = a << 24 | (200 * a / 255) << 16 | (100 * a / 255) << 8 | (50 * a / 255);
    }
  return bm;
}

// netpbm's reading of a PNG: the alpha plane (`-alpha`) or the colours.
std::vector<int> netpbm_samples(const std::string& png, bool alpha, int& width) {
  const std::string out = png + (alpha ? ".pgm" : ".ppm");
  std::string text;
  std::vector<std::string> args = {"pngtopnm"};
  if (alpha) args.push_back("-alpha");
  args.push_back(png);
  // A failed run gives an empty vector, which the callers notice by its size.
  if (peltest::xproc::run(args, {}, &text) != 0) return {};
  // Binary P5/P6 with maxval 255: a header of four fields.
  size_t at = 0;
  auto field = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
  };
  const std::string magic = field();
  width = std::stoi(field());
  // The height and the maxval are read only to step over them.
  field();
  field();
  // Exactly one whitespace byte separates the maxval from the samples. Skipping more could swallow
  // samples whose values happen to be whitespace codes, such as 10 or 32.
  ++at;
  if (magic != (alpha ? "P5" : "P6")) return {};
  std::vector<int> samples;
  for (; at < text.size(); ++at) samples.push_back(static_cast<unsigned char>(text[at]));
  return samples;
}

TEST(Layered, PngAlphaModeWritesTheGivenPixels) {
  if (!peltest::xproc::on_path("pngtopnm")) GTEST_SKIP() << "netpbm's pngtopnm is missing";
  peltest::TempDir dir;
  UiFromEnvironment ui("png:" + dir.path() + ",alpha");
  register_class(u"LayeredTestPlain", plain_proc);
  HWND owner = CreateWindowExW(0, u"LayeredTestPlain", u"owner", WS_POPUP, 100, 100, 20, 2, nullptr, nullptr,
                               nullptr, nullptr);
  // The window starts without a size; UpdateLayeredWindow later gives it place, size and pixels in
  // one call.
  HWND shadow = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, u"LayeredTestPlain", u"", WS_POPUP | WS_VISIBLE,
                                CW_USEDEFAULT, 0, 0, 0, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(shadow, nullptr);
  pel_pump();
  // Shown, but given no pixels yet: nothing to show.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/frame-0000.png"));

  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = shadow_bits(mem);
  HGDIOBJ old = SelectObject(mem, bm);
  POINT at{95, 98}, src{0, 0};
  SIZE size{kW, kH};
  struct Case {
    BYTE constant;
    const char* golden;
  } cases[] = {{255, "layered-alpha.png"}, {128, "layered-half.png"}};
  int frame = 0;
  for (const Case& c : cases) {
    // AC_SRC_ALPHA uses the alpha of each pixel, for which the colours must be premultiplied, and
    // the constant then scales the whole picture: 255 leaves it as it is, 128 roughly halves it.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(shadow, nullptr, &at, &size, mem, &src, 0, &blend, ULW_ALPHA));
    pel_pump();
    RECT r;
    GetWindowRect(shadow, &r);
    EXPECT_EQ(r.left, 95);
    EXPECT_EQ(r.bottom - r.top, kH);
    char name[32];
    // The counter starts at 0 because nothing was written before the first update, and each pass
    // expects one new frame.
    std::snprintf(name, sizeof name, "/frame-%04d.png", frame++);
    const std::string png = dir.path() + name;
    const std::string golden = std::string(PEL_USER_TESTDATA) + "/" + c.golden;
    // When goldens are being updated the comparison below holds trivially, but the netpbm checks
    // still judge the new picture.
    if (peltest::updating_golden()) peltest::write_file(golden, peltest::read_file(png));
    EXPECT_EQ(peltest::read_file(png), peltest::read_file(golden)) << c.golden;
    // What netpbm reads: alpha = the source's times the constant, and the
    // colours divided back out of it.
    int width = 0;
    const std::vector<int> alpha = netpbm_samples(png, true, width);
    const std::vector<int> rgb = netpbm_samples(png, false, width);
    ASSERT_EQ(width, kW);
    ASSERT_EQ(alpha.size(), static_cast<size_t>(kW * kH));
    ASSERT_EQ(rgb.size(), static_cast<size_t>(3 * kW * kH));
    for (int x = 0; x < kW; ++x) {
      // Adding 127 rounds to the nearest value: at x = 10 with constant 128, 12927 / 255 gives 50.
      const int want = (alpha_at(x) * c.constant + 127) / 255;
      EXPECT_NEAR(alpha[static_cast<size_t>(x)], want, 1) << c.golden << " x " << x;
      // For example, at alpha 10 the blue 50 is stored as 1, which divides back to about 25.
      if (want < 40) continue;  // small alphas carry too few colour bits
      EXPECT_NEAR(rgb[3 * static_cast<size_t>(x)], 200, 6) << x;
      EXPECT_NEAR(rgb[3 * static_cast<size_t>(x) + 1], 100, 6) << x;
      EXPECT_NEAR(rgb[3 * static_cast<size_t>(x) + 2], 50, 6) << x;
    }
  }
  // A window that is not layered refuses the call.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_FALSE(UpdateLayeredWindow(owner, nullptr, &at, &size, mem, &src, 0, &blend, ULW_ALPHA));
  // A source smaller than the size asked for is refused, and changes nothing.
  SIZE bigger{kW + 1, kH};
  // The bitmap is 24 columns wide and 25 are asked for.
  EXPECT_FALSE(UpdateLayeredWindow(shadow, nullptr, &at, &bigger, mem, &src, 0, &blend, ULW_ALPHA));
  RECT r;
  GetWindowRect(shadow, &r);
  EXPECT_EQ(r.right - r.left, kW);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  // Destroying the owner also destroys the shadow it owns.
  DestroyWindow(owner);
  pel_pump();
}

TEST(Layered, PressesPassThroughATransparentOne) {
  register_class(u"LayeredTestPressed", pressed_proc);
  // It covers x from 100 to 159, while the window laid over it starts at 95, so the upper window's
  // first five columns have nothing of this one beneath them.
  HWND below = CreateWindowExW(0, u"LayeredTestPressed", u"below", WS_POPUP | WS_VISIBLE, 100, 100, 60, 40, nullptr,
                               nullptr, nullptr, nullptr);
  struct Case {
    DWORD ex;
    int x, y;
    const char* heard;  // "" when nobody hears it
  } cases[] = {
      {WS_EX_LAYERED | WS_EX_TRANSPARENT, 10, 2, "below 5,2"},
      {WS_EX_LAYERED | WS_EX_TRANSPARENT, 1, 2, ""},  // nothing lies under it there
      {WS_EX_LAYERED, 10, 2, "over 10,2"},
      {WS_EX_TRANSPARENT, 10, 2, "over 10,2"},  // only a layered one lets presses through
  };
  for (const Case& c : cases) {
    // Being owned by the lower window keeps this one above it. The point (10, 2) here is (105,
    // 102) on the screen and so (5, 2) in the lower window; (1, 2) is (96, 102), left of its edge.
    HWND over = CreateWindowExW(c.ex, u"LayeredTestPressed", u"over", WS_POPUP | WS_VISIBLE, 95, 100, kW, kH, below,
                                nullptr, nullptr, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bm = shadow_bits(mem);
    HGDIOBJ old = SelectObject(mem, bm);
    POINT src{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (c.ex & WS_EX_LAYERED) {
      // Null for place and size keeps those the window was created with, which match the bitmap.
      // Column 10 has alpha 100, so the press on the merely layered window meets a visible pixel.
      ASSERT_TRUE(UpdateLayeredWindow(over, nullptr, nullptr, nullptr, mem, &src, 0, &blend, ULW_ALPHA));
    }
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    g_presses.clear();
    // The press is always addressed to the upper window in its own coordinates; finding the window
    // that really gets it is what is tested.
    pel_input_mouse(over, WM_LBUTTONDOWN, c.x, c.y);
    pel_input_mouse(over, WM_LBUTTONUP, c.x, c.y);
    pel_pump();
    EXPECT_EQ(g_presses.empty() ? std::string() : g_presses[0], c.heard) << c.ex << " at " << c.x;
    DestroyWindow(over);
  }
  DestroyWindow(below);
  pel_pump();
}

}  // namespace
