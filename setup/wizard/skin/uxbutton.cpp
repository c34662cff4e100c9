/*
 * Draws push buttons in the skin's colours and images, and turns mouse, focus and key messages
 * into the flags that choose them. A control enters through PreSubclassWindow, which makes it
 * owner-drawn; from then on message handlers change the hot and pressed flags and invalidate, and
 * DrawItem paints background, border, image and text from those flags. Two variants build on the
 * same messages: one paints three keyed images on white, the other swaps the bitmaps of a
 * CBitmapButton. Images are kept as a picture and a mask that must be made together by
 * MakeImageMask before BlitKeyed can draw them.
 */
#include "uxbutton.h"

#include <cstring>

#include "classlib/module.h"
#include "uxdialog.h"
#include "uxskin.h"

namespace UXStyle {

namespace {

// Scheme colours in table order; entries 6 and 7 repeat the normal
// background and text, entry 8 stays 0.
struct Scheme {
  // Indexed by the same constants as m_colors, so the order of the values in the tables below
  // matters. A COLORREF is 0x00BBGGRR: 0x8D8300 has blue 8D, green 83 and no red, a teal.
  COLORREF c[kColorCount];
};
// Copied in by the constructor; no scheme number selects it, so a button has these colours until
// SetColorScheme or SetColor changes them.
constexpr Scheme kNone = {{0xEAEAEA, 0x0A0A0A, 0, 0xB2B2B2, 0xFFFFFF, 0, 0xEAEAEA, 0x0A0A0A, 0, 0xF9F9F9, 0xB6B6B6, 0,
                           0xD8D8D8, 0x0A0A0A, 0x8C8C8C, 0xEAEAEA, 0x0A0A0A, 0}};
constexpr Scheme kGrey = {{0xEAEAEA, 0x0A0A0A, 0x8C8C8C, 0xB2B2B2, 0x0A0A0A, 0x8C8C8C, 0xEAEAEA, 0x0A0A0A, 0,
                           0xF9F9F9, 0xB6B6B6, 0xDDDDDD, 0xD8D8D8, 0x0A0A0A, 0x8C8C8C, 0xEAEAEA, 0x0A0A0A,
                           0x0A0A0A}};
constexpr Scheme kTealScheme = {{0x8D8300, 0xFFFFFF, 0x8D8300, 0x5E5E00, 0xFFFFFF, 0x5E5E00, 0x8D8300, 0xFFFFFF, 0,
                                 0xDDDAB2, 0xFFFFFF, 0xDDDAB2, 0x737300, 0xFFFFFF, 0x737300, 0x8D8300, 0xFFFFFF,
                                 0x8D8300}};
constexpr Scheme kFlatGrey = {{0xEAEAEA, 0x0A0A0A, 0xEAEAEA, 0xB2B2B2, 0xFFFFFF, 0xB2B2B2, 0xEAEAEA, 0x0A0A0A, 0,
                               0xF9F9F9, 0xB6B6B6, 0xF9F9F9, 0xD8D8D8, 0x0A0A0A, 0x8C8C8C, 0xEAEAEA, 0x0A0A0A,
                               0x8D8300}};
constexpr Scheme kTealFixedBorder = {{0x8D8300, 0xFFFFFF, 0x8D8300, 0x5E5E00, 0xFFFFFF, 0x8D8300, 0x8D8300, 0xFFFFFF,
                                      0, 0xDDDAB2, 0xFFFFFF, 0xDDDAB2, 0x737300, 0xFFFFFF, 0x737300, 0x8D8300,
                                      0xFFFFFF, 0x8D8300}};
constexpr Scheme kLight = {{0xF0F0F0, 0xFFFFFF, 0xF0F0F0, 0xDADADA, 0xFFFFFF, 0xDADADA, 0xF0F0F0, 0xFFFFFF, 0,
                            0xDDDAB2, 0xFFFFFF, 0xDDDAB2, 0xDADADA, 0xFFFFFF, 0xDADADA, 0xDADADA, 0xFFFFFF,
                            0xF0F0F0}};

// Numbers without a case of their own, 0 included, give the grey scheme.
const Scheme& scheme_of(int n) {
  switch (n) {
    case 1: return kTealScheme;
    case 2: return kFlatGrey;
    case 3: return kTealFixedBorder;
    case 6: return kLight;
    default: return kGrey;
  }
}

// A TME_LEAVE request is used up by the one WM_MOUSELEAVE it produces, so it has to be made again
// each time the button turns hot.
void track_leave(HWND hwnd) {
  TRACKMOUSEEVENT t{};
  t.cbSize = sizeof t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = hwnd;
  TrackMouseEvent(&t);
}

// Asks which window lies under the cursor instead of testing coordinates: during a captured drag
// moves still arrive here though the pointer is over another window.
bool cursor_over(HWND hwnd) {
  POINT p{};
  GetCursorPos(&p);
  return ::WindowFromPoint(p) == hwnd;
}

}  // namespace

// Builds the monochrome mask of an image (key-coloured pixels 1) and blacks
// those pixels out of the image, so mask-AND then image-OR leaves them clear.
bool MakeImageMask(UXButtonImage& e) {
  e.mask = CreateBitmap(e.width, e.height, 1, 1, nullptr);
  if (!e.mask) return false;
  HDC img = CreateCompatibleDC(nullptr), msk = CreateCompatibleDC(nullptr);
  HGDIOBJ oi = SelectObject(img, e.image), om = SelectObject(msk, e.mask);
  // Copying colour to monochrome turns pixels equal to the source DC's background colour into 1
  // and the others into 0, so the key colour has to be set before this copy.
  SetBkColor(img, e.key);
  BitBlt(msk, 0, 0, e.width, e.height, img, 0, 0, SRCCOPY);
  // Copying back, mask bits 0 take the text colour and bits 1 the background colour. White ANDed
  // in leaves a pixel as it is, black clears it, so just the key-coloured pixels turn black.
  SetTextColor(img, 0xFFFFFF);
  SetBkColor(img, 0);
  BitBlt(img, 0, 0, e.width, e.height, msk, 0, 0, SRCAND);
  // Both bitmaps must leave their DCs here, since a bitmap can be selected into one DC at a time
  // and BlitKeyed selects them again.
  SelectObject(img, oi);
  SelectObject(msk, om);
  DeleteDC(img);
  DeleteDC(msk);
  return true;
}

// Resets the entry after deleting, so a second call finds null handles and does nothing.
void FreeButtonImage(UXButtonImage& e) {
  if (e.image) DeleteObject(e.image);
  if (e.mask) DeleteObject(e.mask);
  e = UXButtonImage{};
}

CUXButton::CUXButton() { std::memcpy(m_colors, kNone.c, sizeof m_colors); }

CUXButton::~CUXButton() {
  FreeImages();
  m_font.DeleteObject();
}

void CUXButton::FreeImages() {
  for (UXButtonImage& e : m_images) FreeButtonImage(e);
}

// Replaces the whole table, including colours set one by one with SetColor, and does not repaint
// by itself.
void CUXButton::SetColorScheme(int scheme) {
  std::memcpy(m_colors, scheme_of(scheme).c, sizeof m_colors);
  m_nScheme = scheme;
}

// Uses the low byte of index, so 256 addresses entry 0. Returns 1 and changes nothing when that
// byte is past the table, otherwise 0.
int CUXButton::SetColor(int index, COLORREF colour, BOOL redraw) {
  const int i = index & 0xFF;
  if (i >= kColorCount) return 1;
  m_colors[i] = colour;
  if (redraw && m_hWnd) Invalidate();
  return 0;
}

void CUXButton::SetTextFont(int pointSize, BOOL bold) {
  LOGFONTW lf{};
  // Points to pixels at 96 dpi: 9 points give 12. The positive value asks for a cell height, where
  // a negative one would ask for a character height.
  lf.lfHeight = MulDiv(pointSize, 96, 72);
  LOGFONTW def{};
  GetDefaultLogFont(&def);
  std::memcpy(lf.lfFaceName, def.lfFaceName, sizeof lf.lfFaceName);
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfWeight = bold ? 700 : 400;
  // The old font goes first, because m_font can own a single handle; the window, if there is one,
  // is then given the new font.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  if (m_hWnd) SetFont(m_font, TRUE);
}

// Kinds 4 and 5 turn the listed colours white and load a pair of pictures. DrawImage shows entry 1
// while the pointer is away and entry 0 while the button is hot, so 2049 and 2051 are the hover
// pictures.
void CUXButton::SetCaptionButtonKind(int kind) {
  m_nCaptionKind = kind;
  if (kind == 4 || kind == 5) {
    for (int i : {kNormalBk, kNormalText, kNormalBorder, kPressedBk, kPressedText, kHotBk, kHotText, kHotBorder,
                  kFocusBorder, kUnusedBk, kUnusedText})
      m_colors[i] = 0xFFFFFF;
    constexpr COLORREF key = 0xD59628;
    if (kind == 4) LoadButtonImage(0, 2049, key, 2050, key);
    else LoadButtonImage(0, 2051, key, 2052, key);
  }
  if (m_hWnd) Invalidate();
}

// Loads one picture and, if secondId is not 0, another into entry 1, whatever index is. Returns 0
// on success; an id without a bitmap also counts as success and leaves its entry empty. A failure
// after loading frees the images of the other entries too.
int CUXButton::LoadButtonImage(int index, UINT bitmapId, COLORREF key, UINT secondId, COLORREF secondKey) {
  if (index < 0 || index >= 20) return 1;
  auto load = [&](UXButtonImage& e, UINT id, COLORREF k) -> int {
    FreeButtonImage(e);
    e.image = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
    if (!e.image) return 0;  // an id that does not load leaves the entry empty
    e.key = k;
    BITMAP bm{};
    if (!GetObjectW(e.image, sizeof bm, &bm)) return 1;
    e.width = bm.bmWidth;
    e.height = bm.bmHeight;
    return MakeImageMask(e) ? 0 : 1;
  };
  int failed = load(m_images[index], bitmapId, key);
  if (!failed && secondId) {
    // Probed first because load() empties its entry before it loads: a missing second id thus
    // leaves the present entry 1 as it was.
    HBITMAP probe = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(secondId));
    if (probe) {
      DeleteObject(probe);
      failed = load(m_images[1], secondId, secondKey);
    }
  }
  if (failed) {
    FreeImages();
    return 1;
  }
  return 0;
}

