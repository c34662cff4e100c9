/*
 * Ends an installation that needs a restart. The user picks now or later and presses Finish, which
 * records a request for "now" and then goes to the main menu or ends the wizard. In silent mode a
 * helper thread started by OnInitDialog leads to OnMessageRunAsSilentMode, which joins it and runs
 * the same Finish handler without a user; that handler then only sets the result code and closes.
 * Keyboard handling keeps the focus moving between the radio pair and Finish.
 */
#include "sdfinishrebootdlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/root.h"
#include "platform/wintime.h"
#include "app/uihelpers.h"

// One fixed path, so a new request replaces the one before.
std::string RestartRequestPath() { return pel::root_folder() + "/log/restart-requested"; }

CSdFinishRebootDlg::CSdFinishRebootDlg() : CWizardPage(kSdFinishRebootTemplate), m_hIcon(theApp.m_hAppIcon) {}

void CSdFinishRebootDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kRebootFinishId, m_btnFinish);
  DDX_Control(dx, kRebootTitleId, m_title);
  DDX_Control(dx, kRebootMessageId, m_message);
  DDX_Control(dx, kRebootDescriptionId, m_description);
  DDX_Control(dx, kRebootNowId, m_radioNow);
  DDX_Control(dx, kRebootLaterId, m_radioLater);
}

BOOL CSdFinishRebootDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On Finish Reboot page");
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  InitControls();
  LayoutControls();
  UpdateData(FALSE);
  ::SetForegroundWindow(m_hWnd);
  // Started last, once the page is ready. The thread gets a pointer to this page, and its handle
  // is kept so that the silent mode handler can wait for it.
  if (theApp.m_bSilentMode) m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
  return TRUE;
}

void CSdFinishRebootDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kRebootTitleId, u"IDS_TEXT_READYTOPRINT", 790, language);
  SetLocalizedDlgItemText(m_hWnd, kRebootMessageId, u"IDS_TEXT_MSG", 774, language);
  SetLocalizedDlgItemText(m_hWnd, kRebootNowId, u"IDS_RADIO_RESTART_NOW", 1529, language);
  SetLocalizedDlgItemText(m_hWnd, kRebootLaterId, u"IDS_RADIO_RESTART_LATER", 1527, language);
  SetLocalizedDlgItemText(m_hWnd, kRebootDescriptionId, u"IDS_TEXT_DESCRIPTION_FINISH", 1525, language);
  SetLocalizedDlgItemText(m_hWnd, kRebootFinishId, u"IDS_BTN_FINISH", 511, language);
  m_title.SetFontSize(23);
  m_message.SetFontSize(14);
  m_description.SetFontSize(14);
  m_btnFinish.SetTextFont(14, FALSE);
  m_btnFinish.SetColorScheme(0);
  // "Restart now" is the choice the page opens with, set by the two messages below.
  m_radioNow.SetFontHeight(19);
  m_radioLater.SetFontHeight(19);
  ::SendMessageW(m_radioNow.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageW(m_radioLater.m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
}

void CSdFinishRebootDlg::LayoutControls() {
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_message.m_hWnd, 120, 200, 680, 20);
  Place(m_radioNow.m_hWnd, 120, 255, 400, 22);
  Place(m_radioLater.m_hWnd, 120, 315, 400, 22);
  Place(m_description.m_hWnd, 120, 370, 680, 20);
  Place(m_btnFinish.m_hWnd, 740, 480, 160, 40);
}

