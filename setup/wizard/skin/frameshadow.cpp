/*
 * Paints a soft shadow into a popup of its own and keeps it in step with its owner window.
 * RegisterShadowClass must succeed before Attach, which notes the pair in the map behind Owners(),
 * creates the popup and puts OwnerWindowProc in front of the owner's procedure. That procedure
 * finds the object again by window handle and moves, hides or redraws the popup as messages
 * arrive, guided by the bits in m_nStatus. Redraw makes the bitmap, RenderShadowBits computes its
 * pixels, and UpdateLayeredWindow puts them on the screen.
 */
#include "frameshadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/winmodule.h"

namespace {

using UpdateLayeredWindowProc = BOOL (*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

constexpr const char16_t* kShadowClass = u"Cresta_SHADOW_BORDER";
// Differs from null, so registering with a null instance still counts as registered.
const HINSTANCE kNoInstance = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(-1));

HINSTANCE g_instance = kNoInstance;
UpdateLayeredWindowProc g_updateLayered = nullptr;
// The window procedure is static and gets only a handle; this map leads it back to the object.
std::map<HWND, CFrameShadow*>& Owners() {
  static std::map<HWND, CFrameShadow*> owners;
  return owners;
}

// One row's extent [left, right); empty when left >= right.
struct Span {
  // The right end is excluded: {3, 7} covers 3 to 6. A default span is empty, so rows never
  // written count as having no pixels.
  int left = 0, right = 0;
  bool empty() const { return left >= right; }
  bool covers(int x) const { return x >= left && x < right; }
};

}  // namespace

CFrameShadow::~CFrameShadow() {
  // Null when nothing was attached or when WM_NCDESTROY has already parted the two.
  if (!m_hOwner) return;
  auto& owners = Owners();
  auto it = owners.find(m_hOwner);
  if (it == owners.end() || it->second != this) return;
  owners.erase(it);
  // The old procedure goes back only while ours is the outermost. If other code has subclassed the
  // window since, writing the old one would cut that code out of the chain.
  if (::IsWindow(m_hOwner) &&
      ::GetWindowLongPtrW(m_hOwner, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CFrameShadow::OwnerWindowProc))
    ::SetWindowLongPtrW(m_hOwner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOwnerProc));
  if (HasShadowWindow()) ::DestroyWindow(m_hShadowWnd);
}

int CFrameShadow::RegisterShadowClass(HINSTANCE instance) {
  // The function pointer doubles as the mark that registration is done.
  if (g_updateLayered) return 0;
  HMODULE user32 = ::LoadLibraryA("USER32.DLL");
  FARPROC proc = user32 ? ::GetProcAddress(user32, "UpdateLayeredWindow") : nullptr;
  if (!proc) {
    if (user32) ::FreeLibrary(user32);
    return 0;
  }
  // The library stays loaded from here on, because the pointer into it is kept.
  g_updateLayered = reinterpret_cast<UpdateLayeredWindowProc>(proc);
  g_instance = instance;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_VREDRAW | CS_HREDRAW;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = kShadowClass;
  ::RegisterClassExW(&wc);
  return 1;
}

// Forgets the two globals only; the window class and the map of owners stay as they are.
void CFrameShadow::ResetForTests() {
  g_updateLayered = nullptr;
  g_instance = kNoInstance;
}

CFrameShadow* CFrameShadow::ForOwner(HWND owner) {
  auto it = Owners().find(owner);
  return it == Owners().end() ? nullptr : it->second;
}

// There are two values for "no popup": null after a failed creation, and -1 before Attach and
// after the owner's WM_DESTROY.
bool CFrameShadow::HasShadowWindow() const {
  return m_hShadowWnd && m_hShadowWnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
}

void CFrameShadow::HideShadow() {
  if (HasShadowWindow()) ::ShowWindow(m_hShadowWnd, SW_HIDE);
}

void CFrameShadow::Attach(HWND owner) {
  if (!g_updateLayered || g_instance == kNoInstance || !owner) return;
  auto& owners = Owners();
  // A window has one shadow at most. A second object stays without an owner, and its destructor
  // then does nothing.
  if (owners.count(owner)) return;
  owners[owner] = this;
  m_hOwner = owner;
  // Created without a size; Redraw gives it its place and extent.
  m_hShadowWnd = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClass, nullptr, WS_POPUPWINDOW,
                                   CW_USEDEFAULT, 0, 0, 0, owner, nullptr, g_instance, nullptr);
  m_nStatus = kEnabled;
  ShowForOwner(owner);
  // Saved before the exchange, since the first message to reach OwnerWindowProc already needs it.
  m_pfnOwnerProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(owner, GWLP_WNDPROC));
  ::SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFrameShadow::OwnerWindowProc));
}

