/*
 * Loads the configured agreement into a rich-text control and lets the user on once the accept box
 * is ticked. GetLicenseFilePath picks the file, OnInitDialog loads it or sends the user back to
 * the main menu, and OnClickedAccept ties the Next button to the tick. OnClickedNext then reads
 * theApp.m_flow to choose the following page and fills theApp's driver kinds from the
 * configuration, which later pages inherit. The tick is read from the control each time and is not
 * kept in a member.
 */
#include "licenseagreementdlg.h"

#include <filesystem>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "platform/utf.h"
#include "uxskinscrollwnd.h"

namespace {

// True for a regular file or a directory. The error_code overload of status does not throw, so a
// missing or unreachable path simply gives false.
bool Exists(const std::u16string& path) {
  std::error_code ec;
  std::string narrow;
  // The slash replacement below works byte by byte on the UTF-8 text. That cannot damage a
  // character, since the bytes of a multi-byte UTF-8 sequence are all above 0x7F and never equal a
  // backslash.
  pel::utf16_to_utf8(path, narrow);
  // The configuration writes its paths in the Windows form.
  for (char& c : narrow)
    if (c == '\\') c = '/';
  const auto type = std::filesystem::status(narrow, ec).type();
  return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::directory;
}


}  // namespace

CLicenseAgreementDlg::CLicenseAgreementDlg() : CWizardPage(kLicenseTemplate) { m_bMinimized = 1; }

void CLicenseAgreementDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kLicenseTitleId, m_title);
  DDX_Control(dx, kLicenseAcceptId, m_checkAccept);
  DDX_Control(dx, kLicenseNextId, m_btnNext);
  DDX_Control(dx, kLicenseBackId, m_btnBack);
  DDX_Control(dx, kLicenseTextId, m_richText);
}

std::u16string CLicenseAgreementDlg::GetLicenseFilePath() const {
  if (!gINIFile || gINIFile->m_vecLicensePath.empty()) return {};
  std::u16string path;
  // The first entry for the UI language ends the search, even if its value is blank. With entries
  // for 1033 and 0 and a UI language of 1036, nothing matches here and the entry for 0 is taken
  // below.
  for (const LANG_VALUE& v : gINIFile->m_vecLicensePath)
    if (v.nLangID == theApp.m_wUILanguage) {
      path = TrimBlanks(v.strValue);
      break;
    }
  // Reached also when the language has an entry but its value is blank. The fallback depends on
  // the configured text, not on whether the file is on disk.
  if (path.empty())
    for (const LANG_VALUE& v : gINIFile->m_vecLicensePath)
      if (v.nLangID == 0) {
        path = TrimBlanks(v.strValue);
        break;
      }
  // A path that exists as written is returned unchanged, before the program's folder is tried.
  if (path.empty() || Exists(path)) return path;
  // The two parts are joined as they are, so the separator has to come from one of them.
  path = theApp.m_strModuleDir + path;
  return Exists(path) ? path : std::u16string();
}

BOOL CLicenseAgreementDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  theApp.WriteLog(theApp.m_log, TRUE, u"On License Agreement page");
  InitControls();
  const std::u16string path = GetLicenseFilePath();
  const int loaded = path.empty() ? 1 : m_richText.LoadRtfFile(CString(path.c_str()));
  if (loaded != 1) {
    // Nothing to accept: the box says so (a file that cannot be read, or a
    // text the reader refused), then back to the menu.
    ::EnableWindow(m_checkAccept.m_hWnd, FALSE);
    ::EnableWindow(m_btnNext.m_hWnd, FALSE);
    // Both boxes use the text id 405 and differ in the message name: a negative result names the
    // unreadable file.
    if (loaded < 0)
      ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_LICENSE_UNREADABLE", 405, u"IDS_ERR_TITLE", 574, 0,
                              0, 40);
    else
      ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_GET", 405, u"IDS_ERR_TITLE", 574, 0, 0, 40);
    m_nNextDlg = PAGE_MAIN_MENU;
    SaveWindowPosition();
    OnOK();
    // Leaves before LayoutControls, which would enable the accept box again and show the buttons
    // of a page that is closing.
    return TRUE;
  }
  LayoutControls();
  UpdateData(FALSE);
  m_nFocusCtrlID = kLicenseAcceptId;
  return TRUE;
}

void CLicenseAgreementDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  SetLocalizedDlgItemText(m_hWnd, kLicenseNextId, u"IDS_BTN_NEXT", 517, language);
  SetLocalizedDlgItemText(m_hWnd, kLicenseAcceptId, u"IDS_CHECKBOX_ACEPT_LICENSE", 535, language);
  SetLocalizedDlgItemText(m_hWnd, kLicenseTitleId, u"IDS_STATIC_LICENSE_AGREEMENT", 637, language);
  m_title.SetFontSize(23);
  m_checkAccept.SetFontHeight(19);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
}

