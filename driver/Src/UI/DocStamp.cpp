/*
 * Draws the stamp and the labels of a sheet with GDI. Both entry points switch the rendering
 * module to their mode by an escape, take font, colour and resolution from the settings and hand
 * each text to DocStamp_DrawText. That function measures the text, has the placement computed, and
 * draws each copy with its frame. It saves the state of the device context before it changes
 * anything and restores it at the end, so the application's own drawing goes on as before.
 */
#include "DocStamp.h"

#include <cmath>
#include <cstring>
#include <string>

#include "TzDmItem.h"
#include "platform/winuser.h"
#include "uiStamp.h"

namespace {

constexpr float kItalicSlant = 0.2679492f;  // tan 15 degrees

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
LONG Whole(float v) { return static_cast<LONG>(std::lround(v)); }

INT Item(void* settings, WORD id) { return CdmDdm_GetItemInt(settings, nullptr, id); }

// A text item of the settings, read only up to the end of its field.
std::u16string TextItem(void* settings, WORD id) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  // A failed read or an item that is not text gives an empty string, and an empty stamp is later
  // skipped as done.
  if (TzDM_GetItem(id, settings, nullptr, &type, &size, &cell) || type != 6) return {};
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(id, &row, &kind) || !row) return {};
  const WCHAR* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  // The field's size is in bytes, so 64 bytes allow 32 characters. The bound matters when a text
  // fills its field and has no end.
  const size_t room = row->size / sizeof(WCHAR);
  size_t n = 0;
  while (text && n < room && text[n]) ++n;
  return std::u16string(text, n);
}

bool FontItem(void* settings, WORD id, LOGFONTW* font) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (TzDM_GetItem(id, settings, nullptr, &type, &size, &cell) || type != 9) return false;
  const BYTE* record = nullptr;
  std::memcpy(&record, &cell, sizeof record);
  if (!record) return false;
  std::memcpy(font, record, sizeof *font);
  // A face name that fills its field would have no end, so the last character is set to zero
  // before GDI reads it.
  font->lfFaceName[LF_FACESIZE - 1] = 0;
  return true;
}

bool Escape(HDC dc, ULONG code, const void* in, int inSize, void* out, int outSize) {
  return ExtEscape(dc, static_cast<int>(code), inSize, static_cast<LPCSTR>(in), outSize,
                   static_cast<char*>(out)) > 0;
}

bool Mode(HDC dc, ULONG code, LONG on) {
  LONG state = 0;
  return Escape(dc, code, &on, sizeof on, &state, sizeof state);
}

// A text field of the job information, up to its end.
std::u16string Field(const WCHAR* text, size_t room) {
  size_t n = 0;
  while (n < room && text[n]) ++n;
  return std::u16string(text, n);
}

}  // namespace

int DocStamp_MeasureText(HDC dc, const WCHAR* text, BOOL italic, float* width, float* height) {
  if (!dc || !text || !width || !height) return -1;
  RECT box{0, 0, 0, 0};
  // DT_CALCRECT only sizes the box and draws nothing. The size depends on the font selected in the
  // device context, so the caller must select it first.
  if (!DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_NOCLIP)) return -1;
  *width = static_cast<float>(box.right - box.left);
  *height = static_cast<float>(box.bottom - box.top);
  // A slanted text leans out at the top by its height times the tangent: 100 high adds about 27 to
  // the width.
  if (italic) *width += *height * kItalicSlant;
  return 1;
}

int DocStamp_FrameShape(const STAMPPLACEMENT* p, LONG frame, POINT origin, float fw, float fh, LONG pen, LONG index,
                        STAMPSHAPE* shape) {
  if (!p || !shape || (frame != 1 && frame != 2)) return 0;
  // A pen draws centred on its path, so the outline moves in by half the pen's width to keep the
  // line inside the box.
  const LONG half = pen / 2;
  float x = 0, y = 0;
  if (frame == 2) {
    // GDI's Ellipse cannot be turned, so only the centre is transformed and the ellipse stays
    // upright around it.
    if (StampGeo_TransformPoint(p, fw / 2, fh / 2, index, &x, &y)) return 0;
    x += static_cast<float>(origin.x);
    y += static_cast<float>(origin.y);
    // With the centre at x = 100, fw = 40 and a pen of 6, the ellipse runs from 83 to 117.
    shape->points[0] = {Whole(x - fw / 2) + half, Whole(y - fh / 2) + half};
    shape->points[1] = {Whole(x + fw / 2) - half, Whole(y + fh / 2) - half};
    shape->points[2] = shape->points[3] = POINT{0, 0};
    return 1;
  }
  const float h = static_cast<float>(half), across = fw - static_cast<float>(pen), down = fh - static_cast<float>(pen);
  // The corners go round the box in order, since Polygon joins neighbours. Each is transformed on
  // its own, so the frame turns with the text.
  const float corners[4][2] = {{h, h}, {h + across, h}, {h + across, h + down}, {h, h + down}};
  for (int i = 0; i < 4; ++i) {
    if (StampGeo_TransformPoint(p, corners[i][0], corners[i][1], index, &x, &y)) return 0;
    shape->points[i] = {Whole(x) + origin.x, Whole(y) + origin.y};
  }
  return 1;
}

