/*
 * Draws the stamp preview of a property page: a page picture with the stamp text, and its frame if
 * any, placed on it at reduced scale. uiStamp_PreviewHandler subclasses the preview control and
 * invalidates it when settings change or the page becomes active; the window procedure then paints
 * it. A paint reads the page's current settings afresh, builds a palette, draws the page and then
 * the stamp in a memory bitmap, and copies the result to the screen only if each step succeeded.
 * The sheet data holds the control's former window procedure, which gets the messages not handled
 * here.
 */
#include "uiStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmFinish.h"
#include "DAccess.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "TzPD.h"
#include "uiBitmap.h"
#include "uiCom.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/prsht.h"

// Outer size of the frame around a text. Shape 1 is a box 20 percent larger than the text plus the
// pen; shape 2 is a circle over the text's diagonal plus the pen on both sides. A text of 40 by 30
// with pen 1 gives 49 by 37, or a circle of 52. Other shapes return 0 with both sizes zero.
int uiStamp_FrameExtent(LONG shape, float textWidth, float textHeight, LONG pen, float* width, float* height) {
  if (!width || !height) return 0;
  *width = *height = 0;
  if (shape == 1) {
    *width = textWidth * 1.2f + static_cast<float>(pen);
    *height = textHeight * 1.2f + static_cast<float>(pen);
    return 1;
  }
  if (shape == 2) {
    const float diagonal = std::sqrt(textWidth * textWidth + textHeight * textHeight);
    *width = *height = diagonal + 2.0f * static_cast<float>(pen);
    return 1;
  }
  return 0;
}

namespace {

// 106 preview pixels stand for 202 mm of the page.
constexpr float kPreviewPixels = 106.0f, kPreviewMillimetres = 202.0f;

// An item of the expected type (0: any); false when it cannot be read or
// is of another type.
bool Read(void* devmode, WORD id, WORD expected, uint64_t* cell, WORD* type = nullptr) {
  WORD t = 0;
  INT size = 0;
  *cell = 0;
  // TzDM_GetItem returns 0 on success. The cell then holds the value itself or, for texts and font
  // records, a pointer to it.
  if (TzDM_GetItem(id, devmode, nullptr, &t, &size, cell) != 0) return false;
  if (type) *type = t;
  return expected == 0 || t == expected;
}

bool ReadInt(void* devmode, WORD id, WORD expected, INT* value) {
  uint64_t cell = 0;
  WORD type = 0;
  if (!Read(devmode, id, expected, &cell, &type)) return false;
  *value = CdmDdm_ItemValueToInt(type, &cell);
  return true;
}

// A text item, read only up to the end of its field; false when it cannot
// be read as a text.
bool ReadText(void* devmode, WORD id, std::u16string* out) {
  uint64_t cell = 0;
  if (!Read(devmode, id, 6, &cell)) return false;
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind) || !row) return false;
  const WCHAR* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  // The item's size is in bytes: a field of 64 bytes yields at most 32 characters, even when no
  // terminator is stored.
  const size_t room = row->size / sizeof(WCHAR);
  size_t n = 0;
  while (text && n < room && text[n]) ++n;
  out->assign(text ? text : u"", n);
  return true;
}

// The preview scale: preview pixels a device pixel at resolution R.
bool Scale(void* devmode, INT* resolution, float* scale) {
  INT r = 0;
  // A resolution of zero or less is refused, as it is the divisor below. At 600 dpi, 202 mm are
  // about 4772 device pixels, so the scale is about 0.0222.
  if (!ReadInt(devmode, 20, 2, &r) || r <= 0) return false;
  *resolution = r;
  *scale = kPreviewPixels / (static_cast<float>(r) * kPreviewMillimetres / 25.4f);
  return true;
}

// The stamp's font record: the page's installed font of the face of item
// 305, else the stored font of the settings.
bool FontRecord(HWND page, SHEETDATA* sheet, void* devmode, LOGFONTW* record) {
  INT kind = 0;
  BYTE charSet = 0, pitch = 0;
  if (sheet && page)
    if (const LOGFONTW* found = uiCom_FindPageFont(page, sheet->fontTable, 305, &kind, &charSet, &pitch)) {
      *record = *found;
      return true;
    }
  uint64_t cell = 0;
  if (!Read(devmode, 304, 9, &cell)) return false;
  const BYTE* stored = nullptr;
  std::memcpy(&stored, &cell, sizeof stored);
  if (!stored) return false;
  std::memcpy(record, stored, sizeof *record);
  // The record was copied from stored bytes, so the face name is cut to its field.
  record->lfFaceName[LF_FACESIZE - 1] = 0;
  return true;
}