BOOL CSdFinishRebootDlg::Checked(const CWnd& radio) const {
  return ::SendMessageW(radio.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CSdFinishRebootDlg::FocusControl(HWND control) {
  // WM_NEXTDLGCTL with TRUE takes a window handle and keeps the default button in step with the
  // focus. A null control is ignored.
  if (control) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

BOOL CSdFinishRebootDlg::RecordRestartRequest() {
  theApp.WriteLog(theApp.m_log, TRUE, u"Restart requested");
  const std::string path = RestartRequestPath();
  std::error_code ec;
  // The error code overload does not throw; if the folder cannot be made, the open below fails and
  // reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  SYSTEMTIME t{};
  // UTC, so the recorded time does not depend on the computer's time zone.
  GetSystemTime(&t);
  char line[64];
  // A usual line such as "2031-04-05 06:07:08 UTC" with its newline takes 24 characters. Even with
  // five digits in each of the six fields it would need 40, so 64 leave room.
  const int n = std::snprintf(line, sizeof line, "%04u-%02u-%02u %02u:%02u:%02u UTC\n", unsigned{t.wYear},
                              unsigned{t.wMonth}, unsigned{t.wDay}, unsigned{t.wHour}, unsigned{t.wMinute},
                              unsigned{t.wSecond});
  // Never through a link someone left in the log folder.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. O_TRUNC leaves
  // only the latest request in the file.
  if (fd < 0) return FALSE;
  // A short write counts as a failure, as the file would hold a broken time.
  const bool written = n > 0 && ::write(fd, line, static_cast<size_t>(n)) == n;
  // close stands first in the condition so that the descriptor is released even after a failed
  // write. Its result counts because a write error can surface only on closing.
  return ::close(fd) == 0 && written;
}

void CSdFinishRebootDlg::OnClickedFinish() {
  if (theApp.m_bSilentMode) {
    // In silent mode the need for a restart is passed on by the result code alone; no request is
    // recorded, although "Restart now" is checked.
    theApp.SetResultCode(3010);
    CTemplateDlg::OnOK();
    return;
  }
  // The restart itself is left to the user: other programs may hold
  // unsaved work.
  if (Checked(m_radioNow)) RecordRestartRequest();
  // A web pack skips the way back to the main menu and ends the wizard in each flow. Otherwise
  // flows 5 to 8 return to the menu and the rest end.
  if (!theApp.m_bWebPack) {
    theApp.DoWaitCursor(1);
    if (theApp.m_flow >= 5 && theApp.m_flow <= 8) {
      m_nNextDlg = PAGE_MAIN_MENU;
      CTemplateDlg::OnOK();
      return;
    }
  }
  // Reached by a web pack and by flows outside 5 to 8: no page follows.
  m_nNextDlg = PAGE_NONE;
  CTemplateDlg::OnOK();
}

LRESULT CSdFinishRebootDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  if (m_hThread) {
    // The thread has to post this message rather than send it: a sender would wait for this
    // handler while the handler waits for the sender.
    WaitForSingleObject(m_hThread, INFINITE);
    // The handle is forgotten only once it is really closed.
    if (CloseHandle(m_hThread)) m_hThread = nullptr;
  }
  if (theApp.m_bSilentMode) {
    OnClickedFinish();
    SaveWindowPosition();
    CTemplateDlg::OnOK();
  }
  return 0;
}

BOOL CSdFinishRebootDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    HWND focus = ::GetFocus();
    const bool onFinish = focus == m_btnFinish.m_hWnd;
    const bool onRadio = focus == m_radioNow.m_hWnd || focus == m_radioLater.m_hWnd;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
      case VK_RETURN:
        // Enter works only on Finish, so it cannot end the page while the user is still on the
        // radio buttons.
        if (!onFinish) return TRUE;
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // The dialog's arrow key handling would otherwise move the focus from Finish to a
        // neighbouring control. On the radio buttons the arrows pass through and switch the
        // choice.
        if (onFinish) return TRUE;
        break;
      case VK_TAB:
        // Shift+Tab from either radio button goes back to Finish; plain Tab is left to the dialog.
        if (onRadio && shift) {
          FocusControl(m_btnFinish.m_hWnd);
          return TRUE;
        }
        if (onFinish) {
          // Tab enters the pair at the checked button, with or without Shift: with "Restart later"
          // chosen, leaving Finish lands on "Restart later", so moving through the page does not
          // touch the choice.
          FocusControl(Checked(m_radioLater) ? m_radioLater.m_hWnd : m_radioNow.m_hWnd);
          return TRUE;
        }
        break;
      default: break;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CSdFinishRebootDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kRebootFinishId && HIWORD(wParam) == BN_CLICKED) {
    OnClickedFinish();
    *result = 0;
    return TRUE;
  }
  if (message == WM_SIZE) {
    *result = 0;
    return TRUE;
  }
  if (message == WM_SHOWWINDOW) {
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    // After the base class has shown the page, so that its handling cannot take the focus away
    // again. Silent mode needs no focus.
    if (wParam && !theApp.m_bSilentMode) ::SetFocus(m_radioNow.m_hWnd);
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
