#include "usbinstallprinterdlg.h"

#include <vector>

#include "addprintertemplatedlg.h"
#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "logicalprinterdlg.h"
#include "platform/richedit.h"
#include "platform/winsync.h"
#include "platform/winthread.h"

namespace {

void Show(CWnd& control, BOOL on) {
  control.EnableWindow(on);
  control.ShowWindow(on ? SW_SHOW : SW_HIDE);
}

std::u16string WindowText(HWND w) {
  const int n = ::GetWindowTextLengthW(w);
  std::vector<char16_t> text(static_cast<size_t>(n) + 1, 0);
  if (n > 0) ::GetWindowTextW(w, text.data(), n + 1);
  return std::u16string(text.data());
}

std::u16string TrimRight(std::u16string s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r' || s.back() == u'\n'))
    s.pop_back();
  return s;
}

std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

void EraseAll(std::u16string& s, char16_t c) { std::erase(s, c); }

bool IsChecked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The name a printer without a found device gets: the first model's.
std::u16string FirstModelName() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return u"";
  const auto& [key, model] = *gINIFile->m_mapModels.begin();
  if (!model.m_strDefaultName.empty()) return model.m_strDefaultName;
  return TrimBlanks(gINIFile->m_strSupportManufacturer) + u" " + key;
}

}  // namespace

BOOL CUSBInstallPrinterDlg::IsValidUsbPrinterName(const std::u16string& name) {
  return name.size() <= kUsbPrinterNameLimit && IsValidPrinterName(name);
}

void CUSBInstallPrinterDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kUsbShareId, m_checkShare);
  DDX_Control(dx, kUsbNameLabelId, m_nameLabel);
  DDX_Control(dx, kUsbShareLabelId, m_shareLabel);
  DDX_Control(dx, kUsbPrinterTitleId, m_title);
  DDX_Control(dx, kUsbNameEditId, m_editPrinterName);
  DDX_Control(dx, kUsbShareEditId, m_editShareName);
  DDX_Control(dx, kUsbPrinterBackId, m_btnBack);
  DDX_Control(dx, kUsbInstallId, m_btnInstall);
  if (dx->m_bSaveAndValidate) {
    m_strPrinterName = WindowText(m_editPrinterName.m_hWnd);
    m_strShareName = WindowText(m_editShareName.m_hWnd);
  } else {
    ::SetWindowTextW(m_editPrinterName.m_hWnd, m_strPrinterName.c_str());
    ::SetWindowTextW(m_editShareName.m_hWnd, m_strShareName.c_str());
  }
}

BOOL CUSBInstallPrinterDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.m_vecInstallTargets.clear();
  theApp.m_vecInstallTargetsPlain.clear();
  if (!theApp.m_vecFoundTargets.empty()) {
    theApp.m_vecInstallTargets.push_back(theApp.m_vecFoundTargets.front());
    theApp.m_vecInstallTargetsPlain.push_back(theApp.m_vecFoundTargets.front());
  }
  m_editPrinterName.SendMessage(EM_LIMITTEXT, kUsbPrinterNameLimit, 0);
  m_editShareName.SendMessage(EM_LIMITTEXT, kUsbShareNameLimit, 0);
  if (!theApp.m_vecInstallTargets.empty()) {
    theApp.m_installTargetPlain = theApp.m_vecInstallTargets.front();
    theApp.m_installTarget = theApp.m_vecInstallTargets.front();
    theApp.m_strInstallModel = theApp.m_installTarget.szModel;
  }
  PrepareDefaultNames();
  LayoutControls();
  InitControls();
  m_editPrinterName.EnableInnerButton();
  m_editShareName.EnableInnerButton();
  theApp.m_bDefaultPrinter = theApp.m_bNotDefaultPrinter ? FALSE : TRUE;
  m_checkShare.SetCheck(theApp.m_bNotDefaultPrinter ? BST_CHECKED : BST_UNCHECKED);
  OnClickedShare();
  UpdateShareControls();
  m_nFocusCtrlID = kUsbInstallId;
  ::SetFocus(m_btnInstall.m_hWnd);
  m_shareLabel.EnableWindow(FALSE);
  m_editShareName.EnableWindow(FALSE);
  if (theApp.m_bSilentMode) {
    ShowWindow(SW_HIDE);
    m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
  }
  return TRUE;
}