void CUXButton::PreSubclassWindow() {
  m_nCtrlId = GetDlgCtrlID();
  const DWORD style = GetStyle();
  // The low four bits hold the button type and exclude one another, so they are cleared before
  // BS_OWNERDRAW goes in: a default push button, type 1, becomes type 0xB.
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0x0Fu) | BS_OWNERDRAW));
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetTextFont(m_nFontSize, FALSE);
  CButton::PreSubclassWindow();
}

// Enter on the focused button sends its own command to the parent. The high word of wParam is 0,
// which is BN_CLICKED, and returning TRUE keeps the dialog from also acting on the key.
BOOL CUXButton::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    if (CWnd* p = GetParent())
      p->SendMessage(WM_COMMAND, static_cast<WPARAM>(m_nCtrlId), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
  }
  return CButton::PreTranslateMessage(msg);
}

// Updates the flags before the base class sees the message, so painting done during its handling
// already uses the new state. WM_SYSKEYDOWN repaints because Alt may bring out the mnemonic.
LRESULT CUXButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KILLFOCUS:
    case WM_MOUSELEAVE:
      m_bHot = m_bPressed = 0;
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
      m_bPressed = 1;
      Invalidate();
      break;
    case WM_LBUTTONUP:
      m_bPressed = 0;
      Invalidate();
      break;
    case WM_SYSKEYDOWN: Invalidate(); break;
    default: break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