LONG Whole(float v) { return static_cast<LONG>(std::lround(v)); }

// The stamp drawn on the page picture of the memory context; false when
// an item cannot be read or a drawing fails.
bool DrawStamp(HWND control, HDC memory, void* devmode, SHEETDATA* sheet, COLORREF textColour, const float* size,
               const float* origin) {
  std::u16string name, text;
  if (!ReadText(devmode, 297, &name) || !ReadText(devmode, 299, &text)) return false;
  // No stamp: the page alone.
  if (name.empty() || text.empty()) return true;
  INT frame = 0, position = 0, repeat = 0, angle = 0, italic = 0;
  if (!ReadInt(devmode, 302, 3, &frame) || !ReadInt(devmode, 303, 3, &position) ||
      !ReadInt(devmode, 1288, 1, &repeat) || !ReadInt(devmode, 311, 10, &angle) || !ReadInt(devmode, 308, 8, &italic))
    return false;
  // Repetition overrides the chosen position.
  if (repeat) position = STAMPGEO_REPEAT;
  LOGFONTW record{}, font{};
  LOGPEN penRecord{};
  if (!FontRecord(GetParent(control), sheet, devmode, &record) ||
      !uiStamp_MakeFont(memory, devmode, textColour, &record, &font, &penRecord))
    return false;
  HFONT hfont = CreateFontIndirectW(&font);
  // Frame 0 means no frame: no pen is made, and a null pen is then not an error.
  HPEN pen = frame ? CreatePenIndirect(&penRecord) : nullptr;
  if (!hfont || (frame && !pen)) {
    if (hfont) DeleteObject(hfont);
    if (pen) DeleteObject(pen);
    return false;
  }
  // The saved state covers font, text settings and clipping, so one RestoreDC undoes them all at
  // the end.
  const int saved = SaveDC(memory);
  SelectObject(memory, hfont);
  SetTextAlign(memory, TA_LEFT | TA_TOP);
  SetTextColor(memory, textColour);
  SetBkMode(memory, TRANSPARENT);
  bool ok = false;
  // Runs once; a break leaves `ok` false and still passes through the cleanup below.
  do {
    float tw = 0, th = 0;
    if (DocStamp_MeasureText(memory, text.c_str(), italic != 0, &tw, &th) != 1) break;
    // Clips to the page picture, so a large or turned stamp does not spill over the surrounding
    // background.
    IntersectClipRect(memory, Whole(origin[0]), Whole(origin[1]), Whole(origin[0] + size[0]),
                      Whole(origin[1] + size[1]));
    const LONG penWidth = penRecord.lopnWidth.x;
    // The unframed stamp is placed by its text size alone. With a frame the box is the outer size
    // and the text is centred in it: a box 49 wide around a text 40 wide starts the text 4.5
    // pixels in.
    float box[2] = {tw, th}, textX = 0, textY = 0;
    if (frame) {
      if (!uiStamp_FrameExtent(frame, tw, th, penWidth, &box[0], &box[1])) break;
      textX = (box[0] - tw) / 2;
      textY = (box[1] - th) / 2;
    }
    STAMPPLACEMENT placement;
    // The angle item is in tenths of a degree, as the font needs it, while the placement gets
    // whole degrees: 450 becomes 45. A negative count is an error; zero copies draws nothing and
    // succeeds.
    const LONG copies = StampGeo_SetPlacement(size[0], size[1], box[0], box[1], angle / 10, frame, position, &placement);
    if (copies < 0) break;
    const int length = static_cast<int>(text.size());
    ok = true;
    for (LONG k = 0; k < copies && ok; ++k) {
      float x = 0, y = 0;
      ok = StampGeo_TransformPoint(&placement, textX, textY, k, &x, &y) == 0 &&
           TextOutW(memory, Whole(origin[0] + x), Whole(origin[1] + y), text.c_str(), length);
      if (ok && frame) {
        STAMPSHAPE shape;
        ok = uiStamp_FramePolygon(&placement, devmode, box, penWidth, k, origin, &shape) &&
             uiStamp_DrawFrame(memory, devmode, pen, &shape);
      }
    }
  } while (false);
  // Must come before the deletions: it takes the font out of the context, and GDI objects should
  // not be deleted while selected.
  RestoreDC(memory, saved);
  DeleteObject(hfont);
  if (pen) DeleteObject(pen);
  return ok;
}

