/*
 * Runs the about box as a modal dialog. DoModal passes the object as the dialog parameter, Proc
 * keeps it in the window's user data, and OnInitDialog sets the texts, picture and fonts and then
 * lays out the controls. Layout comes last because it measures the controls as picture and fonts
 * have left them. The controls only borrow the two fonts and the bitmap, so the object holds them
 * until its destructor, after the window is gone.
 */
#include "tzluaboutdlg.h"

#include <algorithm>

#include "lu/state.h"

namespace {

constexpr int kAboutTemplate = 131;
constexpr int kAboutPicture = 1005, kAboutName = 1012, kAboutVersion = 1007, kAboutNote = 1014, kAboutLine = 1013;
// The picture, in the program's own resources.
constexpr int kAboutBitmap = 140;
constexpr UINT kAboutHelp = 0x0053, kAboutContextMenu = 0x007B;
constexpr UINT kAboutTitle = 101, kAboutNameText = 530, kAboutNoteText = 289, kAboutOk = 203;

// GetWindowRect answers in screen coordinates, while SetWindowPos takes a child's position in
// client coordinates of its parent.
RECT about_rect_in(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

}  // namespace

CTzLuAboutDlg::~CTzLuAboutDlg() {
  if (m_VersionFont) DeleteObject(m_VersionFont);
  if (m_NoteFont) DeleteObject(m_NoteFont);
  if (m_hBitmap) DeleteObject(m_hBitmap);
}

// A missing text becomes an empty string, so callers can use c_str() without a null check.
std::u16string CTzLuAboutDlg::Text(UINT id) const {
  const WCHAR* t = TzLu_GetResString(m_hRes, m_wLang, id);
  return t ? std::u16string(t) : std::u16string();
}

INT_PTR CTzLuAboutDlg::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kAboutTemplate), owner, &CTzLuAboutDlg::Proc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CTzLuAboutDlg::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(h, GWLP_USERDATA, lParam);
    auto* self = reinterpret_cast<CTzLuAboutDlg*>(lParam);
    self->m_hWnd = h;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CTzLuAboutDlg*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while the user data is still null;
  // they get the default handling.
  if (!self) return FALSE;
  switch (msg) {
    case kAboutContextMenu:
    case kAboutHelp: return TRUE;
    case WM_CTLCOLORSTATIC: {
      // The version line and the note lie over the picture.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id != kAboutVersion && id != kAboutNote) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkMode(dc, TRANSPARENT);
      // For this message the return value is the brush itself. The hollow stock brush paints
      // nothing over the picture and must not be deleted.
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(h, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void CTzLuAboutDlg::OnInitDialog() {
  SetWindowTextW(m_hWnd, Text(kAboutTitle).c_str());
  SetDlgItemTextW(m_hWnd, kAboutName, Text(kAboutNameText).c_str());
  SetDlgItemTextW(m_hWnd, kAboutVersion, m_strVersion.c_str());
  SetDlgItemTextW(m_hWnd, kAboutNote, Text(kAboutNoteText).c_str());
  SetDlgItemTextW(m_hWnd, IDOK, Text(kAboutOk).c_str());
  m_Picture = GetDlgItem(m_hWnd, kAboutPicture);
  m_hBitmap = LoadBitmapW(nullptr, MAKEINTRESOURCEW(kAboutBitmap));
  if (m_hBitmap) SendMessageW(m_Picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hBitmap));

  // Arial in the dialog font's other fields: 12-point bold and 10-point.
  LOGFONTW lf{};
  if (HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
    GetObjectW(dialogFont, sizeof lf, &lf);
  HDC dc = GetDC(m_hWnd);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(m_hWnd, dc);
  // A window's DC that tells no resolution: the screen's 96 dots an inch.
  if (dpi <= 0) dpi = 96;
  const std::u16string arial = u"Arial";
  // Clearing the whole array first leaves a terminating zero behind the five letters copied.
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
  std::copy(arial.begin(), arial.end(), lf.lfFaceName);
  lf.lfCharSet = DEFAULT_CHARSET;
  // A negative height means character height, not cell height. The 36 is half of 72 and rounds: at
  // 96 dpi, 1188 / 72 gives 16 here and 996 / 72 gives 13 for the note.
  lf.lfHeight = -(12 * dpi + 36) / 72;
  lf.lfWeight = FW_BOLD;
  m_VersionFont = CreateFontIndirectW(&lf);
  lf.lfHeight = -(10 * dpi + 36) / 72;
  lf.lfWeight = FW_NORMAL;
  m_NoteFont = CreateFontIndirectW(&lf);
  HWND version = GetDlgItem(m_hWnd, kAboutVersion), note = GetDlgItem(m_hWnd, kAboutNote);
  SendMessageW(version, WM_SETFONT, reinterpret_cast<WPARAM>(m_VersionFont), FALSE);
  SendMessageW(note, WM_SETFONT, reinterpret_cast<WPARAM>(m_NoteFont), FALSE);

  // The box as wide as the picture, and taller by the band below it down to
  // the hidden line; OK moves with it.
  const RECT picture = about_rect_in(m_hWnd, m_Picture), line = about_rect_in(m_hWnd, GetDlgItem(m_hWnd, kAboutLine));
  RECT client{}, outer{};
  GetClientRect(m_hWnd, &client);
  GetWindowRect(m_hWnd, &outer);
  // Either difference may be negative: a picture ending at 400 in a client area 420 wide gives dx
  // = -20, and the box narrows.
  const int dx = picture.right - client.right, dy = line.bottom - picture.bottom;
  SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
               SWP_NOMOVE | SWP_NOZORDER);
  HWND ok = GetDlgItem(m_hWnd, IDOK);
  const RECT okRect = about_rect_in(m_hWnd, ok);
  SetWindowPos(ok, nullptr, okRect.left + dx, okRect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The note above the picture's bottom, the version line centred between
  // the picture's middle and the note.
  const RECT noteRect = about_rect_in(m_hWnd, note), versionRect = about_rect_in(m_hWnd, version);
  const int noteHeight = noteRect.bottom - noteRect.top, versionHeight = versionRect.bottom - versionRect.top;
  const int noteTop = picture.bottom - 20 - noteHeight;
  SetWindowPos(note, nullptr, 23, noteTop, picture.right - picture.left - 46, noteHeight, SWP_NOZORDER);
  const int middle = (picture.top + picture.bottom) / 2;
  SetWindowPos(version, nullptr, 23, (middle + noteTop) / 2 - versionHeight / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
