// Static text, frames and rectangles, bitmaps and icons.
#include "static.h"

#include <algorithm>

#include "controls.h"
#include "platform/linebreak.h"

namespace pel::user::controls {

namespace {

// Paints a label, rectangle, frame or picture according to the type bits of the window style, and
// keeps the handles of the pictures it may show. Plain shapes and owner-drawn controls finish
// early in paint(); pictures and text first go through label_ground(), whose answer is the text
// colour. The image messages swap a handle and mark the window dirty, while the style still
// decides which of the two handles is drawn.
struct Static {
  HBITMAP bitmap = nullptr;
  HICON icon = nullptr;
};

void paint(HWND h, HDC dc) {
  Window* w = find(h);
  Static* s = state<Static>(h);
  RECT rc;
  GetClientRect(h, &rc);
  // The type is one value, not a set of flags, so it is compared whole; SS_CENTERIMAGE,
  // SS_NOPREFIX and SS_SUNKEN lie outside the mask and are tested by themselves.
  DWORD type = w->style & SS_TYPEMASK;
  switch (type) {
    case SS_BLACKRECT: draw::fill(dc, rc, RGB(0, 0, 0)); return;
    case SS_GRAYRECT: draw::fill(dc, rc, draw::sys_color(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: draw::fill(dc, rc, RGB(255, 255, 255)); return;
    case SS_BLACKFRAME: draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE)), draw::frame(dc, rc, RGB(0, 0, 0)); return;
    case SS_GRAYFRAME:
      draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE)), draw::frame(dc, rc, draw::sys_color(COLOR_BTNSHADOW));
      return;
    case SS_WHITEFRAME: draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE)), draw::frame(dc, rc, RGB(255, 255, 255)); return;
    case SS_OWNERDRAW: {
      // The parent draws it: a swatch or a picture of its own.
      if (!w->parent) return;
      DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(h)), 0, ODA_DRAWENTIRE,
                          IsWindowEnabled(h) ? 0u : static_cast<UINT>(ODS_DISABLED), h, dc, rc, 0};
      // The item lives on this stack frame, which is enough because SendMessageW returns only
      // after the parent has handled it.
      SendMessageW(w->parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
      return;
    }
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME:
      draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
      draw::edge(dc, rc, true, false);
      return;
  }
  // A text over a picture asks for the hollow brush.
  const COLORREF answered = label_ground(h, dc, rc, draw::sys_color(COLOR_WINDOWTEXT));
  if (type == SS_BITMAP || type == SS_ICON) {
    HGDIOBJ img = type == SS_BITMAP ? s->bitmap : reinterpret_cast<HGDIOBJ>(s->icon);
    if (!img) return;
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, img);
    int bw = GetDeviceCaps(src, HORZRES), bh = GetDeviceCaps(src, VERTRES);
    int x = (w->style & SS_CENTERIMAGE) ? (rc.right - bw) / 2 : 0;
    int y = (w->style & SS_CENTERIMAGE) ? (rc.bottom - bh) / 2 : 0;
    BitBlt(dc, x, y, bw, bh, src, 0, 0, SRCCOPY);
    // The image is taken out before the DC is deleted. It is not deleted itself, as the control's
    // state still refers to it.
    SelectObject(src, old);
    DeleteDC(src);
    return;
  }
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, h, dc, rc, 0};
    SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  draw::Font f = font_of_window(h);
  bool prefix = !(w->style & SS_NOPREFIX);
  const COLORREF color = !IsWindowEnabled(h) ? draw::sys_color(COLOR_GRAYTEXT) : answered;
  // Lines break at '\n' and, unless told otherwise, where a line would pass the edge.
  const bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
  // Measures the text without its prefix marks; the lines keep them, as draw::text() gets the
  // prefix flag and the raw text.
  auto shown = [&](std::u16string_view s) { return prefix ? draw::strip_prefix(s) : std::u16string(s); };
  std::vector<std::u16string> lines;
  std::u16string text = w->text;
  // A "\r\n" pair must give one break, so '\r' is dropped from this copy; the window's own text is
  // untouched.
  std::erase(text, u'\r');
  for (size_t start = 0;;) {
    // With no further '\n', find() gives npos and min() turns it into the text's end, which ends
    // the loop after this piece. For "a\nb" the pieces are "a" and "b"; a closing '\n' adds an
    // empty one.
    const size_t end = std::min(text.find(u'\n', start), text.size());
    const std::u16string_view hard = std::u16string_view(text).substr(start, end - start);
    if (!wrap) lines.emplace_back(hard);
    else
      for (std::u16string_view piece :
           pel::linebreak::wrap(hard, rc.right, [&](std::u16string_view t) { return draw::text_width(f, shown(t)); }))
        lines.emplace_back(piece);
    if (end == text.size()) break;
    start = end + 1;
  }
  int th = draw::line_height(f);
  // Centres a single line only, counted after wrapping; several lines start at the top.
  int y = (w->style & SS_CENTERIMAGE) && lines.size() == 1 ? (rc.bottom - th) / 2 : 0;
  for (const auto& l : lines) {
    int tw = draw::text_width(f, shown(l));
    int x = type == SS_CENTER ? (rc.right - tw) / 2 : type == SS_RIGHT ? rc.right - tw : 0;
    draw::text(dc, x, y, l, f, color, rc, prefix);
    y += th;
  }
  if (w->style & SS_SUNKEN) draw::edge(dc, rc, true, false);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Static* s = state<Static>(h);
  if (!s) return 0;
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (style_of(h) & SS_NOTIFY) notify_parent(h, STN_CLICKED);
      return 0;
    case STM_SETIMAGE: {
      LRESULT old;
      if (wParam == IMAGE_BITMAP) {
        old = reinterpret_cast<LRESULT>(s->bitmap);
        // Stores the handle without copying the image and returns the old one. Nothing here
        // deletes either, so the new image must outlive its use by the control.
        s->bitmap = reinterpret_cast<HBITMAP>(lParam);
      } else {
        old = reinterpret_cast<LRESULT>(s->icon);
        s->icon = reinterpret_cast<HICON>(lParam);
      }
      mark_dirty(h);
      return old;
    }
    case STM_GETIMAGE:
      return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->bitmap) : reinterpret_cast<LRESULT>(s->icon);
    // Unlike STM_SETIMAGE, the icon comes in wParam.
    case STM_SETICON: {
      LRESULT old = reinterpret_cast<LRESULT>(s->icon);
      s->icon = reinterpret_cast<HICON>(wParam);
      mark_dirty(h);
      return old;
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->icon);
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_static() { register_class(WC_STATIC, proc); }

}  // namespace pel::user::controls
