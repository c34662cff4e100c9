#include "uxrichedit.h"

#include "platform/winfile.h"
#include "platform/winsync.h"
#include "uxskin.h"

namespace UXStyle {

namespace {

DWORD read_file(DWORD_PTR cookie, BYTE* buffer, LONG wanted, LONG* got) {
  DWORD n = 0;
  const BOOL ok = ReadFile(reinterpret_cast<HANDLE>(cookie), buffer, static_cast<DWORD>(wanted), &n, nullptr);
  *got = static_cast<LONG>(n);
  return ok ? 0 : 1;
}

}  // namespace

void CUXRichEdit::SetDefaultFormat() {
  CHARFORMAT2W cf{};
  cf.dwMask = CFM_SIZE | CFM_FACE;
  cf.yHeight = 180;
  LOGFONTW lf{};
  GetDefaultLogFont(&lf);
  for (size_t i = 0; i < LF_FACESIZE; ++i) cf.szFaceName[i] = lf.lfFaceName[i];
  SetDefaultCharFormat(cf);
}

// The class library subclasses a window after its WM_CREATE: the default
// format that creation sets comes here.
void CUXRichEdit::PreSubclassWindow() {
  CRichEditCtrl::PreSubclassWindow();
  SetDefaultFormat();
}

BOOL CUXRichEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_CREATE) {
    *result = Default();
    SetDefaultFormat();
    return TRUE;
  }
  return CRichEditCtrl::OnWndMsg(message, wParam, lParam, result);
}

void CUXRichEdit::AppendText(const CString& text, COLORREF colour, BOOL underline, BOOL bold, BOOL italic) {
  const long n = GetWindowTextLengthW(m_hWnd);
  SetSel(n, n);
  ReplaceSel(text, FALSE);
  SetSel(n, n + text.GetLength());
  CHARFORMAT2W cf{};
  cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  cf.crTextColor = colour;
  cf.dwEffects = (underline ? CFE_UNDERLINE : 0) | (bold ? CFE_BOLD : 0) | (italic ? CFE_ITALIC : 0);
  SetSelectionCharFormat(cf);
  HideSelection(TRUE);
  LineScroll(1, 0);
}

void CUXRichEdit::SetSelectionFontSize(int points) {
  CHARFORMAT2W cf{};
  GetSelectionCharFormat(cf);
  cf.dwMask = CFM_SIZE;
  cf.yHeight = points * 20;
  SetSelectionCharFormat(cf);
}

void CUXRichEdit::SetSelectionFace(const CString& face) {
  CHARFORMAT2W cf{};
  GetSelectionCharFormat(cf);
  cf.dwMask = CFM_FACE;
  const std::u16string& f = face.str();
  size_t i = 0;
  for (; i + 1 < LF_FACESIZE && i < f.size(); ++i) cf.szFaceName[i] = f[i];
  cf.szFaceName[i] = 0;
  SetSelectionCharFormat(cf);
}

int CUXRichEdit::LoadRtfFile(const CString& path) {
  HANDLE file = CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(file), 0, &read_file};
  StreamIn(SF_RTF, es);
  CloseHandle(file);
  // A text the reader refused (damaged, too large, unreadable) loads nothing:
  // the caller must not offer it as shown.
  if (es.dwError != 0) {
    SetWindowText(CString(u""));
    return -1;
  }
  LineScroll(0, 0);
  return 1;
}

}  // namespace UXStyle
