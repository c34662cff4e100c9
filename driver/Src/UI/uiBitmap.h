// The picture engine of the pages: picture controls subclassed to paint a
// list of bitmaps, composed off screen over a captured background with
// magenta as the transparent colour, from the resource module by number or
// from the driver data file.
#pragma once
#include <cstddef>

#include "uiCtrTbl.h"
#include "uiMsgInf.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

// One bitmap drawn with its top-left corner at (x, y); a picture is an array
// of them ended by a null bitmap, tracked memory, owning its bitmaps.
struct PICTUREITEM {
  HBITMAP bitmap;
  INT x;
  INT y;
};

// Status of the picture builders.
constexpr WORD PIC_OK = 0, PIC_BADARG = 1, PIC_NOMEM = 2, PIC_ITEM = 3, PIC_DATAFILE = 4, PIC_NORESOURCE = 5,
               PIC_FAILED = 6;
// Background values of a composition: the pattern of bitmap 374, the
// captured background, else the button face.
constexpr COLORREF PIC_PATTERN = 0x808000, PIC_CAPTURED = 0;
constexpr COLORREF PIC_TRANSPARENT = 0xFF00FF;  // magenta

LRESULT uiBitmap_PictureHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                const CONTROLDEF* control, const void* extra);
LRESULT uiBitmap_PictureWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WORD uiBitmap_InvalidatePicture(HWND page, INT controlId);
WORD uiBitmap_CaptureBackground(HWND control, DWORD erasePending, DWORD erasedLast);
WORD uiBitmap_DrawPictureList(HMODULE module, HWND control, PICTUREITEM* items, HPALETTE palette, int offscreen,
                              int fillBackground, COLORREF background);
WORD uiBitmap_ComposePictureList(HMODULE module, HWND control, HDC dc, const RECT* rect, PICTUREITEM* items,
                                 HPALETTE palette, int offscreen, int fillBackground, COLORREF background);
int uiBitmap_FreePictureList(PICTUREITEM* items);
int uiBitmap_FillBackground(HMODULE module, HWND control, HDC dc, const RECT* rect, COLORREF background,
                            HPALETTE palette);
int uiBitmap_DrawPictureItem(HMODULE module, HDC dc, const PICTUREITEM* item, HPALETTE palette, int transparent);
// A mask of the bitmap's size: white where it is magenta, black elsewhere; null on failure.
HBITMAP uiBitmap_MakeTransparencyMask(HDC dc, HBITMAP bitmap, int width, int height);
int uiBitmap_IsHighColourDisplay(HDC dc, HBITMAP bitmap);
// palette null: loaded as it is; else a 256-colour bitmap makes the
// picture's palette when it has none and goes through it.
WORD uiBitmap_LoadResourceBitmap(HMODULE module, HWND control, INT bitmapId, HPALETTE* palette, HBITMAP* bitmap);
WORD uiBitmap_LoadFixedPicture(HMODULE module, HWND page, INT controlId, INT bitmapId, PICTUREITEM** items,
                               HPALETTE* palette);
// A packed bitmap of `size` bytes: header, colour table, rows.
WORD uiBitmap_BitmapFromDib(HMODULE module, HWND control, const void* dib, size_t size, HPALETTE* palette,
                            HBITMAP* bitmap);
// dib: header and colour table; bits: the rows (of the header's size).
HBITMAP uiBitmap_PaletteBitmapFromDib(HWND control, const void* dib, const void* bits, HPALETTE palette);
WORD uiBitmap_LoadModelPicture(HMODULE module, HWND control, HWND page, PICTUREITEM** items, HPALETTE* palette);
WORD uiBitmap_SetStateIcon(HMODULE module, HWND page, void* settings, void* printerData, INT controlId);
int uiBitmap_LookupPositionIcon(BYTE item437, WORD item267, INT controlId, INT* icon);

// A packed bitmap checked against its size: header of 40 bytes or more,
// 1, 4, 8 or 24 bits without compression, at most 2^bits colours, table and
// rows inside. 1 with the colour count and the offset of the rows, else 0.
int uiBitmap_CheckDib(const void* dib, size_t size, DWORD* colours, size_t* bitsOffset);
// A new picture list of `count` zeroed items and the terminator; null without memory.
PICTUREITEM* uiBitmap_AllocPictureList(size_t count);
// A list of the one bitmap at the origin; the bitmap is deleted when no list
// can be made.
WORD uiBitmap_SinglePicture(HBITMAP bitmap, PICTUREITEM** items);