void CUXButton::OnMouseMove(UINT flags) {
  Default();
  // A drag that comes in with the left button down does not light the button. The same test holds
  // after a press was dragged out: coming back with the button still down does not restore the
  // pressed look.
  if ((flags & MK_LBUTTON) && !m_bHot) return;
  if (cursor_over(m_hWnd)) {
    if (!m_bHot) {
      m_bHot = 1;
      // Runs just on the change from not hot to hot, which saves a repaint per move and arms the
      // leave message once per visit.
      Invalidate();
      track_leave(m_hWnd);
    }
  } else {
    m_bHot = 0;
    if (m_bPressed) {
      m_bPressed = 0;
      Invalidate();
    }
  }
}

BOOL CUXButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam));
      *result = 0;
      return TRUE;
    case WM_ACTIVATE:
    case WM_CANCELMODE:
      *result = Default();
      if (message == WM_CANCELMODE || LOWORD(wParam) == WA_INACTIVE) {
        m_bHot = 0;
        if (m_bPressed) {
          m_bPressed = 0;
          Invalidate();
        }
      }
      return TRUE;
    // The reflected colour request gets a hollow brush, so the system paints no ground of its own
    // under what DrawItem fills.
    case OCM_CTLCOLORBTN:
      *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      return TRUE;
    // BS_OWNERDRAW is 0xB, which lacks only bit 4 of the low four. Clearing that bit and ORing the
    // rest in makes the type exactly 0xB: 1 (default push button) and 0 (push button) both end as
    // 0xB.
    case BM_SETSTYLE:
      // The dialog manager's default-button changes keep the button owner-drawn.
      *result = DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(0x4)) | BS_OWNERDRAW, lParam);
      return TRUE;
    case WM_MOUSEHOVER:
      m_bHot = 1;
      *result = 0;
      return TRUE;
    // Caption kinds 4 and 5 swallow the message, so the native button does no focus handling;
    // DrawBorder likewise gives them no focus border.
    case WM_SETFOCUS:
      if (m_nCaptionKind == 4 || m_nCaptionKind == 5) {
        *result = 0;
        return TRUE;
      }
      *result = Default();
      return TRUE;
    default: return CButton::OnWndMsg(message, wParam, lParam, result);
  }
}

