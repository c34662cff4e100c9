// Static text, frames and rectangles, bitmaps and icons.
#include "static.h"

#include "controls.h"

namespace pel::user::controls {

namespace {

struct Static {
  HBITMAP bitmap = nullptr;
  HICON icon = nullptr;
};

void paint(HWND h, HDC dc) {
  Window* w = find(h);
  Static* s = state<Static>(h);
  RECT rc;
  GetClientRect(h, &rc);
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
  // The dialog may answer WM_CTLCOLORSTATIC with a brush for the background
  // (the hollow one leaves what lies below, as a text over a picture needs)
  // and the text colour it set in the DC.
  const COLORREF plain = draw::sys_color(COLOR_WINDOWTEXT);
  HBRUSH brush = nullptr;
  COLORREF answered = plain;
  if (w->parent) {
    SetTextColor(dc, plain);
    brush = reinterpret_cast<HBRUSH>(
        SendMessageW(w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    answered = SetTextColor(dc, plain);
  }
  if (!brush) draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  else if (brush != reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) FillRect(dc, &rc, brush);
  if (type == SS_BITMAP || type == SS_ICON) {
    HGDIOBJ img = type == SS_BITMAP ? s->bitmap : reinterpret_cast<HGDIOBJ>(s->icon);
    if (!img) return;
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, img);
    int bw = GetDeviceCaps(src, HORZRES), bh = GetDeviceCaps(src, VERTRES);
    int x = (w->style & SS_CENTERIMAGE) ? (rc.right - bw) / 2 : 0;
    int y = (w->style & SS_CENTERIMAGE) ? (rc.bottom - bh) / 2 : 0;
    BitBlt(dc, x, y, bw, bh, src, 0, 0, SRCCOPY);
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
  COLORREF color = !IsWindowEnabled(h) ? draw::sys_color(COLOR_GRAYTEXT) : brush ? answered : plain;
  // Lines break at '\n' and, unless told otherwise, at words that pass the edge.
  bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
  std::vector<std::u16string> lines;
  std::u16string line;
  std::u16string word;
  auto shown = [&](const std::u16string& s) { return prefix ? draw::strip_prefix(s) : s; };
  auto flush_word = [&]() {
    if (wrap && !line.empty() && draw::text_width(f, shown(line + word)) > rc.right) {
      while (!line.empty() && line.back() == u' ') line.pop_back();
      lines.push_back(line);
      line.clear();
      while (!word.empty() && word.front() == u' ') word.erase(0, 1);
    }
    line += word;
    word.clear();
  };
  for (char16_t c : w->text) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      flush_word();
      lines.push_back(line);
      line.clear();
      continue;
    }
    if (c == u' ') flush_word();
    word += c;
  }
  flush_word();
  lines.push_back(line);
  int th = draw::line_height(f);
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
