// Image lists: equal-sized images kept as 32-bit pixels with a transparency
// mask, drawn straight into the layer's window surfaces.
#include "imagelist.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "../draw.h"
#include "platform/present.h"
#include "platform/wingdi.h"

namespace {

// A COLORREF (0x00BBGGRR) as a surface pixel (0x00RRGGBB).
uint32_t pixel_of(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

struct ImageList {
  int cx = 0, cy = 0;
  bool masked = false;
  // Each image: cx * cy pixels, 0x00RRGGBB, bit 24 set where transparent.
  std::vector<std::vector<uint32_t>> images;
};

std::mutex g_lock;
std::set<const ImageList*>& live() {
  static auto* s = new std::set<const ImageList*>;
  return *s;
}

ImageList* list_of(HIMAGELIST h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* l = reinterpret_cast<ImageList*>(h);
  return l && live().count(l) ? l : nullptr;
}

constexpr uint32_t kClear = 0x01000000;
constexpr int kMaxSide = 256;  // the largest image a side

// Copies the image's visible pixels onto the DC's surface, inside the clip
// it paints in; a disabled image keeps its dark pixels, in one colour.
bool blit(const ImageList* l, int index, HDC dc, int x, int y, bool disabled, UINT style = ILD_NORMAL) {
  if (!l || index < 0 || static_cast<size_t>(index) >= l->images.size()) return false;
  pel::user::draw::Surface* s = pel::user::draw::surface_of(dc);
  if (!s || !s->bits) return false;
  RECT clip = s->clip;
  if (clip.right <= clip.left || clip.bottom <= clip.top) clip = {0, 0, s->width, s->height};
  const auto& img = l->images[static_cast<size_t>(index)];
  const uint32_t shadow = pixel_of(pel::user::draw::sys_color(COLOR_BTNSHADOW));
  const uint32_t light = pixel_of(pel::user::draw::sys_color(COLOR_HIGHLIGHT));
  // Parts of the highlight in four: ILD_BLEND50 two, ILD_BLEND25 one.
  const uint32_t mix = (style & ILD_BLEND50) ? 2 : (style & ILD_BLEND25) ? 1 : 0;
  for (int row = 0; row < l->cy; ++row) {
    const int ty = y + row;
    if (ty < clip.top || ty >= clip.bottom || ty < 0 || ty >= s->height) continue;
    for (int col = 0; col < l->cx; ++col) {
      const int tx = x + col;
      if (tx < clip.left || tx >= clip.right || tx < 0 || tx >= s->width) continue;
      uint32_t p = img[static_cast<size_t>(row) * l->cx + col];
      if (p & kClear) continue;
      if (disabled) {
        const int luma = static_cast<int>(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        if (luma >= 192) continue;
        p = shadow;
      }
      if (mix) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
          out |= ((((p >> shift) & 0xFF) * (4 - mix) + ((light >> shift) & 0xFF) * mix) / 4) << shift;
        p = out;
      }
      s->bits[static_cast<size_t>(ty) * s->width + tx] = p;
    }
  }
  return true;
}

}  // namespace

namespace pel::user::controls {

bool draw_image_disabled(HIMAGELIST list, int index, HDC dc, int x, int y) {
  return blit(list_of(list), index, dc, x, y, true);
}

}  // namespace pel::user::controls

extern "C" HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) return nullptr;
  auto l = std::make_unique<ImageList>();
  l->cx = cx;
  l->cy = cy;
  l->masked = flags & ILC_MASK;
  std::lock_guard<std::mutex> guard(g_lock);
  live().insert(l.get());
  return reinterpret_cast<HIMAGELIST>(l.release());
}

extern "C" BOOL ImageList_Destroy(HIMAGELIST h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* l = reinterpret_cast<ImageList*>(h);
  if (!l || !live().erase(l)) return FALSE;
  delete l;
  return TRUE;
}

extern "C" int ImageList_AddMasked(HIMAGELIST h, HBITMAP strip, COLORREF mask) {
  ImageList* l = list_of(h);
  if (!l || !strip) return -1;
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, strip);
  const int bw = GetDeviceCaps(src, HORZRES), bh = GetDeviceCaps(src, VERTRES);
  int first = -1;
  // A strip is one row of images; what is left past the last whole image is not one.
  if (old && bw >= l->cx && bh >= l->cy && bw <= kPelMaxSurfaceSide) {
    pel::user::draw::Surface pixels(bw, l->cy);
    if (pixels.bits && BitBlt(pixels.dc, 0, 0, bw, l->cy, src, 0, 0, SRCCOPY)) {
      const uint32_t key = pixel_of(mask);
      first = static_cast<int>(l->images.size());
      for (int i = 0; i + l->cx <= bw; i += l->cx) {
        std::vector<uint32_t> img(static_cast<size_t>(l->cx) * l->cy);
        for (int y = 0; y < l->cy; ++y)
          for (int x = 0; x < l->cx; ++x) {
            uint32_t p = pixels.bits[static_cast<size_t>(y) * bw + i + x] & 0x00FFFFFF;
            img[static_cast<size_t>(y) * l->cx + x] = l->masked && p == key ? kClear : p;
          }
        l->images.push_back(std::move(img));
      }
    }
  }
  if (old) SelectObject(src, old);
  DeleteDC(src);
  return first;
}

extern "C" int ImageList_GetImageCount(HIMAGELIST h) {
  ImageList* l = list_of(h);
  return l ? static_cast<int>(l->images.size()) : 0;
}

extern "C" BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  ImageList* l = list_of(h);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

extern "C" BOOL ImageList_Draw(HIMAGELIST h, int index, HDC dc, int x, int y, UINT style) {
  return blit(list_of(h), index, dc, x, y, false, style) ? TRUE : FALSE;
}