// Paints the control through a memory bitmap to avoid flicker. Each resource is created only if
// the previous one exists, and the cleanup tests each handle, so a failure at any step ends in the
// same release sequence.
void Paint(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  HWND page = GetParent(window);
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  void* devmode = nullptr;
  void* printerData = nullptr;
  const INT id = GetDlgCtrlID(window);
  RECT rect{};
  GetClientRect(window, &rect);
  const bool settings = page && uiLParam_GetSettings(page, &devmode, &printerData) && devmode;
  HDC memory = settings && rect.right > 0 && rect.bottom > 0 ? CreateCompatibleDC(dc) : nullptr;
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, rect.right, rect.bottom) : nullptr;
  HGDIOBJ oldBitmap = bitmap ? SelectObject(memory, bitmap) : nullptr;
  HPALETTE palette = nullptr, oldPalette = nullptr, oldMemoryPalette = nullptr;
  COLORREF textColour = 0;
  bool ok = oldBitmap && uiStamp_MakePalette(devmode, sheet, &textColour, &palette);
  if (ok) {
    // The palette must be selected and realized in both contexts before drawing, so that colours
    // match on palette displays when the bitmap is copied.
    oldPalette = SelectPalette(dc, palette, FALSE);
    oldMemoryPalette = SelectPalette(memory, palette, FALSE);
    RealizePalette(dc);
    RealizePalette(memory);
    INT orientation = 0;
    float size[2] = {}, origin[2] = {};
    const COLORREF background = id == UI_STAMP_PAGE_PREVIEW ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNFACE);
    // The order matters: uiStamp_DrawPage fills `size` and `origin`, which DrawStamp uses to place
    // and clip the stamp.
    ok = ReadInt(devmode, 7, 2, &orientation) &&
         uiStamp_DrawPage(TzPD_GetResourceModule(), window, memory, &rect, orientation, size, origin, background) &&
         DrawStamp(window, memory, devmode, sheet, textColour, size, origin);
  }
  // After a failure nothing is copied, so a half-drawn preview never appears.
  if (ok) BitBlt(dc, 0, 0, rect.right, rect.bottom, memory, 0, 0, SRCCOPY);
  // The old palettes and bitmap go back first, so that the new ones are no longer selected when
  // deleted.
  if (oldMemoryPalette) SelectPalette(memory, oldMemoryPalette, FALSE);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  if (palette) DeleteObject(palette);
  if (oldBitmap) SelectObject(memory, oldBitmap);
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  EndPaint(window, &ps);
}

}  // namespace

// Builds the preview palette and picks the text colour from it. Entries 0 to 6 are the standard
// stamp colours, 7 is the user's own colour, and 8 to 15 are pale versions of the same eight. On
// success the caller owns the palette; on failure it is null.
int uiStamp_MakePalette(void* devmode, SHEETDATA* sheet, COLORREF* textColour, HPALETTE* palette) {
  if (!devmode || !textColour || !palette) return 0;
  *palette = nullptr;
  INT own = 0, pale = 0, grey = 0;
  if (!ReadInt(devmode, 301, 0, &own) || !ReadInt(devmode, 1287, 0, &pale) || !ReadInt(devmode, 270, 0, &grey))
    return 0;
  // A model without colour (capability byte 1) previews in grey too.
  const bool mono = grey == 1 || (sheet && sheet->dataFile && sheet->dataFile->main &&
                                  DAccess_GetTableValue(sheet->dataFile->main, 5, 1, 0) == 1);
  // LOGPALETTE already contains one entry, hence the size minus one.
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + (UI_STAMP_PALETTE_SIZE - 1) * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
  log->palVersion = 0x300;
  log->palNumEntries = UI_STAMP_PALETTE_SIZE;
  PALETTEENTRY* e = log->palPalEntry;
  for (int i = 0; i < 8; ++i) {
    COLORREF c = static_cast<COLORREF>(own);
    if (i < 7 && !CdmDdm_GetStampColor(0, &c, i)) return 0;
    e[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), PC_NOCOLLAPSE};
    // Pale means halfway to white: a component of 0 becomes 128, and 255 stays 255.
    e[i + 8] = PALETTEENTRY{static_cast<BYTE>(128 + e[i].peRed / 2), static_cast<BYTE>(128 + e[i].peGreen / 2),
                            static_cast<BYTE>(128 + e[i].peBlue / 2), PC_NOCOLLAPSE};
  }
  if (mono)
    for (int i = 0; i < UI_STAMP_PALETTE_SIZE; ++i) {
      // The weights 85, 86 and 85 add up to 256, so white stays 255 and pure red becomes 84. This
      // runs after the pale entries are derived, so they turn grey too.
      const BYTE g = static_cast<BYTE>(((e[i].peRed + e[i].peBlue) * 85 + e[i].peGreen * 86) / 256);
      e[i].peRed = e[i].peGreen = e[i].peBlue = g;
    }
  // The stamp text uses the own colour, entry 7, or its pale version, entry 15.
  const PALETTEENTRY& text = e[pale ? 15 : 7];
  *textColour = PALETTERGB(text.peRed, text.peGreen, text.peBlue);
  *palette = CreatePalette(log);
  return *palette ? 1 : 0;
}

