// The tools' pictures from the resource module.
#include "lu/state.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

void TzLu_DrawUtilityBitmap(HWND window, HDC dc, HMODULE module, UINT id) {
  RECT client{};
  if (!window || !dc || !GetClientRect(window, &client)) return;
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  if (memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    int width = GetDeviceCaps(memory, HORZRES), height = GetDeviceCaps(memory, VERTRES);
    BitBlt(dc, client.left + (client.right - client.left - width) / 2, 10, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(bitmap);
}
