/*
 * Lets the user choose an existing printer port, and a model when there are several, and turns the
 * choice into install targets in theApp. OnInitDialog reads the ports once into m_vecPorts;
 * OnShown refills the lists from it each time the page is shown. Next builds two records of the
 * choice, queues them, then settles the driver mask and the page to follow, while Back empties the
 * install list. Both set m_nNextDlg before they call OnOK.
 */
#include "addprinterexpdlg.h"

#include <vector>

#include "addprintertemplatedlg.h"
#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "platform/winmem.h"
#include "platform/winspool.h"
#include "app/uihelpers.h"

namespace {

constexpr size_t kMaxNetworkPath = 240;
constexpr DWORD kScannerBit = 8;


// Disables as well as hides, because a dialog still honours the access key of a hidden control
// that is enabled.
void Show(CWnd& control, BOOL on) {
  control.EnableWindow(on);
  control.ShowWindow(on ? SW_SHOW : SW_HIDE);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// The lists start empty so that the record OnClickedNext appends is also the front one, which
// ApplyModelOfTarget and the mask code read.
CAddPrinterExpDlg::CAddPrinterExpDlg(UINT templateId) : CWizardPage(templateId) {
  theApp.m_vecFoundTargets.clear();
  theApp.m_vecInstallTargets.clear();
  theApp.m_vecInstallTargetsPlain.clear();
  m_nFocusCtrlID = kExpNextId;
}

void CAddPrinterExpDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kExpTitleId, m_title);
  DDX_Control(dx, kExpPortId, m_comboPort);
  DDX_Control(dx, kExpPortLabelId, m_labelPort);
  DDX_Control(dx, kExpBackId, m_btnBack);
  DDX_Control(dx, kExpNextId, m_btnNext);
  DDX_Control(dx, kExpModelLabelId, m_labelModel);
  DDX_Control(dx, kExpModelId, m_comboModel);
}

BOOL CAddPrinterExpDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  EnumExistingPorts();
  InitControls();
  LayoutControls();
  // Without a port there is nothing to install on; both pages wait for Back.
  if (m_vecPorts.empty()) m_btnNext.EnableWindow(FALSE);
  return TRUE;
}

void CAddPrinterExpDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kExpTitleId, u"IDS_FLOW_SELECT_TITLE", 595, language);
  SetLocalizedDlgItemText(m_hWnd, kExpModelLabelId, u"IDS_TEXT_MODEL_NAME", 1788, language);
  SetLocalizedDlgItemText(m_hWnd, kExpPortLabelId, u"IDS_TEXT_EXIST_PORT", 1857, language);
  SetLocalizedDlgItemText(m_hWnd, kExpNextId, u"IDS_BTN_NEXT", 517, language);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  m_title.SetFontSize(23);
  m_labelPort.SetFontSize(14);
}

void CAddPrinterExpDlg::LayoutControls() {
  Place(m_title, 119, 154, 700, 35);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  const BOOL rows = ModelCount() > 1;
  Show(m_labelModel, rows);
  Show(m_comboModel, rows);
  if (rows) {
    m_comboModel.SetOption(125);
    Place(m_labelModel, 120, 200, 200, 20);
    Place(m_comboModel, 340, 200, 200, 26);
  }
  // Without the model row the port row moves up into its place, from 240 to 200.
  const int top = rows ? 240 : 200;
  Place(m_labelPort, 120, top, 200, 20);
  Place(m_comboPort, 340, top, 200, 26);
}

void CAddPrinterExpDlg::EnumExistingPorts() {
  DWORD needed = 0, count = 0;
  // This call has no buffer and only asks for the size in bytes, so its result is not looked at.
  // If needed stays 0, m_vecPorts stays empty and OnInitDialog disables Next.
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, needed);
  if (!block) return;
  BYTE* buffer = static_cast<BYTE*>(GlobalLock(block));
  if (buffer && EnumPortsW(nullptr, 2, buffer, needed, &needed, &count)) {
    const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer);
    for (DWORD i = 0; i < count; ++i) {
      // pPortName points into the same block as the records, so the name is copied before
      // GlobalFree; a null name becomes an empty one and is dropped below.
      std::u16string name = ports[i].pPortName ? ports[i].pPortName : u"";
      size_t lead = 0;
      while (lead < name.size() && IsBlank(name[lead])) ++lead;
      name.erase(0, lead);
      if (!name.empty()) m_vecPorts.emplace_back(name);
    }
  }
  if (buffer) GlobalUnlock(block);
  GlobalFree(block);
}