// Paints from back to front. The text rectangle starts as the whole item, and DrawImage moves its
// left edge past the picture, so the caption is centred in what remains.
void CUXButton::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
  if (!dc) return;
  // FromHandlePermanent finds just windows that already have a lasting C++ object; with another
  // kind of parent the cast gives null and m_bKeyboardCues keeps its value.
  if (CUXDialog* d = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
    m_bKeyboardCues = d->m_bAltPressed;
  m_bFocused = (item->itemState & ODS_FOCUS) ? 1 : 0;
  m_bDisabled = (item->itemState & ODS_DISABLED) ? 1 : 0;
  dc->SetBkMode(TRANSPARENT);
  RECT text = item->rcItem;
  DrawBackground(dc, &text);
  DrawBorder(dc, &text);
  CString caption = GetWindowText();
  const BOOL hasText = caption.GetLength() != 0;
  if (m_images[0].image) {
    // BlitKeyed needs a white background colour: the mask's 1 bits are drawn in it, and white
    // under SRCAND keeps what is already on the button.
    dc->SetBkColor(0xFFFFFF);
    DrawImage(dc, hasText, &item->rcItem, &text.left);
  }
  if (hasText) DrawText(dc, caption, &text);
}

// The first state that holds wins: pressed, hot, disabled, focused. DrawBorder tests disabled
// first, so the two can follow different states.
void CUXButton::DrawBackground(CDC* dc, RECT* r) {
  int i = kNormalBk;
  if (m_bPressed) i = kPressedBk;
  else if (m_bHot) i = kHotBk;
  else if (m_bDisabled) i = kDisabledBk;
  else if (m_bFocused) i = kFocusBk;
  dc->FillSolidRect(r, m_colors[i]);
}