void CFrameShadow::ShowForOwner(HWND owner) {
  // Drops both visible bits and works them out afresh: 7 becomes 1, then 7 again if the shadow may
  // show.
  m_nStatus &= kEnabled | kDisabled;
  if ((m_nStatus & kEnabled) && !(m_nStatus & kDisabled) && HasShadowWindow() && !::IsIconic(m_hShadowWnd) &&
      m_bAllowShow)
    m_nStatus |= kShadowVisible | kOwnerVisible;
  // Going topmost and back leaves the popup in front of the ordinary windows without keeping it
  // above them for good.
  if (m_nStatus & kShadowVisible) {
    ::ShowWindow(m_hShadowWnd, SW_SHOWNA);
    ::SetWindowPos(m_hShadowWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_hShadowWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Redraw(owner);
  } else {
    HideShadow();
  }
}

LRESULT CFrameShadow::OwnerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CFrameShadow* self = ForOwner(hwnd);
  if (!self) return 0;
  const bool active = (self->m_nStatus & kEnabled) && !(self->m_nStatus & kDisabled);
  switch (message) {
    case WM_DESTROY:
      if (self->HasShadowWindow()) ::DestroyWindow(self->m_hShadowWnd);
      // From here HasShadowWindow() is false, so late messages neither draw nor hide. The map
      // entry stays until WM_NCDESTROY, because more messages still have to reach the old
      // procedure.
      self->m_hShadowWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
      break;
    case WM_MOVE:
      // The picture does not depend on the position, so moving the popup is enough. An owner at x
      // 100 with shift 0 and spread 5 puts it at 95.
      if (self->m_nStatus & kShadowVisible) {
        RECT r{};
        ::GetWindowRect(hwnd, &r);
        ::SetWindowPos(self->m_hShadowWnd, nullptr, r.left + self->m_nShiftX - self->m_nSpread,
                       r.top + self->m_nShiftY - self->m_nSpread, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
      }
      break;
    case WM_SIZE:
      if (!active) break;
      if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
        self->HideShadow();
        // With the bit cleared, restoring the window takes the branch below that draws and shows
        // the shadow again.
        self->m_nStatus &= ~kShadowVisible;
      } else if (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) {
        self->m_nStatus |= kOwnerVisible;
        if (!(self->m_nStatus & kShadowVisible)) {
          self->m_nStatus |= kShadowVisible;
          // Drawn before it is shown, so that no picture of an earlier size appears.
          self->Redraw(hwnd);
          ::ShowWindow(self->m_hShadowWnd, SW_SHOWNA);
          self->m_bRedrawOnPaint = TRUE;
        } else if (LOWORD(lParam) > LOWORD(self->m_lastSize) || HIWORD(lParam) > HIWORD(self->m_lastSize)) {
          // A window that grows gets a WM_PAINT for its new area, and the shadow waits for that.
          // Shrinking may bring no paint, so the other branch redraws at once.
          self->m_bRedrawOnPaint = TRUE;
        } else {
          self->Redraw(hwnd);
        }
      }
      // Width in the low word, height in the high word, as WM_SIZE delivers them, kept for the
      // next comparison.
      self->m_lastSize = lParam;
      break;
    case WM_PAINT:
      if (self->m_bRedrawOnPaint) {
        self->Redraw(hwnd);
        // Cleared so that ordinary paints do not render the shadow again.
        self->m_bRedrawOnPaint = FALSE;
      }
      break;
    case WM_SHOWWINDOW:
      if (active) {
        // The owner's procedure runs first here, so the shadow follows what the page has made of
        // the message; returning `result` below keeps it from running twice.
        const LRESULT result = ::CallWindowProcW(self->m_pfnOwnerProc, hwnd, message, wParam, lParam);
        // The page's own handler may have ended it.
        if ((self = ForOwner(hwnd)) == nullptr) return result;
        if (wParam) {
          self->m_bRedrawOnPaint = TRUE;
          self->ShowForOwner(hwnd);
        } else {
          self->HideShadow();
          // Without these bits, moves and the end of a drag leave the hidden popup alone.
          self->m_nStatus &= ~(kShadowVisible | kOwnerVisible);
        }
        return result;
      }
      break;
    case WM_NCDESTROY: {
      // Copied first, because the owner's procedure may delete the shadow object during this last
      // message. With the entry erased and m_hOwner null, the destructor then has nothing to undo.
      const WNDPROC previous = self->m_pfnOwnerProc;
      Owners().erase(hwnd);
      self->m_hOwner = nullptr;
      return ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    case WM_EXITSIZEMOVE:
      if (self->m_nStatus & kShadowVisible) self->Redraw(hwnd);
      break;
    default: break;
  }
  return ::CallWindowProcW(self->m_pfnOwnerProc, hwnd, message, wParam, lParam);
}

void CFrameShadow::Redraw(HWND owner) {
  if (!HasShadowWindow() || !g_updateLayered) return;
  RECT r{};
  ::GetWindowRect(owner, &r);
  // The spread is added on both sides: an owner of 300 x 200 with spread 5 needs 310 x 210.
  const int w = r.right - r.left + 2 * m_nSpread, h = r.bottom - r.top + 2 * m_nSpread;
  if (w <= 0 || h <= 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A positive height makes the rows run from the bottom up, which RenderShadowBits counts on.
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  bi.bmiHeader.biSizeImage = static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    return;
  }
  std::memset(bits, 0, bi.bmiHeader.biSizeImage);
  RenderShadowBits(r, static_cast<uint32_t*>(bits), owner);
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  // Kept so that the bitmap can be taken out of the DC before it is deleted.
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  POINT at{r.left + m_nShiftX - m_nSpread, r.top + m_nShiftY - m_nSpread};
  SIZE size{w, h};
  POINT source{0, 0};
  ::SetWindowPos(m_hShadowWnd, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // The constant alpha is 255 because the opacity is already in the pixels, which must be
  // premultiplied for AC_SRC_ALPHA.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  g_updateLayered(m_hShadowWnd, screen, &at, &size, mem, &source, 0, &blend, ULW_ALPHA);
  ::SelectObject(mem, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
}

void CFrameShadow::RenderShadowBits(RECT ownerRect, uint32_t* bits, HWND owner) {
  const int S = std::max(0, m_nSpread), B = std::max(0, m_nBlur), D = std::clamp(m_nOpacity, 0, 255);
  const int w = ownerRect.right - ownerRect.left, h = ownerRect.bottom - ownerRect.top;
  if (!bits || w <= 0 || h <= 0) return;
  const int W = w + 2 * S, H = h + 2 * S;
  std::fill(bits, bits + static_cast<size_t>(W) * H, 0u);
  // Turns a row counted from the top into the bottom-up one: y 0 is the last row in memory. Within
  // a row pixels stay adjacent, so a pointer to one can be used for a run.
  auto pixel = [bits, W, H](int x, int y) -> uint32_t& { return bits[static_cast<size_t>(H - 1 - y) * W + x]; };

  // 1. The owner's outline, row by row.
  HRGN region = ::CreateRectRgn(0, 0, w, h);
  // The full rectangle made above stands for an owner without a region of its own.
  if (owner) ::GetWindowRgn(owner, region);
  std::vector<Span> outline(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Only the outermost pixels are sought, so a gap in the middle of a row counts as filled.
    int left = 0;
    while (left < w && !::PtInRegion(region, left, y)) ++left;
    if (left == w) continue;
    int right = w - 1;
    while (right > left && !::PtInRegion(region, right, y)) --right;
    outline[static_cast<size_t>(y)] = {left, right + 1};
  }
  ::DeleteObject(region);

  // 2. The shape in shadow coordinates; 3. eroded when the blur is wider.
  std::vector<Span> shape(static_cast<size_t>(H));
  for (int y = 0; y < h; ++y)
    if (!outline[static_cast<size_t>(y)].empty())
      shape[static_cast<size_t>(y + S)] = {outline[static_cast<size_t>(y)].left + S,
                                           outline[static_cast<size_t>(y)].right + S};
  // Each pass takes one pixel off every side. With blur 8 and spread 5 the shape starts 5 pixels
  // from the image's edge; three passes make that 8, just enough room for a kernel of radius 8.
  // With the default 5 and 5 there is no pass.
  for (int pass = 0; pass < B - S; ++pass) {
    std::vector<Span> next(shape.size());
    for (int y = 1; y + 1 < H; ++y) {
      const Span& a = shape[static_cast<size_t>(y - 1)];
      const Span& b = shape[static_cast<size_t>(y)];
      const Span& c = shape[static_cast<size_t>(y + 1)];
      if (a.empty() || b.empty() || c.empty()) continue;
      next[static_cast<size_t>(y)] = {std::max({a.left, b.left, c.left}) + 1,
                                      std::min({a.right, b.right, c.right}) - 1};
    }
    shape.swap(next);
  }

  // 4. The kernel.
  const int K = std::max(B, S), C = S > B ? S - B : 0, side = 2 * K + 1;
  // A COLORREF has red in its low byte, the bitmap's pixel has blue there; value() swaps them.
  const uint32_t red = m_crShadow & 0xFF, green = (m_crShadow >> 8) & 0xFF, blue = (m_crShadow >> 16) & 0xFF;
  auto value = [&](int alpha) -> uint32_t {
    const uint32_t a = static_cast<uint32_t>(alpha);
    // Each colour is scaled by alpha: red 128 at alpha 75 is stored as 128 * 75 / 255 = 37.
    return a << 24 | (red * a / 255) << 16 | (green * a / 255) << 8 | (blue * a / 255);
  };
  std::vector<uint32_t> kernel(static_cast<size_t>(side) * side);
  for (int dy = -K; dy <= K; ++dy)
    for (int dx = -K; dx <= K; ++dx) {
      // With the defaults (K 5, C 0, B 5, D 75) alpha is 75 at the centre, 62 at distance 1 and 12
      // at distance 5; the square's corners stay 0. Dividing by B + 1 also works without any blur.
      const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
      int alpha = 0;
      if (d < C)
        alpha = D;
      else if (d <= K)
        alpha = static_cast<int>((1.0 - (d - C) / (B + 1)) * D);
      kernel[static_cast<size_t>(dy + K) * side + dx + K] = value(std::max(0, alpha));
    }

  // 5. The soft edge: the kernel stamped on every pixel of the outline's
  // border (a row's two ends, and what a neighbouring row leaves open).
  auto stamp = [&](int cx, int cy) {
    for (int dy = -K; dy <= K; ++dy) {
      const int y = cy + dy;
      if (y < 0 || y >= H) continue;
      const uint32_t* k = &kernel[static_cast<size_t>(dy + K) * side];
      uint32_t* row = &pixel(0, y);
      const int x0 = std::max(0, cx - K), x1 = std::min(W - 1, cx + K);
      // The greater value wins instead of a sum, so overlapping stamps do not darken the edge.
      // Whole pixels can be compared because alpha is the top byte and the colour is the same
      // throughout.
      for (int x = x0; x <= x1; ++x) row[x] = std::max(row[x], k[x - cx + K]);
    }
  };
  for (int y = K; y <= H - K - 1; ++y) {
    const Span& row = shape[static_cast<size_t>(y)];
    if (row.empty()) continue;
    const Span& above = shape[static_cast<size_t>(y - 1)];
    const Span& below = shape[static_cast<size_t>(y + 1)];
    for (int x = row.left; x < row.right; ++x) {
      const bool inside = x != row.left && x != row.right - 1 && above.covers(x) && below.covers(x);
      if (inside) {
        // Jump over the run both neighbours cover.
        const int end = std::min({row.right - 1, above.right, below.right});
        // Stops one short because the loop adds 1: from x 10 with end 50 it goes to 49, and 50 is
        // tested next.
        if (end > x + 1) x = end - 1;
        continue;
      }
      stamp(x, y);
    }
  }

  // 6. The solid body, and the hole under the owner itself.
  const uint32_t full = value(D);
  for (int y = 0; y < H; ++y) {
    const Span& row = shape[static_cast<size_t>(y)];
    // Replaces what the stamps left inside the shape, so the fading shows only outside it.
    for (int x = std::max(0, row.left); x < std::min(W, row.right); ++x) pixel(x, y) = full;
  }
  // Where the owner lies within the image: with spread 5 and shift 3 the image starts 2 pixels
  // left of the owner, so the hole begins at column 2.
  const int holeX = S - m_nShiftX, holeY = S - m_nShiftY;
  for (int y = 0; y < h; ++y) {
    const Span& row = outline[static_cast<size_t>(y)];
    const int sy = y + holeY;
    if (row.empty() || sy < 0 || sy >= H) continue;
    const int x0 = std::max(0, row.left + holeX), x1 = std::min(W, row.right + holeX);
    // Cleared by the original outline, not the eroded shape, so the popup does not tint the owner.
    if (x0 < x1) std::fill(&pixel(x0, sy), &pixel(x0, sy) + (x1 - x0), 0u);
  }
}
