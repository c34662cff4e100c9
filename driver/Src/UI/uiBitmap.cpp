/*
 * Draws the pictures and state icons of the sheet's pages. When a dialog starts, the handler puts
 * a window procedure of its own over the picture controls. At each paint that procedure has a list
 * of bitmaps built for the control, draws it and frees it again. Pictures are either composed off
 * screen over a background, with one colour transparent, or copied straight to the control. What
 * lies behind a picture is captured at the erase message and kept in a control node, whose two
 * values carry a pending page repaint from one refresh to the next.
 */
#include "uiBitmap.h"

#include "uiDspVer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DAccess.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "psmem.h"
#include "uiBmpGrp.h"
#include "uiBmpHW.h"
#include "uiBmpLCC.h"
#include "uiBmpLay.h"
#include "uiDataAc.h"
#include "uiLParam.h"
#include "uiMsg.h"

namespace {

bool IsOneOf(INT id, std::initializer_list<INT> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Controls that get our window procedure; one missing here is never painted by
// uiBitmap_PictureWndProc, even if a list below names it.
const std::initializer_list<INT> kSubclassed = {1100, 1102, 1105, 1186, 1187, 1212, 1217, 1282, 1285, 1310,
                                                1340, 1527, 1534, 1556, 1762, 1763, 5231, 5232, 5435, 5454};
const std::initializer_list<INT> kFixed = {1100, 1102, 1105, 1762, 1763};
const std::initializer_list<INT> kLayout = {1186, 1212, 1340, 1534, 1556};
const std::initializer_list<INT> kStateIcons = {1199, 1205, 1508, 1531};
const std::initializer_list<INT> kRefreshed = {1186, 1187, 1212, 1282, 1285, 1310, 1340, 1527, 1534, 1556, 5231, 5232};

// The tab a page shows: its answer to the tab query, else the sheet's current tab.
INT TabOf(HWND page) {
  INT tab = UI_NO_TAB;
  SendMessageW(page, UIM_STOREVALUE, static_cast<WPARAM>(UI_NO_TAB), reinterpret_cast<LPARAM>(&tab));
  // Still UI_NO_TAB means that the page did not answer the query.
  if (tab == UI_NO_TAB) tab = uiDataAc_GetCurrentTab(uiLParam_GetPageData(page));
  return tab;
}

// The bitmap number a fixed picture's row names in its extra.
INT RowBitmap(HWND page, INT controlId) {
  const CONTROLDEF* row = uiCtrTbl_FindControl(page, TabOf(page), controlId);
  // `extra` is read as a pointer to an INT, so a row for a fixed picture must carry one; 0 when
  // the row or its extra is missing.
  return row && row->extra ? *static_cast<const INT*>(row->extra) : 0;
}

// Copied out rather than read in place, so the data needs no alignment. A full header must be
// readable, as its size is not tested here.
BITMAPINFOHEADER Header(const void* dib) {
  BITMAPINFOHEADER h{};
  std::memcpy(&h, dib, sizeof h);
  return h;
}

int ReadItemInt(WORD id, void* settings, void* printerData, INT* value) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  // Types 6 and 9 are refused because they have no plain number; type 6 is a text pointer. `value`
  // stays untouched on failure.
  if (TzDM_GetItem(id, settings, printerData, &type, &size, &cell) != DMITEM_OK || type == 6 || type == 9) return 0;
  *value = CdmDdm_ValueToInt(type, &cell);
  return 1;
}

// The control 1527 reads its items and never has a picture of its own.
WORD BuildNothing(void* settings) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  for (WORD id : {7, 328, 8, 327}) TzDM_GetItem(id, settings, nullptr, &type, &size, &cell);
  // Anything but PIC_OK makes the paint code skip the drawing.
  return PIC_ITEM;
}

}  // namespace