void CUSBInstallPrinterDlg::PrepareDefaultNames() {
  if (theApp.m_nInstallMode != 0 && theApp.m_nInstallMode != 1) return;
  std::vector<std::u16string> taken;
  GetPrinterAndShareNames(taken);
  for (WIZARD_TARGET& target : theApp.m_vecInstallTargets) {
    std::u16string name = AppendDriverSuffix(target.szModel), unique;
    if (MakeUniqueShareName(taken, name, &unique, u"", TRUE)) name = unique;
    CopyToField(target.szModel, 255, name);
    std::u16string share = name;
    EraseAll(share, u'/');
    share = share.substr(0, kUsbShareNameLimit);
    if (MakeUniqueShareName(taken, share, &unique, u"", TRUE)) share = unique;
    m_vecRowShareNames.push_back(share);
    m_vecRowShareFlags.push_back(0);
    ::SetWindowTextW(m_editPrinterName.m_hWnd, name.c_str());
    ::SetWindowTextW(m_editShareName.m_hWnd, name.c_str());
    taken.push_back(share);
    taken.push_back(name);
  }
}

void CUSBInstallPrinterDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kUsbShareId, u"IDS_CHECK_SHARE", 531, language);
  SetLocalizedDlgItemText(m_hWnd, kUsbNameLabelId, u"IDS_TEXT_PRINTERNAME", 789, language);
  SetLocalizedDlgItemText(m_hWnd, kUsbShareLabelId, u"IDS_TEXT_SHARENAME", 793, language);
  SetLocalizedDlgItemText(m_hWnd, kUsbPrinterTitleId, u"IDS_TITLE_PRINTERSETTING", 798, language);
  SetLocalizedDlgItemText(m_hWnd, kUsbInstallId, u"IDS_BTN_INSTALL", 512, language);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnInstall.SetTextFont(14, FALSE);
  m_btnInstall.SetColorScheme(1);
  m_title.SetFontSize(23);
  m_checkShare.SetFontHeight(19);
  m_shareLabel.EnableWindow(FALSE);
  m_editShareName.EnableWindow(FALSE);
  if (theApp.m_nInstallMode == 1 && !theApp.m_vecInstallTargets.empty()) {
    const std::u16string name = theApp.m_vecInstallTargets.front().szModel;
    ::SetWindowTextW(m_editPrinterName.m_hWnd, name.c_str());
    std::u16string share = name;
    EraseAll(share, u'"');
    if (!share.empty()) ::SetWindowTextW(m_editShareName.m_hWnd, share.c_str());
  }
  if (!HasRow()) {
    // Without a prepared row the model's name is the proposal.
    const std::u16string name =
        theApp.m_strInstallModel.empty() ? FirstModelName() : theApp.m_strInstallModel;
    ::SetWindowTextW(m_editPrinterName.m_hWnd, name.substr(0, kUsbPrinterNameLimit).c_str());
  }
  UpdateData(TRUE);
}

void CUSBInstallPrinterDlg::LayoutControls() {
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnInstall, 740, 480, 160, 40);
  Place(m_title, 119, 156, 800, 30);
  Place(m_nameLabel, 120, 215, 230, 26);
  Place(m_editPrinterName, 350, 210, 270, 26);
  Place(m_checkShare, 120, 260, 500, 52);
  Place(m_shareLabel, 120, 305, 230, 26);
  Place(m_editShareName, 350, 300, 270, 26);
}

void CUSBInstallPrinterDlg::UpdateShareControls() {
  const size_t row = static_cast<size_t>(m_nSelectedIndex);
  const BOOL network = row < theApp.m_vecInstallTargets.size() && theApp.m_vecInstallTargets[row].szUncName[0];
  const BOOL on = HasRow() && !network;
  Show(m_checkShare, on);
  Show(m_shareLabel, on);
  Show(m_editShareName, on);
}