int uiStamp_DrawPage(HMODULE resources, HWND control, HDC memory, const RECT* rect, INT orientation, float* size,
                     float* origin, COLORREF background) {
  if (!memory || !rect || !size || !origin) return 0;
  // Orientation 1 is upright; any other value is drawn as landscape, with width and height, and
  // the two offsets, exchanged. The short side of 106 pixels is the one the preview scale is based
  // on.
  const bool portrait = orientation == 1;
  size[0] = portrait ? 106.0f : 151.0f;
  size[1] = portrait ? 151.0f : 106.0f;
  origin[0] = portrait ? 42.0f : 7.0f;
  origin[1] = portrait ? 7.0f : 42.0f;
  HBRUSH brush = CreateSolidBrush(background);
  if (!brush) return 0;
  FillRect(memory, rect, brush);
  DeleteObject(brush);
  HBITMAP picture = nullptr;
  if (uiBitmap_LoadResourceBitmap(resources, control, portrait ? UI_STAMP_BITMAP_TALL : UI_STAMP_BITMAP_WIDE, nullptr,
                                  &picture) != PIC_OK ||
      !picture)
    return 0;
  HDC source = CreateCompatibleDC(memory);
  HGDIOBJ old = source ? SelectObject(source, picture) : nullptr;
  const BOOL drawn = old && BitBlt(memory, Whole(origin[0]), Whole(origin[1]), Whole(size[0]), Whole(size[1]), source,
                                   0, 0, SRCCOPY);
  // The picture must leave the source context before it is deleted.
  if (old) SelectObject(source, old);
  if (source) DeleteDC(source);
  DeleteObject(picture);
  return drawn ? 1 : 0;
}

// Derives the preview font and the frame pen from the stamp's items, scaled from device pixels to
// preview pixels. The face and other fields come from `record`.
int uiStamp_MakeFont(HDC dc, void* devmode, COLORREF colour, const LOGFONTW* record, LOGFONTW* font, LOGPEN* pen) {
  if (!dc || !devmode || !record || !font || !pen) return 0;
  INT resolution = 0, points = 0, widthPoints = 0, angle = 0, weight = 0, italic = 0;
  float x = 0;
  if (!Scale(devmode, &resolution, &x) || !ReadInt(devmode, 306, 10, &points) ||
      !ReadInt(devmode, 319, 10, &widthPoints) || !ReadInt(devmode, 311, 10, &angle) ||
      !ReadInt(devmode, 307, 10, &weight) || !ReadInt(devmode, 308, 8, &italic))
    return 0;
  *font = *record;
  // 48 points at 600 dpi are 400 device pixels, or about 8.9 in the preview, which gives a height
  // of -8. The negative sign asks GDI for character height instead of cell height, and the minimum
  // of 4 keeps tiny text visible.
  const float p = static_cast<float>(MulDiv(points, resolution, 72));
  font->lfHeight = -static_cast<LONG>(std::max(4.0f, p * x));
  // A width of 0 lets GDI choose the face's normal proportions.
  font->lfWidth = static_cast<LONG>(static_cast<float>(MulDiv(widthPoints, resolution, 72)) * x);
  font->lfEscapement = font->lfOrientation = angle;
  font->lfWeight = weight;
  font->lfItalic = static_cast<BYTE>(italic);
  // The frame line is 6 percent of the text height, but at least one pixel: in the example above
  // 0.5 is cut to 0 and raised to 1.
  LONG width = static_cast<LONG>(p * 0.06f * x);
  if (width < 2) width = 1;
  *pen = LOGPEN{PS_SOLID, POINT{width, 0}, colour};
  return 1;
}