// Checks that header, colour table and pixel rows all fit in `size`, and reports the number of
// colours and where the pixels start. An 8-bit picture of 10 x 5 with a full table needs 40 + 1024
// bytes before its rows. Each row is 12 bytes, since rows are padded to 4, which makes 1124 in
// all.
int uiBitmap_CheckDib(const void* dib, size_t size, DWORD* colours, size_t* bitsOffset) {
  if (!dib || size < sizeof(BITMAPINFOHEADER)) return 0;
  const BITMAPINFOHEADER h = Header(dib);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biCompression != BI_RGB || h.biPlanes != 1) return 0;
  // Negative heights are top-down pictures and allowed. INT32_MIN is refused because its negation,
  // needed for the row count, does not fit in 32 bits.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
  const UINT bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
  const uint64_t most = bits == 24 ? 0 : uint64_t(1) << bits;
  // 0 colours used means the full table for the depth, 16 entries at 4 bits.
  uint64_t n = h.biClrUsed ? h.biClrUsed : most;
  if (bits == 24 && h.biClrUsed) return 0;
  if (n > most) return 0;
  const uint64_t table = uint64_t(h.biSize) + n * 4;
  const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
  const uint64_t stride = ((uint64_t(h.biWidth) * bits + 31) / 32) * 4;
  // Written as a subtraction after the first test, so nothing wraps; the row product itself fits
  // in 64 bits for every width and height let through above.
  if (table > size || rows * stride > size - table) return 0;
  if (colours) *colours = static_cast<DWORD>(n);
  if (bitsOffset) *bitsOffset = static_cast<size_t>(table);
  return 1;
}

// Allocates one zeroed entry more than asked for. Its null bitmap ends the list for every loop
// here, so entries must be filled without gaps.
PICTUREITEM* uiBitmap_AllocPictureList(size_t count) {
  auto* items = static_cast<PICTUREITEM*>(psmem_memalloc(sizeof(PICTUREITEM) * (count + 1), __FILE__, __LINE__));
  if (items) std::memset(items, 0, sizeof(PICTUREITEM) * (count + 1));
  return items;
}

// The list owns its bitmaps, and both go here. Returns 1 for a null list and 0 after freeing one.
int uiBitmap_FreePictureList(PICTUREITEM* items) {
  if (!items) return 1;
  for (PICTUREITEM* i = items; i->bitmap; ++i) DeleteObject(i->bitmap);
  psmem_memfree(items, __FILE__, __LINE__);
  return 0;
}

// Serves the dialog messages for one picture control: puts the window procedure in place at the
// start, sets icons or asks for a repaint on activation and refresh, and drops the icon at the
// end. It returns 0 on each path; the drawing itself happens later, in uiBitmap_PictureWndProc.
LRESULT uiBitmap_PictureHandler(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                                const void*) {
  HWND page = uiMsgInf_GetWindow(info);
  HMODULE module = TzPD_GetResourceModule();
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  INT id = UI_NO_ID;
  if (!page || !module || !sheet || !uiCtrTbl_GetControlId(control, &id) || id == UI_NO_ID) return 0;
  if (message == WM_INITDIALOG) {
    HWND picture = GetDlgItem(page, id);
    if (!picture || !IsOneOf(id, kSubclassed)) return 0;
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(picture, GWLP_WNDPROC));
    // A second pass must stop here: taking our own procedure as the previous one would make it
    // call itself without end.
    if (current == &uiBitmap_PictureWndProc) return 0;
    // The sheet keeps one previous procedure for its pictures, taken from the first control that
    // comes by, so the controls must share their window class.
    if (!sheet->picturePrevProc) sheet->picturePrevProc = current;
    if (!sheet->pictureProc) sheet->pictureProc = &uiBitmap_PictureWndProc;
    SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sheet->pictureProc));
    return 0;
  }
  if (message == WM_DESTROY) {
    // The static does not own the icon it was given: the last one goes here.
    if (IsOneOf(id, kStateIcons))
      if (auto old = reinterpret_cast<HICON>(SendDlgItemMessageW(page, id, STM_SETICON, 0, 0))) DestroyIcon(old);
    return 0;
  }
  void* settings = nullptr;
  void* printerData = nullptr;
  const UINT code = message == WM_NOTIFY && lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
  if (message == WM_NOTIFY && code == static_cast<UINT>(PSN_SETACTIVE)) {
    if (IsOneOf(id, kStateIcons)) {
      if (uiMsgInf_GetSettings(info, &settings, &printerData)) uiBitmap_SetStateIcon(module, page, settings, printerData, id);
      return 0;
    }
    if (id == 1187)
      if (CONTROLDATANODE* node = uiDataAc_FindControlNode(GetDlgItem(page, id))) node->values[0] = 1;
    if (id == 1186 || id == 1187) uiBitmap_InvalidatePicture(page, id);
    return 0;
  }
  if (message == UIM_REFRESH) {
    if (IsOneOf(id, kStateIcons)) {
      if (uiMsgInf_GetSettings(info, &settings, &printerData)) uiBitmap_SetStateIcon(module, page, settings, printerData, id);
    } else if (IsOneOf(id, kRefreshed)) {
      uiBitmap_InvalidatePicture(page, id);
    }
  }
  return 0;
}