void CUSBInstallPrinterDlg::OnClickedShare() {
  const BOOL shared = IsChecked(m_checkShare.m_hWnd);
  if (HasRow()) m_vecRowShareFlags[0] = shared ? 1 : 0;
  m_shareLabel.EnableWindow(shared);
  m_editShareName.EnableWindow(shared);
  m_editShareName.EnableInnerButton();
  InvalidateStaticChildren();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  UpdateData(TRUE);
}

void CUSBInstallPrinterDlg::OnEnChangeEditPrintername() {
  theApp.WriteLog(theApp.m_log, TRUE, u"Start OnEnChangeEditPrintername()");
  const int mode = theApp.m_nInstallMode;
  if (::GetFocus() && (mode == 1 || mode == 2)) {
    const std::u16string text = TrimRight(WindowText(m_editPrinterName.m_hWnd));
    theApp.m_strInstallModel = text;
    const size_t row = static_cast<size_t>(m_nSelectedIndex);
    if (row < theApp.m_vecInstallTargets.size())
      CopyToField(theApp.m_vecInstallTargets[row].szModel, 255, text);
    theApp.WriteLog(theApp.m_log, TRUE, u"m_nSelectedIndex = %d", m_nSelectedIndex);
    theApp.WriteLog(theApp.m_log, TRUE, u"ModelName = %s", text);
  }
  theApp.WriteLog(theApp.m_log, TRUE, u"End OnEnChangeEditPrintername()");
}

void CUSBInstallPrinterDlg::OnEnChangeEditSharename() {
  m_nSelectedIndex = 0;
  if (!IsRowShared()) return;
  std::u16string text = WindowText(m_editShareName.m_hWnd);
  EraseAll(text, u' ');
  m_vecRowShareNames[0] = text.substr(0, kUsbShareNameLimit);
}

std::vector<std::u16string> CUSBInstallPrinterDlg::PrinterNames() const {
  std::vector<std::u16string> names;
  for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets) names.push_back(t.szModel);
  if (names.empty()) names.push_back(TrimRight(WindowText(m_editPrinterName.m_hWnd)));
  return names;
}

void CUSBInstallPrinterDlg::Message(std::u16string_view name, UINT id, HWND edit) {
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, u"", 574, 0, 0, 40);
  ShowMask(FALSE);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

BOOL CUSBInstallPrinterDlg::ValidateNames() {
  const std::u16string copyWord = GetLocalizedString(u"MSG_COPY", 399, GetPageLanguage());
  const std::vector<std::u16string> names = PrinterNames();
  for (const std::u16string& name : names)
    if (!IsValidUsbPrinterName(name)) {
      Message(u"MSG_ERR_INCORRECT_PRINTERNAME", 417, m_editPrinterName.m_hWnd);
      return FALSE;
    }
  std::vector<std::u16string> taken;
  GetPrinterAndShareNames(taken);
  auto isTaken = [&](const std::u16string& name) { return MakeUniqueName(taken, name, nullptr, copyWord, FALSE) != 0; };
  auto duplicate = [&](size_t row) {
    for (size_t k = 0; k < names.size(); ++k)
      if (k != row && Lower(names[k]) == Lower(names[row])) return true;
    return false;
  };
  if (!IsRowShared()) {
    for (size_t j = 0; j < names.size(); ++j)
      if (isTaken(names[j]) || duplicate(j)) {
        Message(u"MSG_ERR_REPEAT_PRINTERNAME", 420, m_editPrinterName.m_hWnd);
        return FALSE;
      }
    return TRUE;
  }
  const std::u16string& share = m_vecRowShareNames[0];
  if (!IsValidShareName(share)) {
    Message(u"MSG_ERR_INCORRECT_SHARENAME", 418, m_editShareName.m_hWnd);
    return FALSE;
  }
  if (isTaken(names[0]) && IsLocalShareName(share)) {
    Message(u"MSG_ERR_REPEAT_PRINTERNAME_SHARENAME", 422, m_editPrinterName.m_hWnd);
    return FALSE;
  }
  for (size_t j = 0; j < names.size(); ++j)
    if (isTaken(names[j]) || duplicate(j)) {
      Message(u"MSG_ERR_REPEAT_PRINTERNAME", 420, m_editPrinterName.m_hWnd);
      return FALSE;
    }
  if (IsLocalShareName(share) || ShareNameExists(share) || isTaken(share)) {
    Message(u"MSG_ERR_REPEAT_SHARENAME", 421, m_editShareName.m_hWnd);
    return FALSE;
  }
  return TRUE;
}

