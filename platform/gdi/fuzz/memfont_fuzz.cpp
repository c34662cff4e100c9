// Font data as AddFontMemResourceEx takes it from a resource: added, listed,
// drawn in every face it brought, and removed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wingdi.h"

// Registers the input as a memory font, gathers the face names that the enumeration reports, draws
// a short string in each on a 64 by 24 bitmap, then takes the font away. Input that is refused
// ends the run at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DWORD count = 0;
  HANDLE h = AddFontMemResourceEx(const_cast<uint8_t*>(data), static_cast<DWORD>(size), nullptr, &count);
  if (!h) return 0;
  std::vector<std::u16string> families;
  LOGFONTW all{};
  HDC dc = CreateCompatibleDC(nullptr);
  EnumFontFamiliesExW(
      dc, &all,
      [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, intptr_t p) {
        reinterpret_cast<std::vector<std::u16string>*>(p)->push_back(lf->lfFaceName);
        return 1;
      },
      reinterpret_cast<intptr_t>(&families), 0);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 64;
  bi.bmiHeader.biHeight = -24;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBm = SelectObject(dc, bm);
  for (const std::u16string& f : families) {
    LOGFONTW lf{};
    lf.lfHeight = -14;
    // Copies at most LF_FACESIZE - 1 characters, so the zeroed last element stays as the
    // terminator.
    for (size_t i = 0; i < f.size() && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = f[i];
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    ExtTextOutW(dc, 2, 2, 0, nullptr, u"Ag\u3042", 3, nullptr);
    // The old font goes back first, since a font still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  SelectObject(dc, oldBm);
  DeleteObject(bm);
  DeleteDC(dc);
  RemoveFontMemResourceEx(h);
  return 0;
}