LRESULT uiBitmap_PictureWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND page = GetParent(window);
  HMODULE module = TzPD_GetResourceModule();
  const INT id = GetDlgCtrlID(window);
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!page || !module || !id || !sheet) return 0;
  WNDPROC previous = sheet->picturePrevProc;
  // Hands the message to the control's former procedure; 0 when none was stored.
  auto pass = [&] { return previous ? CallWindowProcW(previous, window, message, wParam, lParam) : 0; };
  if (message == WM_ERASEBKGND) {
    DWORD erasePending = 0;
    // Read before the node is removed below, because the answer comes from the old node.
    if (id == 1187 || id == 1310) {
      const CONTROLDATANODE* node = uiDataAc_FindControlNode(window);
      erasePending = node && node->values[1] == 0 ? 1 : 0;
    } else if (!IsOneOf(id, {1100, 1102, 1105, 1762, 1763, 5435, 5454})) {
      // The remaining pictures paint their own ground or none, so the erase is reported as done
      // without capturing anything.
      return 1;
    }
    // The old capture has to go first: uiBitmap_CaptureBackground keeps a node it finds, and the
    // picture would lie over a stale background.
    uiDataAc_RemoveBackgroundNode(sheet, static_cast<DWORD>(id));
    uiBitmap_CaptureBackground(window, erasePending, 0);
    return 1;
  }
  if (message != WM_PAINT) return pass();
  // The static paints its whole area at every paint here, so it goes
  // first and the picture lies over it.
  const LRESULT result = pass();
  PAINTSTRUCT ps{};
  // The device context is not drawn on. uiBitmap_DrawPictureList gets its own with GetDC, which is
  // not clipped to the update region, so the whole picture is drawn each time. Every way out from
  // here needs EndPaint.
  HDC paint = BeginPaint(window, &ps);
  void* settings = nullptr;
  void* printerData = nullptr;
  if (!uiLParam_GetSettings(page, &settings, &printerData)) {
    EndPaint(window, &ps);
    return result;
  }
  PICTUREITEM* items = nullptr;
  HPALETTE palette = nullptr;
  WORD status = PIC_FAILED;
  // Passed on both as the off-screen switch and as the background switch: at 0 the items go
  // straight to the control, opaque and with no ground filled.
  int offscreen = 1;
  COLORREF background = PIC_CAPTURED;
  if (IsOneOf(id, kFixed) || id == 5454) {
    // The palette comes back for the drawing and is deleted below, whether or not the picture
    // could be built.
    status = uiBitmap_LoadFixedPicture(module, page, id, RowBitmap(page, id), &items, &palette);
  } else if (id == 5435) {
    status = uiBitmap_LoadFixedPicture(module, page, id, 226, &items, nullptr);
  } else if (IsOneOf(id, kLayout)) {
    status = uiBmpLay_BuildLayoutPicture(module, page, settings, &items);
    background = PIC_PATTERN;
  } else if (id == 1187 || id == 1310) {
    status = uiBmpHW_BuildHardwarePicture(window, page, id, settings, printerData, &items);
  } else if (id == 1217) {
    status = uiBitmap_LoadModelPicture(module, window, page, &items, &palette);
    background = GetSysColor(COLOR_BTNFACE);
  } else if (id == 1282) {
    offscreen = 0;
    status = uiBmpLCC_PrepareSample(module, page);
    // The picture is built only after the sample has been prepared; a failed preparation skips
    // both building and drawing.
    if (status == PIC_OK) status = uiBmpLCC_BuildColourPicture(module, window, page, id, settings, &items, &palette);
  } else if (id == 1285) {
    offscreen = 0;
    status = uiBmpGrp_BuildColourModePicture(module, window, id, settings, &items, &palette);
  } else if (id == 5231) {
    offscreen = 0;
    status = uiBmpGrp_BuildTwoStatePicture(module, window, id, settings, &items, &palette);
  } else if (id == 5232) {
    offscreen = 0;
    status = uiBmpGrp_BuildLevelPicture(module, window, id, settings, &items, &palette);
  } else if (id == 1527) {
    status = BuildNothing(settings);
  }
  if (status == PIC_OK) uiBitmap_DrawPictureList(module, window, items, palette, offscreen, offscreen, background);
  // The About texts lie over the model's picture.
  if (id == 1217 && status == PIC_OK) uiDspVer_DrawAboutTexts(nullptr, page, uiLParam_GetRecord(page));
  // Released on success and failure alike; both may be null when no builder got that far.
  if (palette) DeleteObject(palette);
  uiBitmap_FreePictureList(items);
  if (id == 1282 && sheet->colourSample) uiBmpLCC_ReleaseSample(page);
  (void)paint;
  EndPaint(window, &ps);
  return result;
}

