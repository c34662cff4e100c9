/*
 * Checks bitmap and icon resources from both ends: a small bitmap compiled during the test is
 * drawn into a white 32-bit DIB section and read back pixel by pixel, and the pictures in
 * LuRes.dll are loaded by id. The first test goes from resource script to compiler, module load
 * and TzLu_DrawUtilityBitmap. The second draws nothing and looks at sizes and handles.
 */
#include <gtest/gtest.h>

#include <string>

#include "lu/state.h"
#include "lu_test.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace {

// A 4 x 2 bitmap, all one colour (24-bit, bottom-up).
std::string red_bmp() {
  // Four pixels of three bytes make a 12-byte row, already a multiple of four, so no padding is
  // needed. The explicit length keeps the zero bytes, which would otherwise end the string.
  std::string bits;
  for (int row = 0; row < 2; ++row) bits += std::string("\x00\x00\xff\x00\x00\xff\x00\x00\xff\x00\x00\xff", 12);
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  return "BM" + u32(54 + 24) + u32(0) + u32(54) + u32(40) + u32(4) + u32(2) + u16(1) + u16(24) + u32(0) + u32(24) +
         u32(2835) + u32(2835) + u32(0) + u32(0) + bits;
}

TEST(UtilityBitmap, CentredTenPixelsDown) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "red.bmp", red_bmp());
  put_file(d / "Pic.rc", "7 BITMAP \"red.bmp\"\n");
  int status = -1;
  run(std::string(PEL_PELRC) + " " + quoted(d / "Pic.rc") + " " + quoted(d / "Pic.res"), &status);
  ASSERT_EQ(status, 0);
  HMODULE m = LoadLibraryExW(w(d / "Pic.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  HWND window = CreateWindowExW(0, WC_STATIC, u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 200;
  // A negative height makes the rows run top-down, so that pixel (x, y) is px[y * 200 + x].
  info.bmiHeader.biHeight = -100;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(target, nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 200 * 100; ++i) px[i] = 0xFFFFFF;

  TzLu_DrawUtilityBitmap(window, dc, m, 7);
  auto at = [&](int x, int y) { return px[y * 200 + x] & 0xFFFFFF; };
  // Centred means (200 - 4) / 2 = 98, so the picture covers columns 98 to 101 and rows 10 and 11.
  // The four checks after the loop look just outside each edge.
  for (int y : {10, 11})
    for (int x = 98; x < 102; ++x) EXPECT_EQ(at(x, y), 0xFF0000u) << x << "," << y;
  EXPECT_EQ(at(97, 10), 0xFFFFFFu);
  EXPECT_EQ(at(102, 10), 0xFFFFFFu);
  EXPECT_EQ(at(98, 9), 0xFFFFFFu);
  EXPECT_EQ(at(98, 12), 0xFFFFFFu);
  // A missing bitmap draws nothing.
  TzLu_DrawUtilityBitmap(window, dc, m, 8);

  // A bitmap must be out of its device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  DestroyWindow(window);
  FreeLibrary(m);
}

TEST(UtilityBitmap, ShippedPicturesLoad) {
  HMODULE m = LoadLibraryExW(w(bin_folder() + "/LuRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  HBITMAP banner = LoadBitmapW(m, MAKEINTRESOURCEW(130));
  ASSERT_NE(banner, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, banner);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 240);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 48);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(banner);
  for (UINT id : {128u, 142u}) {
    HICON icon = LoadIconW(m, MAKEINTRESOURCEW(id));
    EXPECT_NE(icon, nullptr) << id;
    if (icon) DestroyIcon(icon);
  }
  FreeLibrary(m);
}

}  // namespace
