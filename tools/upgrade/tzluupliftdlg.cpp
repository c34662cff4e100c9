/*
 * Shows the modal window for one family's upgrade and tells the caller through its end code
 * whether to go on or stop. The caller fills the version texts and lists before DoModal;
 * OnInitDialog copies them into the controls once. Start and Skip may ask about the next family,
 * and the results window opens when the run ends here. The statuses are kept in the application
 * object, so they outlast this window and add up over the families.
 */
#include "tzluupliftdlg.h"

#include <algorithm>

#include "cwait.h"
#include "lu/state.h"
#include "tzluaboutdlg.h"
#include "platform/winmsgbox.h"
#include "tzluresultdlg.h"
#include "tzluupliftapp.h"

namespace {

constexpr int kUpliftTemplate = 102;
constexpr int kSkip = 1003, kInstalled = 1001, kMedia = 1002, kPrinters = 1004, kVersion = 1000;
constexpr UINT kHelp = 0x0053, kContextMenu = 0x007B;
// The about item of the system menu; commands 16 to 31 open the about box.
constexpr UINT kAboutCommand = 16;
constexpr UINT kTextAbout = 101;
constexpr int kIcon = 128;

}  // namespace

// A string that is not found becomes an empty text, so the callers have no null pointer to handle.
std::u16string CTzLuUpliftDlg::Text(UINT id) const {
  const WCHAR* t = TzLu_GetResString(m_App.m_hRes, m_App.m_wLang, id);
  return t ? std::u16string(t) : std::u16string();
}

INT_PTR CTzLuUpliftDlg::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kUpliftTemplate), owner, &CTzLuUpliftDlg::Proc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CTzLuUpliftDlg::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // Stored before OnInitDialog, because setting texts and icons there already sends messages
    // through the window.
    SetWindowLongPtrW(h, GWLP_USERDATA, lParam);
    auto* self = reinterpret_cast<CTzLuUpliftDlg*>(lParam);
    self->m_hWnd = h;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CTzLuUpliftDlg*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the
  // default handling.
  if (!self) return FALSE;
  switch (msg) {
    case kContextMenu:
    case kHelp: return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, hence the mask: 0x001F & 0xFFF0
      // gives 0x0010, which is kAboutCommand.
      if ((wParam & 0xFFF0) == kAboutCommand) {
        CTzLuAboutDlg about(self->m_App.m_szVersion, self->m_App.m_hRes, self->m_App.m_wLang);
        about.DoModal(h);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: self->OnStart(); return TRUE;
        case kSkip: self->OnSkip(); return TRUE;
        // Escape arrives as IDCANCEL too, so leaving that way also shows the results first.
        case IDCANCEL:
          self->ShowResult();
          EndDialog(h, kEnd);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void CTzLuUpliftDlg::OnInitDialog() {
  static const struct {
    int control;
    UINT text;
  } texts[] = {{IDOK, 257}, {kSkip, 365}, {IDCANCEL, 182}, {1011, 253}, {1006, 254}, {1008, 255}, {1010, 256}};
  for (const auto& t : texts) SetDlgItemTextW(m_hWnd, t.control, Text(t.text).c_str());
  SetWindowTextW(m_hWnd, Text(252).c_str());
  const std::u16string about = Text(kTextAbout);
  // With FALSE the call returns this window's own copy of the system menu, so the added item does
  // not touch other windows.
  if (HMENU menu = GetSystemMenu(m_hWnd, FALSE); menu && !about.empty()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, about.c_str());
  }
  m_hIcon = LoadIconW(m_App.m_hRes, MAKEINTRESOURCEW(kIcon));
  SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  const std::u16string unknown = Text(359);
  SetDlgItemTextW(m_hWnd, kInstalled, (m_strInstalled.empty() ? unknown : m_strInstalled).c_str());
  SetDlgItemTextW(m_hWnd, kMedia, (m_strMedia.empty() ? unknown : m_strMedia).c_str());
  std::u16string printers;
  // The break goes before every entry but the first: printers A and B give "A\r\nB", with no empty
  // line at the end.
  for (const auto& p : m_PrinterList) printers += (printers.empty() ? u"" : u"\r\n") + p;
  SetDlgItemTextW(m_hWnd, kPrinters, (printers.empty() ? Text(358) : printers).c_str());
  WCHAR version[TZLU_MAX_PATH] = {};
  // Without a version from the INI, the application's own is shown. Both arrays hold TZLU_MAX_PATH
  // units, so the copy fits and brings its terminator.
  if (!TzLu_GetVersionInfoFromIni(version, m_App.m_hRes, m_App.m_wLang))
    std::copy(m_App.m_szVersion, m_App.m_szVersion + TZLU_MAX_PATH, version);
  SetDlgItemTextW(m_hWnd, kVersion, version);
  EnableWindow(GetDlgItem(m_hWnd, kSkip), m_bNext ? TRUE : FALSE);
}

void CTzLuUpliftDlg::OnStart() {
  CWait wait;
  wait.Create(m_hWnd, m_App.m_hRes, m_App.m_wLang);
  wait.SetTextID(210);
  wait.Draw();
  // Disabled during the work so that Start cannot be pressed twice. It is enabled again before the
  // progress window closes; otherwise Windows could activate another program's window.
  EnableWindow(m_hWnd, FALSE);
  // A failed check leaves the statuses as they are, shows no results and still goes on with the
  // next family.
  if (!m_App.StartChecks(m_nFamily, m_PrinterList)) {
    EnableWindow(m_hWnd, TRUE);
    wait.Close();
    EndDialog(m_hWnd, kNext);
    return;
  }
  const int result = m_App.UpgradeFamily(m_nFamily, m_DriverList);
  EnableWindow(m_hWnd, TRUE);
  wait.Close();
  m_App.SetStatuses(m_PrinterList, result);
  // Just a result of 1 counts as upgraded and selects the question. Answering No ends the run;
  // after the last family there is no question, only the results.
  if (m_bNext && !AskNext(result == 1)) {
    ShowResult();
    EndDialog(m_hWnd, kEnd);
    return;
  }
  if (!m_bNext) ShowResult();
  EndDialog(m_hWnd, kNext);
}

void CTzLuUpliftDlg::OnSkip() {
  if (m_bNext) {
    // Skipping asks the same question as a failed upgrade and sets no statuses for this family's
    // printers.
    if (AskNext(false)) {
      EndDialog(m_hWnd, kNext);
      return;
    }
    ShowResult();
    EndDialog(m_hWnd, kEnd);
    return;
  }
  ShowResult();
  EndDialog(m_hWnd, kNext);
}

bool CTzLuUpliftDlg::AskNext(bool upgraded) {
  const std::u16string question = Text(upgraded ? 361 : 362), caption = Text(360);
  return MessageBoxW(m_hWnd, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CTzLuUpliftDlg::ShowResult() {
  CTzLuResultDlg result(m_App.m_PrinterList, m_App.m_StatusList, m_App.m_bReboot, m_App.m_hRes, m_App.m_wLang);
  result.DoModal(m_hWnd);
}