int uiStamp_FramePolygon(const STAMPPLACEMENT* placement, void* devmode, const float* frameSize, LONG pen, LONG index,
                         const float* origin, STAMPSHAPE* shape) {
  INT frame = 0;
  if (!placement || !devmode || !frameSize || !origin || !shape || !ReadInt(devmode, 302, 3, &frame)) return 0;
  // The origin is rounded as for the text, so frame and text start from the same page corner.
  return DocStamp_FrameShape(placement, frame, POINT{Whole(origin[0]), Whole(origin[1])}, frameSize[0], frameSize[1],
                             pen, index, shape);
}

BOOL uiStamp_DrawFrame(HDC memory, void* devmode, HPEN pen, const STAMPSHAPE* shape) {
  INT frame = 0;
  if (!memory || !pen || !shape || !ReadInt(devmode, 302, 3, &frame) || (frame != 1 && frame != 2)) return FALSE;
  HGDIOBJ oldPen = SelectObject(memory, pen);
  // The hollow brush keeps the page and the text inside the frame visible, since the frame is
  // drawn after the text.
  HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(NULL_BRUSH));
  // A box uses four corner points, which Polygon closes itself; a circle uses the first two points
  // as opposite corners of its bounding rectangle.
  const BOOL drawn = frame == 1 ? Polygon(memory, shape->points, 4)
                                : Ellipse(memory, shape->points[0].x, shape->points[0].y, shape->points[1].x,
                                          shape->points[1].y);
  SelectObject(memory, oldBrush);
  SelectObject(memory, oldPen);
  return drawn;
}

LRESULT uiStamp_PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND page = GetParent(window);
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  WNDPROC previous = sheet ? sheet->stampPrevProc : nullptr;
  const INT id = GetDlgCtrlID(window);
  if (message == WM_PAINT) {
    // The whole client area is ours: the static's own paint, which fills
    // its background whatever the update region, would cover the picture.
    Paint(window);
    return 0;
  }
  if (message == WM_ERASEBKGND && id == UI_STAMP_PAGE_PREVIEW) {
    if (sheet) sheet->stampErases = 1;
    // The paint covers the whole control: nothing of the page shows through.
    return 1;
  }
  // Without sheet data there is no former procedure to call, and the message gets 0.
  return previous ? CallWindowProcW(previous, window, message, wParam, lParam) : 0;
}

LRESULT uiStamp_PreviewHandler(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                               const void*) {
  HWND page = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  INT id = UI_NO_ID;
  if (!sheet || !uiCtrTbl_GetControlId(control, &id) ||
      (id != UI_STAMP_PAGE_PREVIEW && id != UI_STAMP_EDITOR_PREVIEW))
    return 0;
  HWND preview = GetDlgItem(page, id);
  if (!preview) return 0;
  if (message == WM_INITDIALOG) {
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(preview, GWLP_WNDPROC));
    // Subclassing twice would store this procedure as its own predecessor, and passing a message
    // on would then recurse without end.
    if (current == &uiStamp_PreviewWndProc) return 0;
    // Set only once per sheet, so both preview controls share the first one's former procedure.
    if (!sheet->stampPrevProc) sheet->stampPrevProc = current;
    if (!sheet->stampProc) sheet->stampProc = &uiStamp_PreviewWndProc;
    SetWindowLongPtrW(preview, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sheet->stampProc));
    return 0;
  }
  // Settings may have changed while another tab was shown, so activation repaints just as a
  // refresh does. The lParam is tested before it is read as a notification header.
  const bool active = message == UIM_REFRESH ||
                      (message == WM_NOTIFY && lParam &&
                       reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE));
  if (active) InvalidateRect(preview, nullptr, TRUE);
  return 0;
}