int DocStamp_DrawText(HDC dc, const SHEETLAYOUTINFO* layout, LONG resolution, LONG position, const LOGFONTW* font,
                      const WCHAR* text, COLORREF colour, LONG frame, int rectangle1) {
  if (!dc || !layout || !font || !text) return -1;
  // Nothing to draw: an empty box would be repeated without end.
  if (!text[0]) return 1;
  const int saved = SaveDC(dc);
  if (!saved) return -1;
  // The application may have left its own mapping, alignment, origin and clipping. Pixel units and
  // no clip region keep these from scaling, shifting or cutting the text.
  SetMapMode(dc, MM_TEXT);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetBkMode(dc, TRANSPARENT);
  SelectClipRgn(dc, nullptr);

  LOGFONTW scaled = *font;
  // Converts points to pixels: 12 at a resolution of 600 gives -(12 * 600 / 72) = -100. A negative
  // height asks GDI for the character height rather than the cell height.
  scaled.lfHeight = -MulDiv(font->lfHeight, resolution, 72);
  scaled.lfWidth = -MulDiv(font->lfWidth, resolution, 72);
  HFONT hfont = CreateFontIndirectW(&scaled);
  HPEN pen = nullptr;
  HGDIOBJ oldFont = nullptr, oldPen = nullptr, oldBrush = nullptr;
  int result = -1;
  do {
    if (!hfont) break;
    oldFont = SelectObject(dc, hfont);
    float tw = 0, th = 0;
    if (DocStamp_MeasureText(dc, text, font->lfItalic != 0, &tw, &th) != 1) break;
    // The rectangle lies on the page's surface: the box is placed in it,
    // from its first corner (the rendering module keeps it to the part of
    // the paper that is printed).
    const float left = rectangle1 ? std::fmin(layout->areaLeft, layout->areaRight) : layout->sheetLeft;
    // The smaller edge and the absolute difference allow for an area whose edges come in reverse
    // order.
    const float top = rectangle1 ? std::fmin(layout->areaTop, layout->areaBottom) : layout->sheetTop;
    const float areaW = rectangle1 ? std::fabs(layout->areaRight - layout->areaLeft)
                                   : std::fabs(layout->sheetWidth - layout->sheetLeft);
    const float areaH = rectangle1 ? std::fabs(layout->areaBottom - layout->areaTop)
                                   : std::fabs(layout->sheetHeight - layout->sheetTop);
    POINT origin{0, 0};
    // GDI subtracts the window origin from each coordinate, so adding it here cancels a shift set
    // by the application: with an origin of 50, page position 10 is drawn at 60.
    GetWindowOrgEx(dc, &origin);
    origin.x += Whole(left);
    origin.y += Whole(top);
    // The font gives its angle in tenths of a degree, so 450 becomes 45.
    const LONG angle = font->lfEscapement / 10;
    float boxW = tw, boxH = th, textX = 0, textY = 0;
    LONG penWidth = 0;
    LONG mode = 0;
    if (frame) {
      const LONG pixels = std::abs(scaled.lfHeight);
      // The line grows with the letters: 100 pixels give a pen of 6, or 7 at weight 700.
      penWidth = static_cast<LONG>(pixels * (font->lfWeight == 700 ? 0.07 : 0.06));
      pen = CreatePen(PS_SOLID, penWidth, colour);
      if (!pen) break;
      oldPen = SelectObject(dc, pen);
      oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      if (!uiStamp_FrameExtent(frame, tw, th, penWidth, &boxW, &boxH)) break;
      // The frame makes the box larger than the text, so the text starts at half of the difference
      // to stay centred.
      textX = (boxW - tw) / 2;
      textY = (boxH - th) / 2;
      mode = frame;
    }
    STAMPPLACEMENT placement;
    const LONG copies = StampGeo_SetPlacement(areaW, areaH, boxW, boxH, angle, mode, position, &placement);
    if (copies < 0) break;
    SetROP2(dc, R2_COPYPEN);
    SetTextColor(dc, colour);
    const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    float firstX = 0, firstY = 0;
    // The start of copy 0 is kept as the reference from which the offsets of repeated copies are
    // measured.
    StampGeo_TransformPoint(&placement, textX, textY, 0, &firstX, &firstY);
    bool ok = true;
    for (LONG k = 0; k < copies && ok; ++k) {
      float ax = 0, ay = 0;
      if (StampGeo_TransformPoint(&placement, textX, textY, k, &ax, &ay)) {
        ok = false;
        break;
      }
      ax += static_cast<float>(origin.x);
      ay += static_cast<float>(origin.y);
      LONG offset[2] = {0, 0};
      bool sent = false;
      // Repeated copies report their distance from the first, so copy 0 sends 0, 0. A single text
      // placed on the sheet reports its full position, and one placed in the area sends nothing.
      if (position == STAMPGEO_REPEAT) {
        offset[0] = Whole(ax) - Whole(firstX + static_cast<float>(origin.x));
        offset[1] = Whole(ay) - Whole(firstY + static_cast<float>(origin.y));
        sent = true;
      } else if (!rectangle1) {
        offset[0] = Whole(firstX + static_cast<float>(origin.x));
        offset[1] = Whole(firstY + static_cast<float>(origin.y));
        sent = true;
      }
      if (sent && !Escape(dc, ESC_SET_STAMP_OFFSET, offset, sizeof offset, nullptr, 0)) {
        ok = false;
        break;
      }
      // The copy is drawn where it goes: the engine plays the page's drawing
      // after every escape of the page has been answered, so the rendering
      // module cannot move the raster copy by copy; the offset it was told
      // places the annotation in its own geometry only.
      const LONG x = Whole(ax), y = Whole(ay);
      if (!TextOutW(dc, x, y, text, length)) {
        ok = false;
        break;
      }
      if (frame) {
        STAMPSHAPE shape;
        if (!DocStamp_FrameShape(&placement, frame, origin, boxW, boxH, penWidth, k, &shape)) {
          ok = false;
          break;
        }
        const BOOL drawn = frame == 1 ? Polygon(dc, shape.points, 4)
                                      : Ellipse(dc, shape.points[0].x, shape.points[0].y, shape.points[1].x,
                                                shape.points[1].y);
        if (!drawn) ok = false;
      }
    }
    if (ok) result = 1;
  } while (false);
  // A pen or font must not be deleted while it is selected, so the old objects go back first. Each
  // test covers a break that came before the object was selected.
  if (oldBrush) SelectObject(dc, oldBrush);
  if (oldPen) SelectObject(dc, oldPen);
  if (oldFont) SelectObject(dc, oldFont);
  if (pen) DeleteObject(pen);
  if (hfont) DeleteObject(hfont);
  RestoreDC(dc, saved);
  return result;
}