void CAddPrinterExpDlg::FillPortList() {
  m_comboPort.SendMessage(CB_RESETCONTENT, 0, 0);
  LRESULT chosen = 0;
  for (size_t i = 0; i < m_vecPorts.size(); ++i) {
    const LRESULT at =
        m_comboPort.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_vecPorts[i].GetString()));
    // CB_ERR and CB_ERRSPACE are both negative; a port that could not be added gets no item data
    // and cannot become the selection.
    if (at < 0) continue;
    // The item data ties the row to its index in m_vecPorts.
    m_comboPort.SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    // LPT1: is preselected in any letter case; without it chosen stays 0, the first row.
    if (EqualsNoCase(m_vecPorts[i].str(), u"LPT1:")) chosen = at;
  }
  m_comboPort.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void CAddPrinterExpDlg::OnShown() {
  if (ModelCount() > 1) {
    m_comboModel.SendMessage(CB_RESETCONTENT, 0, 0);
    LPARAM index = 0;
    for (const auto& [key, model] : gINIFile->m_mapModels) {
      const std::u16string text = gINIFile->m_nSupportNum > 0 ? key : FullModelName(key, model);
      const LRESULT at = m_comboModel.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      if (at >= 0) m_comboModel.SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), index);
      // Counts even when the row could not be added, so that the item data stays the model's
      // position in m_mapModels.
      ++index;
    }
    m_comboModel.SendMessage(CB_SETCURSEL, 0, 0);
  }
  FillPortList();
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnNext.m_hWnd), TRUE);
}

void CAddPrinterExpDlg::OnSelchangeModel() {
  // CB_ERR (-1) when no row is selected. OnClickedNext takes the model from the combo's text, not
  // from this index.
  m_nModelIndex = static_cast<int>(m_comboModel.SendMessage(CB_GETCURSEL, 0, 0));
}

std::u16string CAddPrinterExpDlg::PortText() const {
  std::u16string text = ComboText(m_comboPort);
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

// Accepts two leading backslashes and at least one more from position 2 on: \\srv\prn passes,
// while \\srv and LPT1: do not.
BOOL CAddPrinterExpDlg::IsNetworkPath(const std::u16string& port) {
  if (port.empty() || port.size() > kMaxNetworkPath) return FALSE;
  if (port.rfind(u"\\\\", 0) != 0) return FALSE;
  return port.find(u'\\', 2) != std::u16string::npos;
}

void CAddPrinterExpDlg::BuildTargets(const std::u16string& printerName, BOOL uncSuffix, WIZARD_TARGET& install,
                                     WIZARD_TARGET& plain) const {
  const std::u16string port = PortText();
  const BOOL network = IsNetworkPath(port);
  // Both records are reset first, so szUncName stays empty for a local port whatever the caller
  // passed in.
  install = WIZARD_TARGET{};
  plain = WIZARD_TARGET{};
  CopyToField(plain.szModel, 255, printerName);
  CopyToField(plain.szPortName, 512, port);
  CopyToField(plain.szIPv4Address, 255, port);
  CopyToField(plain.szExistPortName, 512, port);
  // The plain record keeps the bare port and the install record gets the marked one: LPT1: becomes
  // LPT1:/Manual/Qpu, and \\srv\prn becomes \\srv\prn/Manual/UNC if uncSuffix is set, otherwise
  // \\srv\prn/Manual/Qpu.
  const std::u16string suffix = port + u"/Manual" + (network && uncSuffix ? u"/UNC" : u"/Qpu");
  CopyToField(install.szModel, 255, printerName);
  CopyToField(install.szPortName, 512, suffix);
  CopyToField(install.szIPv4Address, 255, suffix);
  if (network) {
    CopyToField(plain.szUncName, 512, port);
    CopyToField(install.szUncName, 512, port);
  }
}

// Finds the model by looking for its key inside szModel, since that name may carry the maker in
// front. The loop goes on after a match, so with several matching keys the last one met sets the
// mask.
void CAddPrinterExpDlg::ApplyModelOfTarget() {
  if (!gINIFile || theApp.m_vecInstallTargets.empty()) return;
  WIZARD_TARGET& first = theApp.m_vecInstallTargets.front();
  const std::u16string model(first.szModel);
  const int language = static_cast<int>(GetPageLanguage());
  for (const auto& [key, setting] : gINIFile->m_mapModels) {
    if (model.find(key) == std::u16string::npos) continue;
    first.dwDriverMask = setting.m_dwDriverMask;
    // With more than one driver the page chosen by the caller stands, whatever the quick setup
    // entries say.
    if (setting.m_nDriverCount > 1) continue;
    BOOL quickSetup = FALSE;
    // An entry counts if it is for the page's language or has id 0; with neither, the flow goes
    // straight to the logical printer page.
    for (const LANG_VALUE& entry : setting.m_vecStockwatchQSPath)
      if (entry.nLangID == language || entry.nLangID == 0) {
        quickSetup = TRUE;
        break;
      }
    if (!quickSetup) m_nNextDlg = PAGE_LOGICAL_PRINTER;
  }
}

void CAddPrinterExpDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  std::u16string name;
  if (ModelCount() > 1) {
    const std::u16string text = ComboText(m_comboModel);
    const std::u16string maker = TrimBlanks(gINIFile->m_strSupportManufacturer);
    name = maker + u" " + text;
    // Maker "Abc" and text "X10" give "Abc X10", unless the model whose key is exactly "X10" has a
    // default name, which then replaces the whole.
    for (const auto& [key, model] : gINIFile->m_mapModels)
      if (key == text && !model.m_strDefaultName.empty()) {
        name = model.m_strDefaultName;
        break;
      }
  } else if (ModelCount() == 1) {
    const auto& [key, model] = *gINIFile->m_mapModels.begin();
    if (gINIFile->m_nSupportNum <= 0 && EqualsNoCase(key, u"Unspecified Model"))
      name = FullModelName(key, model);
    else
      name = model.m_strDefaultName.empty() ? TrimBlanks(gINIFile->m_strSupportManufacturer) + u" " + key
                                             : model.m_strDefaultName;
  }
  WIZARD_TARGET install, plain;
  BuildTargets(name, TRUE, install, plain);
  theApp.m_vecFoundTargets.push_back(install);
  theApp.m_vecInstallTargets.push_back(install);
  theApp.m_vecInstallTargetsPlain.push_back(plain);
  theApp.m_flow = 5;
  // Only the default; it has to be set before ApplyModelOfTarget, which may replace it.
  m_nNextDlg = PAGE_SELECT_PRINTER_DRIVERS;
  ApplyModelOfTarget();
  // Runs after ApplyModelOfTarget so that its mask and page win when m_nSupportNum is not
  // positive.
  if (gINIFile && gINIFile->m_nSupportNum <= 0 && !gINIFile->m_mapModels.empty()) {
    theApp.m_vecInstallTargets.front().dwDriverMask = gINIFile->m_mapModels.begin()->second.m_dwDriverMask;
    m_nNextDlg = PAGE_LOGICAL_PRINTER;
  }
  // Read back only now, when both steps above have settled the mask. A mask of 12 contains the
  // scanner bit 8, a mask of 7 does not.
  const DWORD mask = theApp.m_vecInstallTargets.front().dwDriverMask;
  theApp.m_bInstallScannerDriver = (mask & kScannerBit) == kScannerBit;
  // Entry 0 is written next, so the vector needs at least one element; further entries are left as
  // they are.
  if (theApp.m_vecDriverKinds.empty()) theApp.m_vecDriverKinds.resize(1);
  theApp.m_vecDriverKinds[0] = mask;
  SaveWindowPosition();
  OnOK();
}

void CAddPrinterExpDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  theApp.m_vecInstallTargets.clear();
  m_nNextDlg = theApp.m_bReturnOnBack ? PAGE_LOCAL_UPDATE : PAGE_LAUNCHER;
  SaveWindowPosition();
  OnOK();
}

BOOL CAddPrinterExpDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  const int focusId = focus ? ::GetDlgCtrlID(focus) : 0;
  // Alt+F4 is handled here and not passed on, so the exit question is asked once the focused
  // control has been noted.
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) {
    m_nFocusCtrlID = focusId;
    ConfirmExit();
    return TRUE;
  }
  // Notes the focus before the message is handled and can move it. The low four bits of a
  // WM_SYSCOMMAND wParam belong to the system and are masked off, so 0xF063 still compares as
  // SC_CLOSE (0xF060).
  if (msg->message == WM_LBUTTONDOWN || (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) ||
      (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE))
    m_nFocusCtrlID = focusId;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    m_nFocusCtrlID = focusId;
    // The focus has not moved yet, so the control that Tab, or Shift+Tab backwards, will reach is
    // worked out here; if there is none, the current one stays noted.
    HWND next = ::GetNextDlgTabItem(m_hWnd, focus, ::GetKeyState(VK_SHIFT) < 0);
    if (next) m_nFocusCtrlID = ::GetDlgCtrlID(next);
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CAddPrinterExpDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kExpBackId && code == BN_CLICKED) {
      OnClickedBack();
      *result = 0;
      return TRUE;
    }
    if (id == kExpNextId && code == BN_CLICKED) {
      OnClickedNext();
      *result = 0;
      return TRUE;
    }
    if (id == kExpModelId && code == CBN_SELCHANGE) {
      OnSelchangeModel();
      *result = 0;
      return TRUE;
    }
  }
  if (message == WM_SHOWWINDOW) {
    // The base class handles the message first and its answer is returned. The lists are refilled
    // only on showing (wParam nonzero); hiding leaves them alone.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) OnShown();
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
