// A data file's bitmap record (kind 12) as a damaged file holds it: read by
// the record reader, its packed bitmap made into a device bitmap as the
// hardware picture and the model picture make them.
#include <cstddef>
#include <cstdint>

#include "DAccess.h"
#include "DFileRecords.h"
#include "psmem.h"
#include "uiBitmap.h"
#include "uiBmpHW.h"
#include "platform/winuser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND control =
      CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  DFILEREADER reader{};
  if (DFile_LoadBuffer(data, static_cast<DWORD>(size), &reader, nullptr) != DF_OK) return 0;
  DFile_Seek(&reader, 0, 0);
  void* record = nullptr;
  if (DRead_Record(1, &reader, nullptr, nullptr, 12, &record) == DF_OK && record) {
    const auto* bitmap = static_cast<const DREC_BITMAP*>(record);
    HDC dc = GetDC(control);
    size_t capacity = 2, count = 0;
    PICTUREITEM* list = uiBitmap_AllocPictureList(1);
    if (dc && list) uiBmpHW_AppendDibPicture(dc, bitmap->packed, bitmap->packedSize, 0, 0, &list, &capacity, &count);
    uiBitmap_FreePictureList(list);
    if (dc) ReleaseDC(control, dc);
    HBITMAP made = nullptr;
    HPALETTE palette = nullptr;
    uiBitmap_BitmapFromDib(reinterpret_cast<HMODULE>(1), control, bitmap->packed, bitmap->packedSize, &palette, &made);
    if (made) DeleteObject(made);
    if (palette) DeleteObject(palette);
  }
  if (record) DAccess_FreeRecord(&record, 12);
  DFile_Close(&reader);
  return 0;
}
