// Icons: an AND mask and a colour image drawn XOR over it, so the mask's
// white pixels keep what lies below. A monochrome icon's mask holds both
// halves, AND above XOR. A plain bitmap (a resource icon loaded as one) is
// drawn opaque.
#include "dcobjects.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace {

std::shared_ptr<Surface> bitmap_copy(HBITMAP h) {
  PelGdiObject* o = obj_of(h);
  if (!o || o->kind != PelGdiObject::Bitmap || !o->bitmap) return nullptr;
  const SURFOBJ& so = o->bitmap->so;
  return copy_rect(const_cast<SURFOBJ*>(&so), RECTL{0, 0, so.sizlBitmap.cx, so.sizlBitmap.cy});
}

HBITMAP bitmap_handle(const std::shared_ptr<Surface>& s) {
  if (!s) return nullptr;
  auto* o = new PelGdiObject(PelGdiObject::Bitmap);
  o->bitmap = copy_rect(&s->so, RECTL{0, 0, s->so.sizlBitmap.cx, s->so.sizlBitmap.cy});
  return obj_new(o);
}

}  // namespace

extern "C" HICON CreateIconIndirect(const ICONINFO* piconinfo) {
  if (!piconinfo) return nullptr;
  auto mask = bitmap_copy(piconinfo->hbmMask);
  auto color = piconinfo->hbmColor ? bitmap_copy(piconinfo->hbmColor) : nullptr;
  // A monochrome icon's mask is twice the icon's height.
  if (!mask || (piconinfo->hbmColor && !color) ||
      (color && (color->so.sizlBitmap.cx != mask->so.sizlBitmap.cx ||
                 color->so.sizlBitmap.cy != mask->so.sizlBitmap.cy)) ||
      (!color && mask->so.sizlBitmap.cy % 2)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* o = new PelGdiObject(PelGdiObject::Icon);
  o->icon_mask = mask;
  o->icon_color = color;
  o->is_icon = piconinfo->fIcon != 0;
  o->hotspot = POINT{LONG(piconinfo->xHotspot), LONG(piconinfo->yHotspot)};
  return reinterpret_cast<HICON>(obj_new(o));
}

extern "C" BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo) {
  PelGdiObject* o = obj_of(reinterpret_cast<HGDIOBJ>(hIcon));
  if (!o || o->kind != PelGdiObject::Icon || !piconinfo) return FALSE;
  piconinfo->fIcon = o->is_icon;
  // An icon's hot spot is its centre.
  const LONG w = o->icon_mask->so.sizlBitmap.cx, h = o->icon_mask->so.sizlBitmap.cy / (o->icon_color ? 1 : 2);
  piconinfo->xHotspot = DWORD(o->is_icon ? w / 2 : o->hotspot.x);
  piconinfo->yHotspot = DWORD(o->is_icon ? h / 2 : o->hotspot.y);
  piconinfo->hbmMask = bitmap_handle(o->icon_mask);
  piconinfo->hbmColor = bitmap_handle(o->icon_color);
  return piconinfo->hbmMask != nullptr;
}

extern "C" BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                           HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  PelGdiDc* dc = dc_of(hdc);
  PelGdiObject* o = obj_of(reinterpret_cast<HGDIOBJ>(hIcon));
  if (!dc || !o || (o->kind != PelGdiObject::Icon && o->kind != PelGdiObject::Bitmap) || istepIfAniCur ||
      !(diFlags & DI_NORMAL) || cxWidth < 0 || cyWidth < 0)
    return FALSE;
  const LONG x = dev_x(dc, xLeft), y = dev_y(dc, yTop);
  if (o->kind == PelGdiObject::Bitmap) {
    if (!o->bitmap) return FALSE;
    const SIZEL size = o->bitmap->so.sizlBitmap;
    auto src = copy_rect(&o->bitmap->so, RECTL{0, 0, size.cx, size.cy});
    return src && blit(dc, x, y, cxWidth ? cxWidth : size.cx, cyWidth ? cyWidth : size.cy, src,
                       RECTL{0, 0, size.cx, size.cy}, nullptr, POINTL{}, rop4_of(SRCCOPY));
  }
  const LONG w = o->icon_mask->so.sizlBitmap.cx;
  const LONG h = o->icon_mask->so.sizlBitmap.cy / (o->icon_color ? 1 : 2);
  const LONG cx = cxWidth ? cxWidth : w, cy = cyWidth ? cyWidth : h;
  // A flicker-free brush: the icon is put together on that background.
  if (hbrFlickerFreeDraw) {
    RECT box{xLeft, yTop, xLeft + cx, yTop + cy};
    if (!FillRect(hdc, &box, hbrFlickerFreeDraw)) return FALSE;
  }
  const RECTL top{0, 0, w, h};
  std::shared_ptr<Surface> mask = o->icon_color ? o->icon_mask : copy_rect(&o->icon_mask->so, top);
  std::shared_ptr<Surface> image = o->icon_color ? o->icon_color : copy_rect(&o->icon_mask->so, RECTL{0, h, w, 2 * h});
  if (!mask || !image) return FALSE;
  BOOL ok = TRUE;
  // Image alone is copied; with the mask it goes XOR over the masked ground.
  if (diFlags & DI_MASK)
    ok = blit(dc, x, y, cx, cy, mask, top, nullptr, POINTL{}, rop4_of((diFlags & DI_IMAGE) ? SRCAND : SRCCOPY));
  if (ok && (diFlags & DI_IMAGE))
    ok = blit(dc, x, y, cx, cy, image, top, nullptr, POINTL{},
              rop4_of((diFlags & DI_MASK) ? SRCINVERT : SRCCOPY));
  return ok;
}