// Besides placing the controls this resets the page: the box is cleared and Next disabled
// together, so that the two agree from the start.
void CLicenseAgreementDlg::LayoutControls() {
  m_checkAccept.SetCheck(0);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_checkAccept.m_hWnd, 120, 487, 380, 25);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_richText.m_hWnd, 120, 220, 777, 230);
  // Loads the bitmap once; a repeated layout finds the handle and uses the same image again.
  if (!m_scrollSkin.GetSafeHandle()) m_scrollSkin.LoadBitmap(2089);
  UXStyle::AttachSkinScroll(&m_richText, m_scrollSkin);
  for (HWND w : {m_checkAccept.m_hWnd, m_btnBack.m_hWnd, m_btnNext.m_hWnd}) ::ShowWindow(w, SW_SHOW);
  ::EnableWindow(m_checkAccept.m_hWnd, TRUE);
  ::EnableWindow(m_btnBack.m_hWnd, TRUE);
  ::EnableWindow(m_btnNext.m_hWnd, FALSE);
}

BOOL CLicenseAgreementDlg::Ticked() const {
  return ::SendMessageW(m_checkAccept.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CLicenseAgreementDlg::FocusControl(int id) {
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

// Follows the tick both ways, so clearing the box disables Next again.
void CLicenseAgreementDlg::OnClickedAccept() {
  ::EnableWindow(m_btnNext.m_hWnd, Ticked());
  FocusControl(kLicenseAcceptId);
}

void CLicenseAgreementDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  if (Ticked()) {
    const CModelSetting* model =
        gINIFile && !gINIFile->m_mapModels.empty() ? &gINIFile->m_mapModels.begin()->second : nullptr;
    // The cases below may write to element 0, so the vector must have at least one.
    if (theApp.m_vecDriverKinds.empty()) theApp.m_vecDriverKinds.push_back(0);
    switch (theApp.m_flow) {
      case 0:
      case 14:
        // The web pack has a mask of its own in the configuration; otherwise the first model's
        // mask is used. Without a configuration or model the mask is 0.
        theApp.m_vecDriverKinds[0] = theApp.m_bWebPack ? (gINIFile ? gINIFile->m_dwWebPackDriverMask : 0)
                                                       : (model ? model->m_dwDriverMask : 0);
        // Flow 14 is turned into 0 here, so both start the launcher page in the same state.
        theApp.m_flow = 0;
        m_nNextDlg = PAGE_LAUNCHER;
        break;
      case 1: {
        const DWORD mask = model ? model->m_dwQuickSetupDriverMask : 0;
        // Bit 8 is taken out of the mask and kept as the scanner flag instead. A mask of 11 leaves
        // 3 in the single element and sets the flag; a mask of 3 stays 3 and clears it.
        theApp.m_vecDriverKinds.assign(1, mask & ~DWORD{8});
        theApp.m_bInstallScannerDriver = (mask & 8) ? TRUE : FALSE;
        m_nNextDlg = PAGE_SEARCH_PRINTER;
        break;
      }
      default: break;
    }
  }
  SaveWindowPosition();
  OnOK();
}

void CLicenseAgreementDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  m_nNextDlg = PAGE_MAIN_MENU;
  SaveWindowPosition();
  OnOK();
}

BOOL CLicenseAgreementDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    const WPARAM key = msg->wParam;
    HWND focus = ::GetFocus();
    const int id = focus ? ::GetDlgCtrlID(focus) : 0;
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
      m_nFocusCtrlID = id;
      // FALSE without asking the base class leaves the arrow key to the focused control itself, so
      // focus is not moved off the accept box or the Back button.
      if (id == kLicenseAcceptId || id == kLicenseBackId) return FALSE;
    }
    if (key == VK_TAB) {
      m_nFocusCtrlID = id;
      const bool back = ::GetKeyState(VK_SHIFT) < 0;
      // Serves as a yes or no below. A disabled Next cannot take the focus, so Tab has to skip it
      // until the box is ticked.
      const int ticked = Ticked() ? kLicenseNextId : 0;
      int next = 0;
      // Tab runs Back, text, accept box, Next and round again, Shift the other way. From the
      // accept box it goes to Next when ticked and straight to Back when not. Focus anywhere else
      // is brought to the accept box.
      switch (id) {
        case kLicenseBackId: next = back ? (ticked ? kLicenseNextId : kLicenseAcceptId) : kLicenseTextId; break;
        case kLicenseNextId: next = back ? kLicenseAcceptId : kLicenseBackId; break;
        case kLicenseAcceptId: next = back ? kLicenseTextId : (ticked ? kLicenseNextId : kLicenseBackId); break;
        case kLicenseTextId: next = back ? kLicenseBackId : kLicenseAcceptId; break;
        default: next = kLicenseAcceptId; break;
      }
      FocusControl(next);
      return TRUE;
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CLicenseAgreementDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kLicenseNextId: OnClickedNext(); *result = 0; return TRUE;
      case kLicenseAcceptId: OnClickedAccept(); *result = 0; return TRUE;
      case kLicenseBackId: OnClickedBack(); *result = 0; return TRUE;
      default: break;
    }
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
