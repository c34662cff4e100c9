#include "uidwrightversiondlg.h"

#include <algorithm>
#include <cstdlib>

#include "lu/tzlumodel.h"
#include "tzluuidllapp.h"
#include "uicommon.h"

namespace {
constexpr int kName = 1010, kPicture = 1009, kVersion = 1007, kNote = 1001, kNoteOld = 1008, kLine = 1074;

RECT rect_in(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  return RECT{a.x, a.y, b.x, b.y};
}
}  // namespace

CUIDwrightVersionDlg::~CUIDwrightVersionDlg() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
  if (m_BoldFont) DeleteObject(m_BoldFont);
  if (m_RegularFont) DeleteObject(m_RegularFont);
}

void CUIDwrightVersionDlg::OnInitDialog() {
  m_strVersion = theApp.m_strVersion;
  m_strLegal = m_strLegal2 = theApp.m_strLegal;
  const WCHAR* model = nullptr;
  if (theApp.m_pModel && theApp.m_pModel->GetModelForVersion(&model) == 0 && model) m_strModel = model;
  static const luui::TextOf texts[] = {{kNote, 289}, {IDOK, 203}, {kName, 530}};
  luui::SetTexts(m_hWnd, m_hRes, m_wLang, 101, texts);
  SetDlgItemTextW(m_hWnd, kVersion, m_strVersion.c_str());
  m_Picture = Item(kPicture);
  if (m_Picture) SendMessageW(m_Picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hBitmap));

  LOGFONTW lf{};
  if (HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
    GetObjectW(dialogFont, sizeof lf, &lf);
  HDC dc = GetDC(m_hWnd);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(m_hWnd, dc);
  if (dpi <= 0) dpi = 96;
  const std::u16string arial = u"Arial";
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
  std::copy(arial.begin(), arial.end(), lf.lfFaceName);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfWidth = 0;
  lf.lfHeight = -MulDiv(10, dpi, 72);
  lf.lfWeight = FW_NORMAL;
  m_RegularFont = CreateFontIndirectW(&lf);
  lf.lfHeight = -MulDiv(12, dpi, 72);
  lf.lfWeight = FW_BOLD;
  m_BoldFont = CreateFontIndirectW(&lf);
  SendMessageW(Item(kNote), WM_SETFONT, reinterpret_cast<WPARAM>(m_RegularFont), FALSE);
  SendMessageW(Item(kVersion), WM_SETFONT, reinterpret_cast<WPARAM>(m_BoldFont), FALSE);

  HWND line = Item(kLine);
  if (!m_Picture || !line) return;
  const RECT P = rect_in(m_hWnd, m_Picture), L = rect_in(m_hWnd, line);
  RECT C{}, outer{};
  GetClientRect(m_hWnd, &C);
  GetWindowRect(m_hWnd, &outer);
  const int dx = std::max(P.left, P.right) - std::abs(C.right - C.left), dy = P.bottom - L.bottom;
  SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
               SWP_NOMOVE | SWP_NOZORDER);
  HWND ok = Item(IDOK);
  const RECT O = rect_in(m_hWnd, ok);
  SetWindowPos(ok, nullptr, O.left + dx, O.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int PW = P.right - P.left, PH = P.bottom - P.top;
  HWND note = Item(kNote), version = Item(kVersion);
  const RECT N = rect_in(m_hWnd, note), V = rect_in(m_hWnd, version);
  const int H1 = N.bottom - N.top, H7 = V.bottom - V.top;
  const int y1 = P.bottom - H1 - 20;
  SetWindowPos(note, nullptr, 23, y1, PW - 46, H1, SWP_NOZORDER);
  const int a = static_cast<int>(PH * 0.58);
  SetWindowPos(version, nullptr, 23, a + (std::abs(a - y1) - H7) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

bool CUIDwrightVersionDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) {
  if (msg != WM_CTLCOLORSTATIC) return false;
  const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  if (id != kVersion && id != kNote && id != kNoteOld) return false;
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  *answer = reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
  return true;
}