void CUXButton::DrawBorder(CDC* dc, RECT* r) {
  int i = kNormalBorder;
  bool focusRect = false;
  if (m_bDisabled) i = kDisabledBorder;
  else if (m_bPressed && (m_bFocused || m_bHot)) i = kPressedBorder;
  else if (!m_bPressed && m_bHot) i = kHotBorder;
  else if (m_bFocused && m_nCaptionKind != 4 && m_nCaptionKind != 5) {
    // Reached when the button has the focus and is neither disabled, hot nor pressed; the dotted
    // rectangle goes on top of the border in this case alone.
    i = kFocusBorder;
    focusRect = true;
  }
  HPEN pen = CreatePen(PS_SOLID, 2, m_colors[i]);
  HGDIOBJ old = dc->SelectObject(pen);
  dc->MoveTo(r->left, r->top);
  dc->LineTo(r->right, r->top);
  dc->LineTo(r->right, r->bottom);
  dc->LineTo(r->left, r->bottom);
  dc->LineTo(r->left, r->top);
  dc->SelectObject(old);
  DeleteObject(pen);
  if (focusRect) dc->DrawFocusRect(r);
}

// The AND with the mask blackens the picture's shape on the target and keeps the surroundings; the
// OR then puts the picture in, whose key-coloured pixels are already black and so add nothing.
void CUXButton::BlitKeyed(CDC* dc, const UXButtonImage& img, int x, int y) {
  HDC mem = CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = SelectObject(mem, img.mask);
  BitBlt(dc->m_hDC, x, y, img.width, img.height, mem, 0, 0, SRCAND);
  SelectObject(mem, img.image);
  BitBlt(dc->m_hDC, x, y, img.width, img.height, mem, 0, 0, SRCPAINT);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void CUXButton::DrawImage(CDC* dc, BOOL hasText, RECT* itemRect, LONG* textLeft) {
  // Entry 1 is the picture at rest and entry 0 the hover one; without an entry 1, entry 0 serves
  // both.
  const UXButtonImage& img = (!m_bHot && m_images[1].image) ? m_images[1] : m_images[0];
  if (!img.image) return;
  int x;
  if (hasText) {
    x = itemRect->left + m_nImageMargin;
    *textLeft += img.width + m_nImageMargin;
  } else {
    // Centred when there is no caption: a picture 20 wide on a button 100 wide starts 40 from its
    // left edge.
    x = itemRect->left + (itemRect->right - itemRect->left - img.width) / 2;
  }
  const int y = itemRect->top + (itemRect->bottom - itemRect->top - img.height) / 2;
  if (!m_bDisabled) {
    BlitKeyed(dc, img, x, y);
    return;
  }
  // Disabled: the image on white, embossed.
  HBITMAP white = CreateCompatibleBitmap(dc->m_hDC, img.width, img.height);
  HDC mem = CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = SelectObject(mem, white);
  RECT all{0, 0, img.width, img.height};
  HBRUSH b = CreateSolidBrush(0xFFFFFF);
  FillRect(mem, &all, b);
  DeleteObject(b);
  CDC* m = CDC::FromHandle(mem);
  BlitKeyed(m, img, 0, 0);
  // The bitmap is taken out of this DC before DrawState, which has to use it itself.
  SelectObject(mem, old);
  DeleteDC(mem);
  dc->DrawState(POINT{x, y}, SIZE{img.width, img.height}, white, DST_BITMAP | DSS_DISABLED);
  DeleteObject(white);
}

void CUXButton::DrawText(CDC* dc, CString text, RECT* textRect) {
  COLORREF c = m_colors[kNormalText];
  if (m_bDisabled) c = m_colors[kDisabledText];
  else if (m_bPressed) c = (m_bFocused || m_bHot) ? m_colors[kPressedText] : m_colors[kNormalText];
  else if (m_bHot) c = m_colors[kHotText];
  else if (m_bFocused) c = m_colors[kFocusText];
  // Finds the mnemonic's ampersand, stepping over a doubled one: in "A&&B" the search goes on from
  // index 3 and finds nothing, so the text stays whole. In "&Next" index 0 is deleted unless
  // keyboard cues are on. The text is a copy, so the window keeps its ampersand.
  int p = text.Find(u'&');
  if (p >= 0 && p + 1 < text.GetLength() && text.GetAt(p + 1) == u'&') p = text.Find(u'&', p + 2);
  if (p >= 0 && !m_bKeyboardCues && !AreKeyboardCuesOn()) text.Delete(p);
  dc->SetBkMode(TRANSPARENT);
  COLORREF oldColour = dc->SetTextColor(c);
  HGDIOBJ oldFont = m_font.m_hObject ? dc->SelectObject(&m_font) : nullptr;
  dc->DrawText(text, textRect, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE);
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetTextColor(oldColour);
}

// The all-white three-image button.

void CUXButtonHelper::PreSubclassWindow() {
  // The base goes first: it stores the control id that WM_LBUTTONUP sends and makes the button
  // owner-drawn.
  CUXButton::PreSubclassWindow();
  for (int i : {kNormalBk, kPressedBk, kUnusedBk, kDisabledBk, kHotBk, kFocusBk, kNormalText, kPressedText, kUnusedText,
                kDisabledText, kHotText, kFocusText, kNormalBorder, kFocusBorder, kPressedBorder, kHotBorder})
    m_colors[i] = 0xFFFFFF;
  // Entries 0, 1 and 2 are rest, hover and pressed for this class, unlike the base, where entry 1
  // is the picture at rest. White is the key, so white pixels let the ground show.
  LoadButtonImage(0, 2020, 0xFFFFFF);
  LoadButtonImage(1, 2022, 0xFFFFFF);
  LoadButtonImage(2, 2024, 0xFFFFFF);
}

void CUXButtonHelper::DrawBackground(CDC* dc, RECT* r) { dc->FillSolidRect(r, m_colors[kNormalBk]); }

void CUXButtonHelper::DrawImage(CDC* dc, BOOL hasText, RECT* itemRect, LONG* textLeft) {
  // Pressed comes before hot. There is no fallback: if the chosen entry is empty, no picture is
  // drawn.
  const UXButtonImage& img = m_bPressed ? m_images[2] : m_bHot ? m_images[1] : m_images[0];
  if (!img.image) return;
  int x;
  if (hasText) {
    x = itemRect->left + m_nImageMargin;
    *textLeft += img.width + m_nImageMargin;
  } else {
    x = itemRect->left + (itemRect->right - itemRect->left - img.width) / 2;
  }
  BlitKeyed(dc, img, x, itemRect->top + (itemRect->bottom - itemRect->top - img.height) / 2);
}

// RedrawWindow paints at once with the hot flag cleared and the pressed flag as it was; the
// pressed flag is cleared after that and its repaint is queued.
void CUXButtonHelper::ClearStates() {
  m_bHot = 0;
  RedrawWindow();
  m_bPressed = 0;
  Invalidate();
}

BOOL CUXButtonHelper::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_KILLFOCUS:
    case WM_MOUSELEAVE:
      *result = Default();
      ClearStates();
      return TRUE;
    // Goes straight to the default handling, past the base class, whose WM_MOUSEHOVER case would
    // set the hot flag.
    case WM_MOUSEHOVER:
    case WM_KEYDOWN: *result = Default(); return TRUE;
    case WM_LBUTTONDOWN:
      *result = Default();
      m_bPressed = 1;
      Invalidate();
      return TRUE;
    case WM_LBUTTONUP: {
      // The press's capture ends before the command runs: a command that
      // opens a modal box would leave the box without its mouse.
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      RECT r;
      GetClientRect(&r);
      // Signed coordinates: with the mouse captured, a release left of or above the button gives
      // negative values, which must fail the test below.
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      CWnd* parent = GetParent();
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
        // The command is sent from here and Default is not called, so the native button does not
        // report the same click again. A release outside gives the parent the focus instead.
        if (parent) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(m_nCtrlId), reinterpret_cast<LPARAM>(m_hWnd));
      } else if (parent) {
        parent->SetFocus();
      }
      ClearStates();
      *result = 0;
      return TRUE;
    }
    default: return CUXButton::OnWndMsg(message, wParam, lParam, result);
  }
}