// Moves the node's pending mark from values[0] to values[1] and picks the kind of repaint. With
// {1, 0} the values become {0, 1} and the page is repainted behind the control; the next call
// makes them {0, 0} and repaints the control alone.
WORD uiBitmap_InvalidatePicture(HWND page, INT controlId) {
  HWND control = page ? GetDlgItem(page, controlId) : nullptr;
  if (!control) return PIC_FAILED;
  if (CONTROLDATANODE* node = uiDataAc_FindControlNode(control)) {
    const DWORD pending = node->values[0];
    node->values[1] = pending;
    node->values[0] = 0;
    if (pending) {
      // The page paints what lies behind the picture, which takes it anew.
      RECT r{};
      GetWindowRect(control, &r);
      POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
      // The page's rectangle has to be in its own client coordinates, while GetWindowRect answers
      // in screen coordinates.
      ScreenToClient(page, &corners[0]);
      ScreenToClient(page, &corners[1]);
      const RECT inPage{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
      InvalidateRect(page, &inPage, TRUE);
      return PIC_OK;
    }
  }
  RECT client{};
  GetClientRect(control, &client);
  // No erase is asked for: the captured background is still good, and the control does not
  // flicker.
  InvalidateRect(control, &client, FALSE);
  return PIC_OK;
}

// Copies what the control shows at this moment, so it must run before the picture is drawn over
// it. On success the memory context and the bitmap selected into it pass to the node; on failure
// both are released here.
WORD uiBitmap_CaptureBackground(HWND control, DWORD erasePending, DWORD erasedLast) {
  if (!control) return PIC_FAILED;
  if (uiDataAc_FindControlNode(control)) return PIC_OK;
  RECT client{};
  GetClientRect(control, &client);
  HDC window = GetDC(control);
  if (!window) return PIC_FAILED;
  HDC memory = CreateCompatibleDC(window);
  // At least one pixel each way, so that an empty control still gets a bitmap to select.
  HBITMAP copy = memory ? CreateCompatibleBitmap(window, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1))
                        : nullptr;
  bool ok = copy && SelectObject(memory, copy) &&
            BitBlt(memory, 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY) &&
            uiDataAc_AddBackgroundNode(control, memory, copy, erasePending, erasedLast);
  ReleaseDC(control, window);
  if (ok) return PIC_OK;
  // The context goes first, because a bitmap cannot be deleted while it is selected into one.
  if (memory) DeleteDC(memory);
  if (copy) DeleteObject(copy);
  return PIC_FAILED;
}

// Draws on the control's whole client area. A null list is PIC_BADARG, while any failure in
// composing is reported as PIC_FAILED.
WORD uiBitmap_DrawPictureList(HMODULE module, HWND control, PICTUREITEM* items, HPALETTE palette, int offscreen,
                              int fillBackground, COLORREF background) {
  if (!module || !control || !items) return PIC_BADARG;
  HDC dc = GetDC(control);
  if (!dc) return PIC_FAILED;
  RECT client{};
  GetClientRect(control, &client);
  const WORD status =
      uiBitmap_ComposePictureList(module, control, dc, &client, items, palette, offscreen, fillBackground, background);
  ReleaseDC(control, dc);
  return status == PIC_OK ? PIC_OK : PIC_FAILED;
}

