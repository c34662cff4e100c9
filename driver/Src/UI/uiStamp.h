// The stamp's frame, shared by the page drawing and the stamp preview, and
// the preview itself: a miniature page in the stamp page's static 1451 or
// the stamp editor's 1453 with the stamp placed, turned, framed and
// coloured as the current settings say.
#pragma once
#include "DocStamp.h"
#include "uiCtrTbl.h"
#include "uiMsgInf.h"
#include "platform/logfont.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

struct SHEETDATA;

// The frame around a text of the given size: a rectangle 1.2 times the
// text plus the pen, an ellipse as wide and high as the text's diagonal
// plus twice the pen. 1, or 0 (no frame) for any other shape.
int uiStamp_FrameExtent(LONG shape, float textWidth, float textHeight, LONG pen, float* width, float* height);

// The two preview statics.
constexpr INT UI_STAMP_PAGE_PREVIEW = 1451, UI_STAMP_EDITOR_PREVIEW = 1453;
// The page pictures: landscape and portrait.
constexpr INT UI_STAMP_BITMAP_WIDE = 0x211, UI_STAMP_BITMAP_TALL = 0x212;
constexpr int UI_STAMP_PALETTE_SIZE = 16;

// Control handler of the two previews: subclasses the static at
// WM_INITDIALOG, redraws it on activation and on a refresh. Answers 0.
LRESULT uiStamp_PreviewHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                               const void* extra);
LRESULT uiStamp_PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The preview's 16 colours: the seven standard stamp colours, the stamp's
// own (item 301), then the pale forms of those eight; all grey on a model
// without colour or with item 270 = 1. *textColour is the stamp's entry (its
// pale one with item 1287) as a palette-relative colour. 1, or 0.
int uiStamp_MakePalette(void* devmode, SHEETDATA* sheet, COLORREF* textColour, HPALETTE* palette);
// The background filled and the page picture of the orientation (item 7: 1
// portrait) drawn at its place; size and origin in preview pixels. 1 when
// the picture was drawn.
int uiStamp_DrawPage(HMODULE resources, HWND control, HDC memory, const RECT* rect, INT orientation, float* size,
                     float* origin, COLORREF background);
// The stamp's font and frame pen scaled to the preview. 1, or 0 when an
// item cannot be read.
int uiStamp_MakeFont(HDC dc, void* devmode, COLORREF colour, const LOGFONTW* record, LOGFONTW* font, LOGPEN* pen);
// The frame of one copy in preview pixels, relative to the page's origin.
// 1, or 0 without a frame or for a copy beyond the placement.
int uiStamp_FramePolygon(const STAMPPLACEMENT* placement, void* devmode, const float* frameSize, LONG pen, LONG index,
                         const float* origin, STAMPSHAPE* shape);
// A rectangle as a four-point polygon, an ellipse by its box; no fill.
BOOL uiStamp_DrawFrame(HDC memory, void* devmode, HPEN pen, const STAMPSHAPE* shape);