int DocStamp_DrawStamp(HDC dc, void* settings, const SHEETLAYOUTINFO* layout) {
  if (!dc || !settings || !layout) return -1;
  if (!Mode(dc, ESC_ANNOTATION_MODE, 1)) return -1;
  const COLORREF colour = static_cast<COLORREF>(Item(settings, 301));
  const LONG resolution = Item(settings, 20);
  const bool repeat = Item(settings, 1288) == 1;
  // With item 1288 set to 1 the text is repeated over the whole sheet and item 303 is not used;
  // otherwise 303 gives the position inside the area.
  const LONG position = repeat ? STAMPGEO_REPEAT : Item(settings, 303);
  LOGFONTW font{};
  int result = -1;
  if (FontItem(settings, 304, &font)) {
    const std::u16string text = TextItem(settings, 299);
    result = DocStamp_DrawText(dc, layout, resolution, position, &font, text.c_str(), colour, Item(settings, 302),
                               repeat ? 0 : 1);
  }
  if (result == 1) Mode(dc, ESC_ANNOTATION_MODE, 0);
  return result;
}

int DocStamp_DrawLabels(HDC dc, void* settings, const SHEETLAYOUTINFO* layout) {
  if (!dc || !settings || !layout) return -1;
  JOBINFO info{};
  // The job information is fetched before the label mode is switched on, so a refusal here leaves
  // the mode untouched.
  if (!Escape(dc, ESC_GET_JOB_INFO, nullptr, 0, &info, sizeof info)) return -1;
  if (!Mode(dc, ESC_LABEL_MODE, 1)) return -1;
  const LONG resolution = Item(settings, 20);
  const COLORREF colour = static_cast<COLORREF>(Item(settings, 373));
  LOGFONTW font{};
  int result = 1;
  if (!FontItem(settings, 357, &font)) result = -1;
  // The order of the pieces must match that of info.slots: slots[i] is the position of piece i, or
  // -1 when it is not wanted. Entry 3 stays empty here and takes the sheet number below.
  std::u16string pieces[6] = {Field(info.userName, 64), Field(info.userAndComputer, 32), Field(info.text, 261),
                              {}, Field(info.date, 11), Field(info.time, 6)};
  const std::string number = std::to_string(info.sheetNumber);
  pieces[3].assign(number.begin(), number.end());
  bool done[6] = {};
  for (int i = 0; i < 6 && result == 1; ++i) {
    if (done[i] || info.slots[i] == -1) continue;
    std::u16string text = pieces[i];
    // Later pieces with the same slot join this text, since drawing them singly would put them on
    // top of each other. A user name and a time in one slot give "ann : 09:05", and done keeps the
    // time from being drawn again.
    for (int j = i + 1; i < 5 && j < 6; ++j)
      if (!done[j] && info.slots[j] == info.slots[i]) {
        text += u" : " + pieces[j];
        done[j] = true;
      }
    result = DocStamp_DrawText(dc, layout, resolution, static_cast<WORD>(info.slots[i]), &font, text.c_str(), colour,
                               0, 0);
  }
  if (result == 1) Mode(dc, ESC_LABEL_MODE, 0);
  return result;
}