// Draws the ground and then the items in list order, later ones over earlier ones. Off screen, the
// finished canvas reaches `dc` in a single copy, so no half-drawn state is seen. After the first
// failure the remaining steps are skipped, but the clean-up at the end still runs.
WORD uiBitmap_ComposePictureList(HMODULE module, HWND control, HDC dc, const RECT* rect, PICTUREITEM* items,
                                 HPALETTE palette, int offscreen, int fillBackground, COLORREF background) {
  if (!module || !dc || !items || !rect) return PIC_BADARG;
  HPALETTE oldPalette = nullptr;
  if (palette && !(oldPalette = SelectPalette(dc, palette, FALSE))) return PIC_FAILED;
  HDC target = dc;
  HDC memory = nullptr;
  HBITMAP canvas = nullptr;
  HGDIOBJ oldCanvas = nullptr;
  WORD status = PIC_OK;
  if (offscreen) {
    memory = CreateCompatibleDC(dc);
    canvas = memory ? CreateCompatibleBitmap(dc, std::max<LONG>(rect->right, 1), std::max<LONG>(rect->bottom, 1))
                    : nullptr;
    oldCanvas = canvas ? SelectObject(memory, canvas) : nullptr;
    if (!oldCanvas) status = PIC_FAILED;
    // May be null after a failure above; the status then keeps every later step from using it.
    target = memory;
  }
  HPALETTE oldMemoryPalette = nullptr;
  if (status == PIC_OK && offscreen && palette) oldMemoryPalette = SelectPalette(memory, palette, FALSE);
  if (status == PIC_OK && fillBackground && !uiBitmap_FillBackground(module, control, target, rect, background, palette))
    status = PIC_FAILED;
  for (PICTUREITEM* i = items; status == PIC_OK && i->bitmap; ++i)
    if (!uiBitmap_DrawPictureItem(module, target, i, palette, offscreen)) status = PIC_FAILED;
  if (status == PIC_OK && offscreen) {
    BOOL copied = FALSE;
    // The control 5454 is scaled: the canvas area of the last bitmap's size is stretched over the
    // rectangle, so a 40 x 30 picture fills an 80 x 60 control.
    if (control && GetDlgCtrlID(control) == 5454 && items[0].bitmap) {
      const PICTUREITEM* last = items;
      while (last[1].bitmap) ++last;
      BITMAP b{};
      GetObjectW(last->bitmap, sizeof b, &b);
      copied = StretchBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, memory, 0, 0,
                          b.bmWidth, b.bmHeight, SRCCOPY);
    } else {
      copied = BitBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, memory, 0, 0,
                      SRCCOPY);
    }
    if (!copied) status = PIC_FAILED;
  }
  // Former objects are put back before the contexts and the canvas are deleted, as a selected
  // bitmap would not be freed.
  if (oldMemoryPalette) SelectPalette(memory, oldMemoryPalette, FALSE);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  if (oldCanvas) SelectObject(memory, oldCanvas);
  if (memory) DeleteDC(memory);
  if (canvas) DeleteObject(canvas);
  return status;
}

// Fills the rectangle from a pattern bitmap, from the control's captured background, or with the
// button face colour. The last also serves when a capture is asked for but no node holds one.
int uiBitmap_FillBackground(HMODULE module, HWND control, HDC dc, const RECT* rect, COLORREF background,
                            HPALETTE palette) {
  if (!dc || !rect) return 0;
  if (background == PIC_PATTERN) {
    // With a palette given, the loader uses it and does not replace it. Without one it gets null,
    // so it cannot create a palette that nobody here would delete.
    HPALETTE kept = palette;
    HBITMAP pattern = nullptr;
    if (uiBitmap_LoadResourceBitmap(module, control, 374, kept ? &kept : nullptr, &pattern) != PIC_OK) return 0;
    HBRUSH brush = CreatePatternBrush(pattern);
    const int ok = brush && FillRect(dc, rect, brush);
    if (brush) DeleteObject(brush);
    // The brush has its own copy of the pattern, so both can be deleted as soon as the fill is
    // done.
    DeleteObject(pattern);
    return ok;
  }
  if (background == PIC_CAPTURED)
    if (const CONTROLDATANODE* node = control ? uiDataAc_FindControlNode(control) : nullptr; node && node->context)
      return BitBlt(dc, rect->left, rect->top, rect->right, rect->bottom, node->context, 0, 0, SRCCOPY) ? 1 : 0;
  return FillRect(dc, rect, GetSysColorBrush(COLOR_BTNFACE)) ? 1 : 0;
}

int uiBitmap_IsHighColourDisplay(HDC dc, HBITMAP bitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Called without a pixel buffer and with a bit count of 0, GetDIBits just fills in the header,
  // which gives the bitmap's depth.
  if (!GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS)) return 0;
  return info.bmiHeader.biBitCount == 16 || info.bmiHeader.biBitCount == 32;
}