void CUSBInstallPrinterDlg::OnClickedInstall() {
  UpdateData(TRUE);
  theApp.m_bBackPressed = FALSE;
  if (!ValidateNames()) return;
  theApp.DoWaitCursor(1);
  // Without a row there are no share controls to read.
  theApp.m_bSharePrinter = HasRow() && IsChecked(m_checkShare.m_hWnd) ? TRUE : FALSE;
  theApp.m_strShareName.clear();
  const size_t row = static_cast<size_t>(m_nSelectedIndex);
  if (row < theApp.m_vecInstallTargets.size() && m_strPrinterName.empty()) {
    ::SetFocus(m_editPrinterName.m_hWnd);
    theApp.DoWaitCursor(0);
    return;
  }
  if (!theApp.m_vecFoundTargets.empty()) {
    const std::u16string model = TrimBlanks(theApp.m_vecFoundTargets.front().szModel);
    for (WIZARD_TARGET& plain : theApp.m_vecInstallTargetsPlain)
      if (std::u16string_view(plain.szModel).find(u"/Manual") != std::u16string_view::npos)
        CopyToField(plain.szModel, 255, model);
  }
  if (theApp.m_bSharePrinter && m_strShareName.empty()) {
    ::SetFocus(m_editShareName.m_hWnd);
    theApp.DoWaitCursor(0);
    return;
  }
  if (theApp.m_bSharePrinter) theApp.m_strShareName = m_strShareName;
  if (!HasRow()) {
    // The edit's name is the printer's name.
    const std::u16string name = TrimRight(m_strPrinterName);
    theApp.m_strInstallModel = name;
    if (!theApp.m_vecInstallTargets.empty()) CopyToField(theApp.m_vecInstallTargets.front().szModel, 255, name);
  }
  for (size_t i = 0; i < m_vecRowShareNames.size(); ++i)
    if (i >= m_vecRowShareFlags.size() || m_vecRowShareFlags[i] == 0) m_vecRowShareNames[i].clear();
  theApp.m_vecShareNames = m_vecRowShareNames;
  m_nNextDlg = PAGE_PROGRESS;
  SaveWindowPosition();
  OnOK();
}

void CUSBInstallPrinterDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  m_nNextDlg = PAGE_USB_INSTALL;
  SaveWindowPosition();
  OnOK();
}

LRESULT CUSBInstallPrinterDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (theApp.m_bSilentMode) {
    UpdateData(FALSE);
    OnClickedInstall();
  }
  return 0;
}

BOOL CUSBInstallPrinterDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    HWND next = ::GetNextDlgTabItem(m_hWnd, focus, ::GetKeyState(VK_SHIFT) < 0);
    if (next) m_nFocusCtrlID = ::GetDlgCtrlID(next);
  }
  if (msg->message == WM_LBUTTONDOWN && focus) {
    m_nFocusCtrlID = ::GetDlgCtrlID(focus);
    for (CWnd* control : {static_cast<CWnd*>(&m_editPrinterName), static_cast<CWnd*>(&m_editShareName),
                          static_cast<CWnd*>(&m_checkShare)})
      if (msg->hwnd == control->m_hWnd) {
        m_nFocusCtrlID = ::GetDlgCtrlID(control->m_hWnd);
        ::SetFocus(control->m_hWnd);
      }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CUSBInstallPrinterDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    auto done = [result] {
      *result = 0;
      return TRUE;
    };
    if (id == kUsbInstallId && code == BN_CLICKED) {
      OnClickedInstall();
      return done();
    }
    if (id == kUsbPrinterBackId && code == BN_CLICKED) {
      OnClickedBack();
      return done();
    }
    if (id == kUsbShareId && code == BN_CLICKED) {
      OnClickedShare();
      return done();
    }
    if (id == kUsbNameEditId && code == EN_CHANGE) {
      OnEnChangeEditPrintername();
      return done();
    }
    if (id == kUsbShareEditId && code == EN_CHANGE) {
      OnEnChangeEditSharename();
      return done();
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