// The bitmap-swapping picture button.

void CUXButtonImage::SetBitmaps(UINT normal, UINT pressed, UINT focus, UINT hover, UINT disabled) {
  m_nNormal = static_cast<int>(normal);
  m_nPressedId = static_cast<int>(pressed ? pressed : normal);
  m_nFocus = static_cast<int>(focus ? focus : normal);
  m_nHover = static_cast<int>(hover ? hover : normal);
  m_nDisabledId = static_cast<int>(disabled ? disabled : normal);
  LoadBitmaps(normal, pressed, focus, disabled);
}

// The right and bottom edges are outside, as in Win32 rectangles.
bool CUXButtonImage::PointInside(LPARAM lParam) const {
  RECT r;
  GetClientRect(&r);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

BOOL CUXButtonImage::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    if (CWnd* p = GetParent())
      p->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
  }
  return CBitmapButton::PreTranslateMessage(msg);
}

BOOL CUXButtonImage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto ids = [](int a) { return static_cast<UINT>(a); };
  switch (message) {
    case WM_MOUSEMOVE:
      *result = 0;
      // While pressed, moves change nothing, so the pressed picture stays up even when the pointer
      // leaves the button.
      if (m_bPressed) return TRUE;
      // The hover picture also goes into the focus slot; otherwise a focused button would not
      // change under the pointer.
      if (PointInside(lParam)) LoadBitmaps(ids(m_nHover), ids(m_nPressedId), ids(m_nHover), ids(m_nDisabledId));
      else LoadBitmaps(ids(m_nNormal), ids(m_nPressedId), ids(m_nFocus), ids(m_nDisabledId));
      Invalidate();
      if (!m_bTracking) {
        TRACKMOUSEEVENT t{};
        t.cbSize = sizeof t;
        t.dwFlags = TME_LEAVE;
        t.hwndTrack = m_hWnd;
        // Set just when the request succeeded, so a failed one is tried again at the next move;
        // WM_MOUSELEAVE clears it for the next visit.
        if (TrackMouseEvent(&t)) m_bTracking = 1;
      }
      return TRUE;
    case WM_MOUSELEAVE:
      LoadBitmaps(ids(m_nNormal), ids(m_nPressedId), ids(m_nFocus), ids(m_nDisabledId));
      Invalidate();
      m_bTracking = 0;
      *result = 0;
      return TRUE;
    case WM_LBUTTONDOWN:
      // Loaded before Default, because the native press handling repaints the button as selected;
      // that slot holds the hover picture here.
      LoadBitmaps(ids(m_nFocus), ids(m_nHover), ids(m_nFocus), ids(m_nDisabledId));
      m_bPressed = 1;
      *result = Default();
      return TRUE;
    case WM_LBUTTONUP:
      LoadBitmaps(ids(m_nFocus), ids(m_nPressedId), ids(m_nFocus), ids(m_nDisabledId));
      // The capture and the pressed flag are cleared before the command is sent, since its handler
      // may run for long or open another window.
      ReleaseCapture();
      m_bPressed = 0;
      if (PointInside(lParam)) {
        // Carries 0 in lParam, so the parent must go by the id and not by a window handle. Default
        // is left out here, which avoids a second click; it runs for a release outside.
        if (CWnd* p = GetParent()) p->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
        *result = 0;
      } else {
        *result = Default();
      }
      return TRUE;
    default: return CBitmapButton::OnWndMsg(message, wParam, lParam, result);
  }
}

}  // namespace UXStyle