// Makes a bitmap that is white where the item is transparent and dark elsewhere; the caller
// deletes it. Null on bad sizes or any failed step.
HBITMAP uiBitmap_MakeTransparencyMask(HDC dc, HBITMAP bitmap, int width, int height) {
  if (!dc || !bitmap || width <= 0 || height <= 0) return nullptr;
  HDC maskDc = CreateCompatibleDC(dc);
  HDC itemDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateCompatibleBitmap(dc, width, height);
  bool ok = maskDc && itemDc && mask;
  HGDIOBJ oldMask = ok ? SelectObject(maskDc, mask) : nullptr;
  HGDIOBJ oldItem = ok ? SelectObject(itemDc, bitmap) : nullptr;
  ok = ok && oldMask && oldItem;
  if (ok) {
    // Magenta, inverted to green, XOR the item: magenta pixels turn white.
    HBRUSH magenta = CreateSolidBrush(PIC_TRANSPARENT);
    const RECT all{0, 0, width, height};
    ok = magenta && FillRect(maskDc, &all, magenta) && PatBlt(maskDc, 0, 0, width, height, DSTINVERT) &&
         BitBlt(maskDc, 0, 0, width, height, itemDc, 0, 0, SRCINVERT);
    if (magenta) DeleteObject(magenta);
  }
  // The mask must be out of its context before GetDIBits and SetDIBits may work on it.
  if (oldItem) SelectObject(itemDc, oldItem);
  if (oldMask) SelectObject(maskDc, oldMask);
  if (ok && uiBitmap_IsHighColourDisplay(dc, mask)) {
    // Reduced to pure black and white. Read back at 32 bits, so that only
    // what was exactly magenta turns white: a nearest-colour 8-bit read
    // would take near-magenta pixels for transparent ones too.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    ok = GetDIBits(dc, mask, 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS) == height;
    if (ok) {
      // The top byte of a 32-bit pixel carries no colour, so it is masked off before the
      // comparison.
      for (DWORD& p : pixels) p = (p & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFF : 0;
      ok = SetDIBits(dc, mask, 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS) == height;
    }
  }
  if (maskDc) DeleteDC(maskDc);
  if (itemDc) DeleteDC(itemDc);
  if (!ok && mask) DeleteObject(mask);
  return ok ? mask : nullptr;
}

// Draws one bitmap at its position, either as a plain copy or through a mask. The transparent way
// also blackens the transparent pixels in the item's own bitmap, so a list serves for one such
// drawing and has to be built anew for the next.
int uiBitmap_DrawPictureItem(HMODULE, HDC dc, const PICTUREITEM* item, HPALETTE palette, int transparent) {
  if (!dc || !item || !item->bitmap) return 0;
  BITMAP b{};
  if (!GetObjectW(item->bitmap, sizeof b, &b)) return 0;
  HPALETTE old = nullptr;
  if (palette && !(old = SelectPalette(dc, palette, FALSE))) return 0;
  HDC itemDc = CreateCompatibleDC(dc);
  int ok = 0;
  if (itemDc) {
    if (!transparent) {
      HGDIOBJ was = SelectObject(itemDc, item->bitmap);
      ok = was && BitBlt(dc, item->x, item->y, b.bmWidth, b.bmHeight, itemDc, 0, 0, SRCCOPY);
      if (was) SelectObject(itemDc, was);
    } else if (HBITMAP mask = uiBitmap_MakeTransparencyMask(dc, item->bitmap, b.bmWidth, b.bmHeight)) {
      HDC maskDc = CreateCompatibleDC(dc);
      HGDIOBJ wasMask = maskDc ? SelectObject(maskDc, mask) : nullptr;
      HGDIOBJ was = wasMask ? SelectObject(itemDc, item->bitmap) : nullptr;
      // Four steps per pixel. For a magenta one the mask is FFFFFF: the target is kept, the
      // inverted mask blacks the item, and the final OR changes nothing. For a red one the mask is
      // 0: the target turns black, the item stays FF0000, and the OR puts it in.
      ok = was && BitBlt(dc, item->x, item->y, b.bmWidth, b.bmHeight, maskDc, 0, 0, SRCAND) &&
           PatBlt(maskDc, 0, 0, b.bmWidth, b.bmHeight, DSTINVERT) &&
           BitBlt(itemDc, 0, 0, b.bmWidth, b.bmHeight, maskDc, 0, 0, SRCAND) &&
           BitBlt(dc, item->x, item->y, b.bmWidth, b.bmHeight, itemDc, 0, 0, SRCPAINT);
      if (was) SelectObject(itemDc, was);
      if (wasMask) SelectObject(maskDc, wasMask);
      if (maskDc) DeleteDC(maskDc);
      DeleteObject(mask);
    }
    DeleteDC(itemDc);
  }
  if (old) SelectPalette(dc, old, FALSE);
  return ok;
}

// Converts a picture into a bitmap of the display's format with the given palette realized first,
// so that the colours are matched against it. `dib` must already have passed uiBitmap_CheckDib, as
// neither sizes nor offsets are tested here.
HBITMAP uiBitmap_PaletteBitmapFromDib(HWND control, const void* dib, const void* bits, HPALETTE palette) {
  if (!control || !dib || !bits) return nullptr;
  const BITMAPINFOHEADER h = Header(dib);
  HDC window = GetDC(control);
  if (!window) return nullptr;
  HDC memory = CreateCompatibleDC(window);
  HBITMAP bitmap = nullptr;
  if (memory) {
    HPALETTE old = palette ? SelectPalette(memory, palette, FALSE) : nullptr;
    if (palette) RealizePalette(memory);
    const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bitmap = CreateCompatibleBitmap(window, h.biWidth, rows);
    // Fewer rows than asked for count as a failure, and the partly filled bitmap is dropped.
    if (bitmap && SetDIBits(memory, bitmap, 0, static_cast<UINT>(rows), bits, static_cast<const BITMAPINFO*>(dib),
                            DIB_RGB_COLORS) != rows) {
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
    if (old) SelectPalette(memory, old, FALSE);
    DeleteDC(memory);
  }
  ReleaseDC(control, window);
  return bitmap;
}

// Checks the data first and then makes a bitmap that the caller owns; *bitmap is null on each
// failure. A palette passed in through `palette` is used; if it points to null, one is created and
// belongs to the caller, even when the bitmap then fails.
WORD uiBitmap_BitmapFromDib(HMODULE, HWND control, const void* dib, size_t size, HPALETTE* palette, HBITMAP* bitmap) {
  if (!bitmap) return PIC_BADARG;
  *bitmap = nullptr;
  DWORD colours = 0;
  size_t offset = 0;
  if (!control || !uiBitmap_CheckDib(dib, size, &colours, &offset)) return PIC_DATAFILE;
  const BITMAPINFOHEADER h = Header(dib);
  const BYTE* bits = static_cast<const BYTE*>(dib) + offset;
  // Pictures with 256 colours go through the palette; the others are left to CreateDIBitmap.
  if (h.biBitCount == 8 || h.biClrUsed == 256) {
    if (palette && !*palette && !(*palette = uiBmpGrp_CreateDibPalette(dib))) return PIC_NOMEM;
    *bitmap = uiBitmap_PaletteBitmapFromDib(control, dib, bits, palette ? *palette : nullptr);
  } else {
    HDC window = GetDC(control);
    if (window) {
      *bitmap = CreateDIBitmap(window, &static_cast<const BITMAPINFO*>(dib)->bmiHeader, CBM_INIT, bits,
                               static_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
      ReleaseDC(control, window);
    }
  }
  return *bitmap ? PIC_OK : PIC_FAILED;
}

// Loads a picture from the resources, with a palette only if the caller asks for one and the
// picture has 256 colours. An 8-bit picture with 16 colours used goes through LoadBitmapW and
// leaves the palette alone.
WORD uiBitmap_LoadResourceBitmap(HMODULE module, HWND control, INT bitmapId, HPALETTE* palette, HBITMAP* bitmap) {
  if (!bitmap) return PIC_BADARG;
  *bitmap = nullptr;
  size_t size = 0;
  const void* dib = uiBmpGrp_LockBitmapResource(module, bitmapId, &size);
  if (!dib) return PIC_NORESOURCE;
  const BITMAPINFOHEADER h = Header(dib);
  WORD status = PIC_OK;
  DWORD colours = 0;
  size_t offset = 0;
  if (palette && (h.biClrUsed == 256 || (h.biClrUsed == 0 && h.biBitCount == 8))) {
    if (!uiBitmap_CheckDib(dib, size, &colours, &offset)) {
      status = PIC_FAILED;
    } else if (!*palette && !(*palette = uiBmpGrp_CreateDibPalette(dib))) {
      status = PIC_NOMEM;
    } else {
      *bitmap = uiBitmap_PaletteBitmapFromDib(control, dib, static_cast<const BYTE*>(dib) + offset, *palette);
    }
  } else {
    *bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(static_cast<UINT>(bitmapId)));
  }
  // Released only now, because the pixels were read straight from the locked resource.
  uiBmpGrp_FreeBitmapResource(dib);
  if (status == PIC_OK && !*bitmap) status = PIC_FAILED;
  return status;
}

// Takes over the bitmap in either case: it goes into the list, or is deleted when there is no
// memory, so callers must not free it afterwards.
WORD uiBitmap_SinglePicture(HBITMAP bitmap, PICTUREITEM** items) {
  PICTUREITEM* list = uiBitmap_AllocPictureList(1);
  if (!list) {
    DeleteObject(bitmap);
    return PIC_NOMEM;
  }
  list[0] = {bitmap, 0, 0};
  *items = list;
  return PIC_OK;
}

WORD uiBitmap_LoadFixedPicture(HMODULE module, HWND page, INT controlId, INT bitmapId, PICTUREITEM** items,
                               HPALETTE* palette) {
  if (!module || !page || !items) return PIC_BADARG;
  *items = nullptr;
  HBITMAP bitmap = nullptr;
  // A null palette pointer, as for the control 5435, sends the picture through LoadBitmapW.
  const WORD status = uiBitmap_LoadResourceBitmap(module, GetDlgItem(page, controlId), bitmapId, palette, &bitmap);
  if (status != PIC_OK) return status;
  return uiBitmap_SinglePicture(bitmap, items);
}

WORD uiBitmap_LoadModelPicture(HMODULE module, HWND control, HWND page, PICTUREITEM** items, HPALETTE* palette) {
  if (!module || !control || !items) return PIC_BADARG;
  *items = nullptr;
  auto* files = static_cast<CDDDFINFO*>(uiDataAc_GetDataFile(page));
  if (!files) return PIC_FAILED;
  LONG width = 0, height = 0;
  DREC_BITMAP* record = DAccess_LoadModelBitmap(files->main, files->sub, &width, &height);
  if (!record) return PIC_DATAFILE;
  HBITMAP bitmap = nullptr;
  WORD status = uiBitmap_BitmapFromDib(module, control, record->packed, record->packedSize, palette, &bitmap);
  void* gone = record;
  // The bitmap holds its own pixels, so the record can go before the status is looked at, and no
  // path leaves it behind.
  DAccess_FreeRecord(&gone, 12);
  if (status != PIC_OK) return status;
  return uiBitmap_SinglePicture(bitmap, items);
}

// The row comes from item437 and the column from item267, which must be 0 to 8. With 3 and 2, the
// control 1199 gets icon 997 and 1205 gets 370. With 2 and 0, they get 1000 and 363, since the two
// controls pick their second row by different values.
int uiBitmap_LookupPositionIcon(BYTE item437, WORD item267, INT controlId, INT* icon) {
  static const INT k1199[2][9] = {{358, 359, 360, 359, 360, 361, 362, 362, 361},
                                  {1000, 999, 997, 999, 997, 996, 998, 998, 996}};
  static const INT k1205[2][9] = {{363, 364, 365, 364, 365, 366, 367, 367, 366},
                                  {368, 369, 370, 369, 370, 372, 371, 371, 372}};
  if (!icon || item267 > 8) return 0;
  if (controlId == 1199) {
    *icon = k1199[item437 == 2 || item437 == 3][item267];
    return 1;
  }
  if (controlId == 1205) {
    *icon = k1205[item437 == 1 || item437 == 3][item267];
    return 1;
  }
  return 0;
}

WORD uiBitmap_SetStateIcon(HMODULE module, HWND page, void* settings, void* printerData, INT controlId) {
  if (!module || !page || !settings) return PIC_BADARG;
  INT icon = 0;
  if (controlId == 1199 || controlId == 1205) {
    INT v437 = 0, v267 = 0;
    if (!ReadItemInt(437, settings, printerData, &v437) || !ReadItemInt(267, settings, printerData, &v267))
      return PIC_ITEM;
    // Tested for a negative value before the cast: -65536 would wrap to 0 and choose an icon.
    if (v267 < 0 || !uiBitmap_LookupPositionIcon(static_cast<BYTE>(v437), static_cast<WORD>(v267), controlId, &icon))
      return PIC_BADARG;
  } else if (controlId == 1508 || controlId == 1531) {
    INT flag = 0, v322 = 0;
    if (!ReadItemInt(1291, settings, printerData, &flag) || !ReadItemInt(322, settings, printerData, &v322))
      return PIC_ITEM;
    static const INT k1531[2][2] = {{807, 801}, {808, 802}}, k1508[2][2] = {{806, 805}, {804, 803}};
    // Any value other than 0 counts as 1: flag 1 with v322 at 0 gives icon 808 for 1531 and 804
    // for 1508.
    icon = (controlId == 1531 ? k1531 : k1508)[flag != 0][v322 != 0];
  } else {
    return PIC_BADARG;
  }
  HICON handle = LoadIconW(module, MAKEINTRESOURCEW(static_cast<UINT>(icon)));
  // The new icon is loaded before the old one is taken away, so a failure leaves the control
  // showing what it had.
  if (!handle) return PIC_NORESOURCE;
  // Every icon of these controls is one of ours, loaded anew each time.
  if (auto old = reinterpret_cast<HICON>(
          SendDlgItemMessageW(page, controlId, STM_SETICON, reinterpret_cast<WPARAM>(handle), 0)))
    DestroyIcon(old);
  return PIC_OK;
}
