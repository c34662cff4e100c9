/*
 * Searches for network printers, lists the hits with check marks and picks the wizard's next page.
 * OnInitDialog starts a worker; its messages come through OnWndMsg to OnDiscoverBegin, which sits
 * in a modal wait box, and to OnDiscoverEnd, which closes that box and fills the list. Install
 * pairs row i with entry i of theApp.m_vecFoundTargets and leaves the checked printers in theApp.
 * m_bSearching is set until the results are in, and Install and Refresh do nothing meanwhile. A
 * silent run is finished by OnMessageRunAsSilentMode, which calls the Install handler itself or
 * decides from the command line.
 */
#include "printerdiscoverydlg.h"

#include <algorithm>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "classlib/dc.h"
#include "common/pagecodes.h"
#include "config/answerxml.h"
#include "config/commoninifile.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "printerdiscoverysearch.h"
#include "entercommunitynamedlg.h"

namespace {

// Control ids of the dialog template. DoDataExchange binds them to members, and OnWndMsg and the
// Tab cycle compare against them, so a changed id must change in the template too.
constexpr int kTitleId = 1095, kListId = 1145, kRefreshId = 1035, kBackId = 1011, kInstallId = 1023,
              kMainMenuId = 1024, kAddLinkId = 1001, kAddLink1Id = 1801, kOrId = 1802, kCommunityLinkId = 1803,
              kGuideNetworkId = 1786, kGuideId = 1238, kDriverListId = 1239, kScanDriverId = 1240,
              kAdditionId = 1241, kStockwatchId = 1872;

// Reads up to the first zero character, so the field must be non-null and terminated.
std::u16string Text(const char16_t* field) { return std::u16string(field); }


// Hiding leaves a window enabled. Disabling it as well is meant for controls that could otherwise
// still take focus or input; plain texts can do without.
void Hide(CWnd& control, BOOL disable) {
  control.ShowWindow(SW_HIDE);
  if (disable) control.EnableWindow(FALSE);
}

// A text with the first occurrence of `link` made the link part.
std::u16string WithLink(std::u16string text, const std::u16string& link) {
  // An empty link would be found at each position tried, and since every replacement lengthens the
  // text by 7, the loop below would not end.
  if (link.empty()) return text;
  // The search resumes behind the text just wrapped: 7 is the length of <a> plus </a>. With a link
  // of 4 characters found at 10, the next search starts at 21, so the same words are not wrapped
  // twice.
  for (size_t at = text.find(link); at != std::u16string::npos; at = text.find(link, at + link.size() + 7)) {
    text.replace(at, link.size(), u"<a>" + link + u"</a>");
  }
  return text;
}

// A model setting matches a target when its name occurs in the target's model text.
bool Matches(const std::u16string& setting, const WIZARD_TARGET& target) {
  // This is a substring test, so a setting named "X1" also matches a target model "X10", and
  // several settings can match one target.
  return Text(target.szModel).find(setting) != std::u16string::npos;
}

// Measures the text in pixels on the window's own device context. A null font leaves the context's
// default font selected.
int TextWidth(HWND window, HFONT font, const std::u16string& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The earlier font goes back in before the context is released, so the caller's font is not left
  // selected in it.
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size.cx;
}

}  // namespace

CPrinterDiscoveryDlg::CPrinterDiscoveryDlg() : CWizardPage(kDiscoveryTemplate) {}

CPrinterDiscoveryDlg::~CPrinterDiscoveryDlg() {
  // The search may still run when the page goes: it posts to a window that
  // is gone, and the lists it fills live in the application object.
  Gate().Resume();
  // The worker works on this page object, so the members have to outlive it. The wait has no time
  // limit: closing the page can take as long as the rest of the search.
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
}

// Attaches the members to their windows. InitControls, LayoutControls and the message handlers
// rely on these handles, so a new control needs its line here before they can use it.
void CPrinterDiscoveryDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kListId, m_listPrinters);
  DDX_Control(dx, kRefreshId, m_btnRefresh);
  DDX_Control(dx, kBackId, m_btnBack);
  DDX_Control(dx, kInstallId, m_btnInstall);
  DDX_Control(dx, kMainMenuId, m_btnMainMenu);
  DDX_Control(dx, kAddLinkId, m_linkAddPrinter);
  DDX_Control(dx, kAddLink1Id, m_linkAddPrinter1);
  DDX_Control(dx, kOrId, m_textOr);
  DDX_Control(dx, kCommunityLinkId, m_linkCommunity);
  DDX_Control(dx, kGuideNetworkId, m_guideNetwork);
  DDX_Control(dx, kGuideId, m_guide);
  DDX_Control(dx, kDriverListId, m_driverList);
  DDX_Control(dx, kScanDriverId, m_scanDriver);
  DDX_Control(dx, kAdditionId, m_addition);
  DDX_Control(dx, kStockwatchId, m_checkStockwatch);
}

// Returns a pointer into gINIFile's own map, or null when no settings are loaded or no model is
// configured. Callers test for null, and the pointer must not outlive gINIFile.
CModelSetting* CPrinterDiscoveryDlg::FirstModel() const {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// A path entry counts when it is for the page's language or carries language 0, which is accepted
// whatever the page's language is. A null model has none.
BOOL CPrinterDiscoveryDlg::StockwatchExists(const CModelSetting* model) const {
  if (!model) return FALSE;
  for (const LANG_VALUE& v : model->m_vecStockwatchQSPath)
    if (v.nLangID == GetPageLanguage() || v.nLangID == 0) return TRUE;
  return FALSE;
}

// Keeps the mask up for as long as the box is open and returns the button the user chose. The call
// blocks, but the box's own message loop still dispatches messages to this page.
int CPrinterDiscoveryDlg::Message(std::u16string_view name, UINT id, std::u16string_view title, UINT titleId) {
  ShowMask(TRUE);
  const int answer = ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, title, titleId, 0, 0, 40);
  ShowMask(FALSE);
  return answer;
}

BOOL CPrinterDiscoveryDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  SetupPrinterList(m_listPrinters, GetPageLanguage());
  ShowWindow(SW_SHOW);
  if (theApp.m_bSilentMode) {
    // A silent run leaves here before m_bSearching is set. That matters later:
    // OnMessageRunAsSilentMode calls OnBnClickedInstall, which returns at once while the flag is
    // TRUE.
    ShowWindow(SW_HIDE);
    m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
    return TRUE;
  }
  m_nFocusCtrlID = kInstallId;
  m_btnInstall.SetFocus();
  // Set before any result exists, so a click on Install or Refresh is ignored until OnDiscoverEnd
  // clears it.
  m_bSearching = TRUE;
  if (theApp.m_flow == 1) {
    // Flow 1 arrives with its targets already found, so no worker starts. The message is posted,
    // not sent, so that OnDiscoverEnd fills the list after initialisation has finished; three
    // found targets arrive as rows = 3.
    PostMessage(WM_DISCOVER_END, theApp.m_vecFoundTargets.size(), 0);
  } else if (theApp.m_flow == 8) {
    StartSearch(TRUE);
  } else {
    // The firewall notice comes back until it is answered with 1. It is skipped when the user got
    // here after pressing Back, which sets m_bBackPressed; Install resets the flag.
    if (!theApp.m_bBackPressed)
      while (Message(u"IDS_MSG_INFO_FIREWALL", 1730) != 1) {
      }
    StartSearch(FALSE);
  }
  return TRUE;
}

// `ex` selects the second search routine, used by flow 8 and after the community dialog. The
// worker receives this page by reference, which is why Back and the destructor wait for it.
void CPrinterDiscoveryDlg::StartSearch(BOOL ex) {
  m_bSearching = TRUE;
  if (ex) StartWorker([](CWizardPage& page) { DiscoverPrintersExThreadProc(page); });
  else StartWorker([](CWizardPage& page) { DiscoverPrintersThreadProc(page); });
}

// Stores the marked text under the control's id as well as in the window, because IsPointOnLink
// looks up the <a> mark there. Setting the window text directly would leave the two out of step.
void CPrinterDiscoveryDlg::SetLinkText(UXStyle::CStdHyperLink& link, const std::u16string& text) {
  m_linkTexts[::GetDlgCtrlID(link.m_hWnd)] = text;
  ::SetWindowTextW(link.m_hWnd, text.c_str());
}

// Builds the list of what a one-click installation puts on the machine: driver lines in a fixed
// order, then the scan driver, then the software. Without a configured model the text is empty.
std::u16string CPrinterDiscoveryDlg::QuickSetupText() const {
  const CModelSetting* model = FirstModel();
  if (!model) return u"";
  const LANGID language = GetPageLanguage();
  std::u16string text;
  // The break goes in front of a line and only between two non-empty ones, so "A", "" and "B" give
  // A and B on two lines with no blank line between.
  auto addLine = [&text](const std::u16string& line) {
    if (!text.empty() && !line.empty()) text += u"\n";
    text += line;
  };
  // The order of this table is the order of the lines shown, not the numeric order of the bits.
  // Bit 8 is absent because it depends on the scan connection and is handled after the loop.
  static constexpr DWORD kOrder[] = {64, 2048, 512, 1024, 4096, 4, 256, 1, 8192, 2, 32, 16, 0x4000, 0x8000};
  for (DWORD bit : kOrder) {
    const DWORD set = model->m_dwQuickSetupDriverMask & bit;
    // Bit 32 gets an empty name and so no line. Bit 0x8000 takes its name from the next statement
    // instead of the lookup, and bits that are not set drop out at the empty-name test.
    std::u16string name = set && bit != 32 ? GetPDLNameFromType(set) : u"";
    if (bit == 0x8000 && set) name = u"FAX";
    if (name.empty()) continue;
    addLine(GetLocalizedString(u"IDS_" + name + u"_DRIVER_ADDITION", 1239, language));
  }
  if ((model->m_dwQuickSetupDriverMask & 8) && model->m_nScanConnection <= 1)
    addLine(GetLocalizedString(u"IDS_SCAN_DRIVER_ADDITION", 1239, language));
  // The software texts are appended with no separator of their own, so this break is what parts
  // them from the driver lines.
  if (!text.empty()) text += u"\n";
  for (const auto& [kind, name] : model->m_mapQuickSetupSoftware) {
    std::u16string key = u"IDS_" + name + u"_SOFTWARE_ADDITION";
    // Resource keys are upper case while the configured name may not be: "Tool" becomes
    // IDS_TOOL_SOFTWARE_ADDITION. Characters outside a to z stay as they are.
    for (char16_t& c : key)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    text += GetLocalizedString(key, 1239, language);
  }
  return text;
}

// Sets texts, fonts and images for one of two faces of the page: the one-click face of flow 1, or
// the search face with its links. The links are also placed here, because their widths come from
// the translated text.
void CPrinterDiscoveryDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  ::SetWindowTextW(m_listPrinters.m_hWnd, GetLocalizedString(u"IDS_LIST_PRINTER", 641, language).c_str());
  m_strWaitText = CString(GetLocalizedString(u"IDS_WAIT_MSG", 1536, language));
  m_btnInstall.SetTextFont(14, FALSE);
  m_btnInstall.SetColorScheme(1);
  m_title.SetFontSize(23, TRUE);
  m_linkAddPrinter.SetFontHeight(19);
  m_linkAddPrinter1.SetFontHeight(19);
  m_textOr.SetFontSize(14, TRUE);
  m_linkCommunity.SetFontHeight(19);
  m_listPrinters.SetTextFont(14, TRUE);
  m_toolTip.Create(this, TRUE);
  m_toolTip.EnableParentNotify(TRUE);
  if (theApp.m_flow == 1) {
    SetLocalizedDlgItemText(m_hWnd, kScanDriverId, u"IDS_STATIC_SCAN_DRIVER", 1752, language);
    SetLocalizedDlgItemText(m_hWnd, kTitleId, u"IDS_FLOW_SELECT_TITLE_1CLICK", 1784, language);
    SetLocalizedDlgItemText(m_hWnd, kInstallId, u"IDS_BTN_INSTALL", 512, language);
    SetLocalizedDlgItemText(m_hWnd, kMainMenuId, u"IDS_BTN_MAIN_MENU", 513, language);
    SetLocalizedDlgItemText(m_hWnd, kGuideNetworkId, u"IDS_STATIC_INSTALL_GUIDE_NETWORK", 1785, language);
    m_guideNetwork.SetFontSize(16, TRUE);
    SetLocalizedDlgItemText(m_hWnd, kGuideId, u"IDS_STATIC_CONNECT_TO2", 681, language);
    m_guide.SetFontSize(16, TRUE);
    m_driverList.SetText(CString(QuickSetupText()), TRUE);
    m_driverList.SetFontSize(16, TRUE);
    SetLocalizedDlgItemText(m_hWnd, kStockwatchId, u"IDS_CHECK_INSTALL_STOCKWATCH", 1873, language);
    m_checkStockwatch.SetFontHeight(19);
    m_btnMainMenu.SetTextFont(14, FALSE);
    m_btnMainMenu.SetColorScheme(0);
  } else {
    SetLocalizedDlgItemText(m_hWnd, kTitleId, u"IDS_FLOW_SELECT_TITLE", 595, language);
    SetLocalizedDlgItemText(m_hWnd, kInstallId, u"IDS_BTN_NEXT", 517, language);
    HFONT font = static_cast<HFONT>(m_linkAddPrinter.GetLinkFont().GetSafeHandle());
    if (gINIFile && gINIFile->m_nWSDMode == 0) {
      // A WSD-only search takes no community: one link line.
      const std::u16string text = GetLocalizedString(u"IDS_ADD_PRINTER_MSG", 501, language) +
                                  GetLocalizedString(u"IDS_PRINTER_STT_ADDPRINTER", 501, language);
      // Two strings form one sentence, and the button text found inside it becomes the clickable
      // part. If a translation lacks that text, the sentence shows without a link and a click on
      // it does nothing.
      SetLinkText(m_linkAddPrinter, WithLink(text, GetLocalizedString(u"IDS_PRINTER_BTN_ADDPRINTER", 1304, language)));
      Place(m_linkAddPrinter, 120, 360, 780, 30);
      Hide(m_linkAddPrinter1, TRUE);
      Hide(m_textOr, TRUE);
      Hide(m_linkCommunity, TRUE);
    } else {
      SetLinkText(m_linkCommunity, WithLink(GetLocalizedString(u"IDS_TEXT_COMMUNITY", 1800, language),
                                            GetLocalizedString(u"IDS_BTN_CHECK_COMMUNITY", 1804, language)));
      Place(m_linkCommunity, 120, 460, 600, 30);
      m_linkCommunity.FitHeightToText();
      const std::u16string orText = GetLocalizedString(u"IDS_TEXT_OR", 1799, language);
      // An empty translation leaves the caption that is already there. The measured width is then
      // 0, and the control becomes 122 wide.
      if (!orText.empty()) ::SetWindowTextW(m_textOr.m_hWnd, orText.c_str());
      HFONT pageFont = static_cast<HFONT>(m_pageFont.GetSafeHandle());
      Place(m_textOr, 120, 425, TextWidth(m_hWnd, pageFont, orText) + 122, 30);
      // Set only in this layout, because the cycle in GetNextTabControl names the second add link
      // and the community link, which the other layouts hide. Those layouts use the dialog's own
      // Tab order.
      m_bCustomTabOrder = TRUE;
      const std::u16string add = GetLocalizedString(u"IDS_ADD_PRINTER_MSG", 501, language);
      // This line has no link part here, so IsPointOnLink rejects it and the clickable words are
      // in the second line, m_linkAddPrinter1.
      SetLinkText(m_linkAddPrinter, add);
      Place(m_linkAddPrinter, 120, 360, TextWidth(m_hWnd, font, add) + 122, 30);
      SetLinkText(m_linkAddPrinter1, WithLink(GetLocalizedString(u"IDS_PRINTER_STT_ADDPRINTER1", 501, language),
                                              GetLocalizedString(u"IDS_PRINTER_BTN_ADDPRINTER1", 1819, language)));
      Place(m_linkAddPrinter1, 120, 390, 250, 30);
    }
  }
  m_btnRefresh.SetBitmaps(312, 309, 310, 342, 312);
  m_strRefresh = CString(GetLocalizedString(u"IDS_BTN_REFRESH", 520, language));
  ::SetWindowTextW(m_btnRefresh.m_hWnd, m_strRefresh.GetString());
  SetToolTipCenteredText(m_toolTip, &m_btnRefresh, u"IDS_TITLE_TOOLTIP_REFRESH_BUTTON", 1866, language, 0);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
}

// Places the controls common to both faces, then hides what the current flow does not use. It
// leaves the links of the search face where InitControls put them.
void CPrinterDiscoveryDlg::LayoutControls() {
  const bool oneClick = theApp.m_flow == 1;
  Place(m_title, 119, 156, 800, 30);
  Place(m_listPrinters, 120, 220, 600, 120);
  m_listPrinters.Invalidate();
  Place(m_btnRefresh, 730, 220, 47, 47);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnInstall, 740, 480, 160, 40);
  Place(m_btnMainMenu, 120, 480, 160, 40);
  if (oneClick) {
    const BOOL stockwatch = StockwatchExists(FirstModel());
    Place(m_guideNetwork, 120, 190, 800, 30);
    Place(m_guide, 120, 360, 780, 30);  // the whole sentence, in either language
    Place(m_checkStockwatch, 145, 450, 300, 30);
    // The height makes room for the check box. With it, the list runs from 390 to 440 and the box
    // starts at 450; without it, the list may reach 470, just above the buttons at 480.
    Place(m_driverList, 150, 390, 800, stockwatch ? 50 : 80);
    if (!stockwatch) {
      // Unchecked as well as hidden, so a box the user cannot see does not read as chosen.
      m_checkStockwatch.SetCheck(0);
      Hide(m_checkStockwatch, TRUE);
    }
    Hide(m_scanDriver, FALSE);
    Hide(m_addition, FALSE);
    Hide(m_btnRefresh, TRUE);
    Hide(m_linkAddPrinter, TRUE);
    Hide(m_linkAddPrinter1, TRUE);
    Hide(m_linkCommunity, TRUE);
    Hide(m_textOr, FALSE);
    m_btnMainMenu.EnableWindow(TRUE);
    m_btnMainMenu.ShowWindow(SW_SHOW);
  } else {
    Hide(m_btnMainMenu, TRUE);
    Hide(m_checkStockwatch, TRUE);
    for (CWnd* c : {static_cast<CWnd*>(&m_guideNetwork), static_cast<CWnd*>(&m_guide),
                    static_cast<CWnd*>(&m_driverList), static_cast<CWnd*>(&m_scanDriver),
                    static_cast<CWnd*>(&m_addition)})
      Hide(*c, FALSE);
  }
}

// The next page is stored before the dialog closes, and the position is saved while the window
// still exists. The qualified call runs CDialog's own OnOK, not an override.
void CPrinterDiscoveryDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  CDialog::OnOK();
}

// Collects the checked printers into theApp, completes their driver masks and selects the next
// page. It also runs without a click, from OnMessageRunAsSilentMode. The lists are emptied first,
// so an earlier attempt leaves nothing behind.
void CPrinterDiscoveryDlg::OnBnClickedInstall() {
  if (m_bSearching) return;
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = FALSE;
  theApp.m_bNotDefaultPrinter = FALSE;
  theApp.m_vecInstallTargets.clear();
  theApp.m_vecInstallTargetsPlain.clear();
  theApp.m_vecCheckedTargets.clear();
  // Adds one printer to two parallel lists: the target as found, and a copy whose port name went
  // through PlainPortName. The same index must mean the same printer in both.
  auto choose = [](const WIZARD_TARGET& found) {
    WIZARD_TARGET plain = found;
    CopyToField(plain.szPortName, 512, PlainPortName(Text(found.szPortName)));
    theApp.m_vecInstallTargets.push_back(found);
    theApp.m_vecInstallTargetsPlain.push_back(plain);
  };
  const int rows = m_listPrinters.GetItemCount();
  // Bounded by both the rows and the targets, since row i stands for target i. Sorting or
  // filtering one without the other would install the wrong printer.
  for (int i = 0; i < rows && i < static_cast<int>(theApp.m_vecFoundTargets.size()); ++i) {
    // A list view keeps the check box image number in bits 12 to 15 of the item state: 1 is
    // unchecked, 2 is checked. A checked row has 0x2000, and shifted by 12 that gives 2.
    if ((m_listPrinters.GetItemState(i, LVIS_STATEIMAGEMASK) >> 12) != 2) continue;
    choose(theApp.m_vecFoundTargets[static_cast<size_t>(i)]);
    theApp.m_vecCheckedTargets.push_back(theApp.m_vecFoundTargets[static_cast<size_t>(i)]);
  }
  // A silent run for a given address has nobody to set a check mark, so the first hit is taken
  // whatever its row shows.
  if (theApp.m_bManualAddressSearch && theApp.m_bSilentMode && !theApp.m_vecFoundTargets.empty())
    choose(theApp.m_vecFoundTargets[0]);
  if (!theApp.m_vecInstallTargets.empty()) {
    theApp.m_installTargetPlain = theApp.m_vecInstallTargetsPlain[0];
    theApp.m_installTarget = theApp.m_vecInstallTargets[0];
    theApp.m_strInstallModel = Text(theApp.m_installTarget.szModel);
  }
  if (rows == 0 || theApp.m_vecInstallTargets.empty()) {
    if (theApp.m_bSilentMode) {
      // No window may show in a silent run: nothing to install fails it.
      theApp.WriteLog(theApp.m_log, TRUE, u"Install fail: %d", 1603);
      // 1603 is the Windows Installer code for a fatal installation error, so whoever started the
      // silent run can read the failure from the result. An interactive run stays on the page
      // after a message instead.
      theApp.SetResultCode(1603);
      theApp.DoWaitCursor(0);
      m_nNextDlg = PAGE_NONE;
      EndDialog(IDOK);
      return;
    }
    if (rows == 0) Message(u"MSG_ERR_NOT_FOUND_PRINTER", 407);
    else Message(u"MSG_ERR_UNSELECTED_PRINTER", 408);
    theApp.DoWaitCursor(0);
    return;
  }
  const CModelSetting* first = FirstModel();
  // The scan bit counts only with a scan connection of 0 or 1. With mask 12, connection 1 gives 12
  // & 8 = 8, which is non-zero; connection 2 gives 0.
  if (first) theApp.m_bInstallScannerDriver = first->m_nScanConnection > 1 ? 0 : (first->m_dwDriverMask & 8);
  // Overwrites the mask of a found printer with that of its configured model; with several matches
  // the last one in map order stays. This must come before DriverChoiceShortcut, which reads these
  // masks.
  if (gINIFile)
    for (WIZARD_TARGET& t : theApp.m_vecInstallTargets)
      for (const auto& [name, model] : gINIFile->m_mapModels)
        if (Matches(name, t)) t.dwDriverMask = model.m_dwDriverMask;
  theApp.m_flowInstall = INSTALL_ETHERNET;
  if (theApp.m_flow == 1) {
    m_nNextDlg = PAGE_PROGRESS;
  } else {
    // Every flow but the one-click one goes on to the driver choice: the
    // pages after an installation choice need the flow's lists.
    m_nNextDlg = PAGE_SELECT_PRINTER_DRIVERS;
    DriverChoiceShortcut();
  }
  SaveWindowPosition();
  CDialog::OnOK();
}

// Skips the driver page when there is nothing to choose on it. An interactive run goes through the
// targets and stops at the first that needs the page. m_vecDriverKinds must already have an
// element, since entry 0 is assigned, not appended.
void CPrinterDiscoveryDlg::DriverChoiceShortcut() {
  if (!gINIFile) return;
  for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets) {
    const CModelSetting* last = nullptr;
    for (const auto& [name, model] : gINIFile->m_mapModels) {
      if (!Matches(name, t)) continue;
      last = &model;
      // Two drivers still count as one choice when the mask has the scan bit and the scan
      // connection is 2. A model with mask 9, two drivers and connection 2 passes; with connection
      // 1 it goes to the driver page.
      const bool single = model.m_nDriverCount == 1 ||
                          (model.m_nDriverCount == 2 && (model.m_dwDriverMask & 8) && model.m_nScanConnection == 2);
      // An available Stockwatch path is a choice as well, so even a single-driver model then needs
      // the driver page.
      if (!single || StockwatchExists(&model)) {
        m_nNextDlg = PAGE_SELECT_PRINTER_DRIVERS;
        break;
      }
      theApp.m_vecDriverKinds[0] = t.dwDriverMask;
      m_nNextDlg = PAGE_LOGICAL_PRINTER;
    }
    // Here the first install target decides for the whole run, and SilentDecision replaces
    // whatever page the loop chose. `last` is the last matching model looked at, or null when none
    // matched.
    if (theApp.m_bSilentMode || gINIFile->m_bUnspecifiedModel) {
      SilentDecision(t, last);
      return;
    }
    if (m_nNextDlg == PAGE_SELECT_PRINTER_DRIVERS) return;
  }
}

// Picks the driver kind without asking and sets m_nNextDlg on each path. The caller has already
// checked gINIFile, and `last` may be null.
void CPrinterDiscoveryDlg::SilentDecision(const WIZARD_TARGET& t, const CModelSetting* last) {
  if (gINIFile->m_nSupportNum == 0) {
    theApp.m_vecDriverKinds[0] = last ? last->m_dwDriverMask : 0;
    m_nNextDlg = PAGE_LOGICAL_PRINTER;
    return;
  }
  const std::u16string& type = theApp.m_commandLine.driverType;
  if (!type.empty()) {
    const DWORD bit = GetPDLTypeFromName(type);
    // The requested type must be known and offered by this printer. For bit 4, a mask of 12 passes
    // and bit 4 alone is installed; a mask of 8 fails with 87, the Windows code for an invalid
    // parameter.
    if (bit && (t.dwDriverMask & bit)) {
      theApp.m_vecDriverKinds[0] = bit;
      m_nNextDlg = PAGE_LOGICAL_PRINTER;
    } else {
      theApp.WriteLog(theApp.m_log, TRUE, u"Invalid parameter: %d", 87);
      theApp.SetResultCode(87);
      m_nNextDlg = PAGE_NONE;
    }
    return;
  }
  // With no type on the command line, the whole mask is taken.
  theApp.m_vecDriverKinds[0] = t.dwDriverMask;
  m_nNextDlg = PAGE_LOGICAL_PRINTER;
}

// Selects between the two add-printer pages. Mode 0 leads to PAGE_ADD_PRINTER, mode 1 depends on
// the error code of the common settings, and other values show an error before going to
// PAGE_ADD_PRINTER.
void CPrinterDiscoveryDlg::OnAddPrinter() {
  theApp.DoWaitCursor(1);
  theApp.WriteLog(theApp.m_log, TRUE, u"On function OnButtonAddPrinter");
  const int manyModes = gINIFile ? gINIFile->m_nEnableManyModes : 0;
  theApp.WriteLog(theApp.m_log, TRUE, u"Value gINIFile->m_nEnableManyModes is:  %d", manyModes);
  int next = PAGE_ADD_PRINTER;
  auto error = [this](std::u16string_view name, UINT id) { Message(name, id, u"IDS_ERR_TITLE", 574); };
  if (manyModes == 0) {
    next = PAGE_ADD_PRINTER;
  } else if (manyModes == 1) {
    // Missing common settings count as code 0, so they lead to PAGE_ADD_PRINTER_MM without a
    // message.
    const int code = gCommonINIFile ? gCommonINIFile->GetErrorCode() : 0;
    theApp.WriteLog(theApp.m_log, TRUE, u"Value error gCommonINIFile (GetErrorCode()) is:  %d", code);
    if (code == 0) {
      next = PAGE_ADD_PRINTER_MM;
    } else if (code == 1 || code == 3 || code == 9) {
      error(u"MSG_ERR_NAME_DRIVER", 1833);
    } else if (code == 2) {
      // Code 2 shows the same message as 1, 3 and 9 but still goes on to PAGE_ADD_PRINTER_MM; the
      // others keep the default page set above.
      error(u"MSG_ERR_NAME_DRIVER", 1833);
      next = PAGE_ADD_PRINTER_MM;
    } else if (code >= 4 && code <= 8) {
      error(u"MSG_ERR_NAME_DRIVER_LEVER1", 1834);
    }
  } else {
    error(u"MSG_ERR_FLAG_MANY_MODES", 1835);
  }
  // Set when leaving for an add-printer page; Back resets it and empties m_mapListChecks along
  // with it.
  theApp.m_bKeepListChecks = TRUE;
  Leave(next);
}

// Undoes what this page and the pages after it collected, then goes to the page the flow came
// from. Unlike Install, it works during a search.
void CPrinterDiscoveryDlg::OnBnClickedBack() {
  theApp.DoWaitCursor(1);
  // A search still running fills the lists emptied here: it ends first.
  if (m_hThread && IsWorkerRunning()) WaitForSingleObject(m_hThread, INFINITE);
  theApp.m_bBackPressed = TRUE;
  theApp.m_bCommunitySearch = FALSE;
  theApp.m_strCommunityName.clear();
  theApp.m_bKeepListChecks = FALSE;
  theApp.m_mapListChecks.clear();
  theApp.m_vecManualTargets.clear();
  int next = PAGE_LAUNCHER;
  if (theApp.m_flow == 1) {
    next = PAGE_LICENSE_AGREEMENT;
  } else if (theApp.m_flow == 8 && theApp.m_bReturnOnBack) {
    theApp.m_bReturnOnBack = FALSE;
    next = PAGE_LOCAL_UPDATE;
  }
  theApp.m_vecCheckedTargets.clear();
  theApp.m_vecInstallTargets.clear();
  Leave(next);
}

// Leaves the collected lists as they are, unlike Back. The button is visible only in flow 1.
void CPrinterDiscoveryDlg::OnBnClickedMainMenu() {
  theApp.DoWaitCursor(1);
  Leave(PAGE_MAIN_MENU);
}

void CPrinterDiscoveryDlg::OnBnClickedRefresh() {
  if (m_bSearching) return;
  StartSearch(FALSE);
}

void CPrinterDiscoveryDlg::OnBnClickedInstallStockwatch() {
  // The choice is kept in the first configured model, the same one whose Stockwatch path decides
  // if the box is shown. A check state other than 1 is stored as 0.
  if (CModelSetting* first = FirstModel())
    first->m_mapSoftwareChoice[GetSoftwareKeyName(kSoftwareStockwatch)] = m_checkStockwatch.GetCheck() == 1 ? 1 : 0;
}

void CPrinterDiscoveryDlg::OnCheckCommunity() {
  CEnterCommunityNameDlg dialog(this);
  dialog.m_wUILanguage = GetPageLanguage();
  // m_bSearching is read after the dialog closes, since messages are still handled while it is
  // open and the state may have changed by then.
  if (dialog.DoModal() == IDOK && !m_bSearching) StartSearch(TRUE);
}

// Empties the list and then blocks in the wait box. The box's message loop delivers the end
// message, so OnDiscoverEnd runs nested inside DoModal and makes it return.
LRESULT CPrinterDiscoveryDlg::OnDiscoverBegin(WPARAM, LPARAM) {
  theApp.WriteLog(theApp.m_log, TRUE, u"WLConnectionFindPrinterBegin");
  m_bSearching = TRUE;
  CWaitDlg box(this, GetPageLanguage(), m_strWaitText);
  box.m_hWork = m_hThread;
  box.m_nTimeOutSeconds = SearchTimeOutSeconds();
  theApp.WriteLog(theApp.m_log, TRUE, u"WaitingBox init");
  // Must be set before DoModal, as OnDiscoverEnd closes the box through this pointer. It is reset
  // afterwards because the box is a local object and is gone when this method returns.
  m_pWaitDlg = &box;
  m_listPrinters.DeleteAllItems();
  theApp.WriteLog(theApp.m_log, TRUE, u"%s", m_strWaitText.str());
  theApp.WriteLog(theApp.m_log, TRUE, u"WaitingBox DoModal");
  box.DoModal();
  theApp.WriteLog(theApp.m_log, TRUE, u"WaitingBox finish");
  m_pWaitDlg = nullptr;
  return 0;
}

// Joins the worker, closes the wait box and shows the result. In flow 1 there is neither worker
// nor box, so both steps are skipped.
LRESULT CPrinterDiscoveryDlg::OnDiscoverEnd(WPARAM rows, LPARAM found) {
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    // Cleared so that the destructor and Back do not wait on a closed handle.
    m_hThread = nullptr;
  }
  if (m_pWaitDlg && m_pWaitDlg->m_hWnd) {
    theApp.WriteLog(theApp.m_log, TRUE, u"WaitingBox OnOK");
    // The box holds a copy of the thread handle closed just above, so it is taken away before the
    // box gets another chance to use it.
    m_pWaitDlg->m_hWork = nullptr;
    m_pWaitDlg->OnOK();
    m_pWaitDlg = nullptr;
  }
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnInstall.m_hWnd), 1);
  if (theApp.m_bManualAddressSearch) {
    // The flag applies to one search; left set, it would make the next ordinary result be treated
    // as an address lookup.
    theApp.m_bManualAddressSearch = FALSE;
    if (found == 0 || found == -1) {
      Message(u"MSG_ERR_NOT_SUPPORT_PRINTER_IP", 1901);
      m_nNextDlg = PAGE_ADD_PRINTER;
      EndDialog(IDOK);
      theApp.DoWaitCursor(0);
    }
    // A single address gives a single row whatever count came in, so the list is filled and the
    // not-found message below is not shown.
    rows = 1;
  }
  if (rows > 0) {
    FillPrinterList(m_listPrinters);
    m_bSearching = FALSE;
    ::RedrawWindow(m_linkCommunity.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  } else {
    Message(u"MSG_ERR_NOT_FOUND_PRINTER_B", 1865);
    // Cleared after the message box has closed, so Install and Refresh stay blocked while it is
    // open.
    m_bSearching = FALSE;
  }
  return 0;
}

// Finishes a run without a user. With hits it fills the list and goes through the same Install
// handler as a click; with none it chooses a page from the command line. The worker is joined
// first because its results are read here.
LRESULT CPrinterDiscoveryDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  theApp.WriteLog(theApp.m_log, TRUE, u"CPrinterDiscoveryDlg::OnMessageRunAsSilentMode start ");
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (!theApp.m_bSilentMode) return 0;
  if (!theApp.m_vecFoundTargets.empty()) {
    std::u16string request;
    BuildEnumTargetXml(request, u"", kConnectionExistingPort);
    if (theApp.m_pPluginClient) theApp.m_pPluginClient->EnumTarget(request.c_str());
    // The handler called next reads the list's rows and check marks, not just the found targets,
    // so the list must be filled first even though no window shows.
    FillPrinterList(m_listPrinters);
    OnBnClickedInstall();
  } else {
    const WizardCommandLine& cmd = theApp.m_commandLine;
    theApp.WriteLog(theApp.m_log, TRUE, u"Model Name : %s ", cmd.modelName);
    theApp.WriteLog(theApp.m_log, TRUE, u"IPAddress : %s ", cmd.ipAddress);
    theApp.WriteLog(theApp.m_log, TRUE, u"UNC Path : %s ", cmd.uncPath);
    theApp.WriteLog(theApp.m_log, TRUE, u"Port Name : %s ", cmd.portName);
    // The community is a secret: the log names the value, never shows it.
    theApp.WriteLog(theApp.m_log, TRUE, u"Community Name : ");
    // An address or a UNC path leads to the add-printer page, but the two together are invalid, as
    // is a UNC path with a port. A port alone leads to the USB page, an address with a port is
    // accepted, and nothing at all is invalid.
    const bool ip = !cmd.ipAddress.empty(), unc = !cmd.uncPath.empty(), port = !cmd.portName.empty();
    auto invalid = [this] {
      theApp.WriteLog(theApp.m_log, TRUE, u"Invalid parameter: %d", 87);
      theApp.SetResultCode(87);
      m_nNextDlg = PAGE_NONE;
    };
    if (ip && !unc) {
      m_nNextDlg = PAGE_ADD_PRINTER;
    } else if (ip) {
      invalid();
    } else if (unc && !port) {
      m_nNextDlg = PAGE_ADD_PRINTER;
    } else if (unc) {
      invalid();
    } else if (port) {
      // The flow changes along with the page, so the pages that follow no longer see the network
      // flow.
      theApp.m_flow = 7;
      m_nNextDlg = PAGE_USB_INSTALL;
    } else {
      invalid();
    }
    SaveWindowPosition();
    // Also reached after invalid parameters: the dialog closes in each case, and PAGE_NONE names
    // no further page.
    CDialog::OnOK();
  }
  theApp.WriteLog(theApp.m_log, TRUE, u"CPrinterDiscoveryDlg::OnMessageRunAsSilentMode end ");
  return 0;
}

// Steps through a ring of six. Going back adds 5 instead of subtracting 1, which keeps the index
// from turning negative: from Install at 0, (0 + 5) % 6 = 5 is the community link. An id outside
// the ring counts as Install.
int CPrinterDiscoveryDlg::GetNextTabControl(int from, BOOL backwards) const {
  static constexpr int kCycle[] = {kInstallId, kBackId, kListId, kRefreshId, kAddLink1Id, kCommunityLinkId};
  constexpr int n = static_cast<int>(std::size(kCycle));
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (kCycle[i] == from) at = i;
  return kCycle[(at + (backwards ? n - 1 : 1)) % n];
}

// The list gets focus directly; the others go through WM_NEXTDLGCTL, which also updates the
// default button. The list is in the ring once, so passing over it takes one further call.
void CPrinterDiscoveryDlg::MoveFocusTo(int id, BOOL backwards) {
  HWND target = ::GetDlgItem(m_hWnd, id);
  if (!target) return;
  if (id == kListId) {
    ::SetFocus(target);
    // An empty list is passed over.
    if (m_listPrinters.GetItemCount() == 0) MoveFocusTo(GetNextTabControl(id, backwards), backwards);
    return;
  }
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), 1);
}

BOOL CPrinterDiscoveryDlg::IsPointOnLink(const UXStyle::CStdHyperLink& link, POINT screen) const {
  // A hidden link still has a rectangle, so without this test a click on whatever lies there could
  // trigger it.
  if (!link.m_hWnd || !::IsWindowEnabled(link.m_hWnd) || !::IsWindowVisible(link.m_hWnd)) return FALSE;
  // A link given no link part never matches.
  const auto set = m_linkTexts.find(::GetDlgCtrlID(link.m_hWnd));
  if (set == m_linkTexts.end() || set->second.find(u"<a>") == std::u16string::npos) return FALSE;
  // Inside the link text as the control lays it out.
  LHITTESTINFO hit{};
  // The point comes in screen coordinates because the message may belong to another window; the
  // hit test needs it relative to the link.
  hit.pt = screen;
  ::ScreenToClient(link.m_hWnd, &hit.pt);
  return ::SendMessageW(link.m_hWnd, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) ? TRUE : FALSE;
}

// Sees mouse and key messages of the page's child windows before they are dispatched. Returning
// TRUE consumes a message, so the control it was meant for does not act on it as well.
BOOL CPrinterDiscoveryDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  if (msg->message == WM_LBUTTONUP) {
    // The casts keep the sign: with the mouse captured, a release left of the window has a
    // negative x, such as 0xFFFB for -5, which would otherwise read as 65531.
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    // The link never sees its release: it lets the pointer go first.
    if (IsPointOnLink(m_linkAddPrinter1, at) || IsPointOnLink(m_linkAddPrinter, at)) {
      ::ReleaseCapture();
      OnAddPrinter();
      return TRUE;
    }
    if (IsPointOnLink(m_linkCommunity, at)) {
      ::ReleaseCapture();
      OnCheckCommunity();
      return TRUE;
    }
    CWnd* close = GetCloseButton();
    CWnd* minimize = GetMinimizeButton();
    // Focus has moved to a caption button although the list was the last control in use. A release
    // outside both buttons gives it back to the list.
    if (focus && ((close && focus == close->m_hWnd) || (minimize && focus == minimize->m_hWnd)) &&
        m_nFocusCtrlID == kListId) {
      // A missing button leaves its rectangle at zero, and no point lies inside it because right
      // is not greater than left.
      RECT a{}, b{};
      if (close) ::GetWindowRect(close->m_hWnd, &a);
      if (minimize) ::GetWindowRect(minimize->m_hWnd, &b);
      auto inside = [&at](const RECT& r) { return at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom; };
      if (!inside(a) && !inside(b)) {
        ::SetFocus(m_listPrinters.m_hWnd);
        return TRUE;
      }
    }
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    const int from = focus ? ::GetDlgCtrlID(focus) : 0;
    // Remembers the control being left, which the activation and exit-prompt handling compare with
    // the list.
    m_nFocusCtrlID = from;
    // The high bit of GetKeyState means the key is down; the low bit is only the toggle state.
    const BOOL backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (m_bCustomTabOrder) {
      MoveFocusTo(GetNextTabControl(from, backwards), backwards);
    } else {
      HWND next = ::GetNextDlgTabItem(m_hWnd, focus, backwards);
      if (next) MoveFocusTo(::GetDlgCtrlID(next), backwards);
    }
    return TRUE;
  }
  // For Space the range covers key down, character and key up, since the character code equals
  // VK_SPACE. Taking them all keeps the link control from reacting to the rest of a press handled
  // here.
  const bool enterOrSpace =
      (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
      (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSKEYUP && msg->wParam == VK_SPACE);
  if (enterOrSpace && focus) {
    if ((focus == m_linkAddPrinter1.m_hWnd || focus == m_linkAddPrinter.m_hWnd)) {
      // Acts on the key going down and swallows the other messages, so one press runs the action
      // once.
      if (msg->message == WM_KEYDOWN) OnAddPrinter();
      return TRUE;
    }
    if (focus == m_linkCommunity.m_hWnd) {
      if (msg->message == WM_KEYDOWN) OnCheckCommunity();
      return TRUE;
    }
  }
  // Messages consumed above do not reach the tooltip or the base class.
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  return CWizardPage::PreTranslateMessage(msg);
}

// The base class goes first, so that the focus set here is the one that remains.
void CPrinterDiscoveryDlg::OnConfirmExitEnd(int button) {
  if (button == 1 && m_nFocusCtrlID == kListId) {
    CWizardPage::OnConfirmExitEnd(button);
    ::SetFocus(m_listPrinters.m_hWnd);
    return;
  }
  CWizardPage::OnConfirmExitEnd(button);
}

// Routes commands, list notifications and search messages. A case that breaks still passes its
// message to the base class; one that returns TRUE ends the handling and must have set *result.
BOOL CPrinterDiscoveryDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      // The high word is 0 for a click and 1 for an accelerator; higher values are other
      // notifications, which go to the base class.
      if (HIWORD(wParam) > 1) break;
      switch (LOWORD(wParam)) {
        case kInstallId: OnBnClickedInstall(); *result = 0; return TRUE;
        case kBackId: OnBnClickedBack(); *result = 0; return TRUE;
        case kMainMenuId: OnBnClickedMainMenu(); *result = 0; return TRUE;
        case kRefreshId: OnBnClickedRefresh(); *result = 0; return TRUE;
        case kStockwatchId: OnBnClickedInstallStockwatch(); *result = 0; return TRUE;
        default: break;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->idFrom != static_cast<UINT_PTR>(kListId)) break;
      if (header->code == NM_CLICK) {
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // A click beside an item's label reports no item. The subitem hit test finds the row under
        // the pointer, so a click in another column selects it too.
        if (item->iItem < 0) {
          LVHITTESTINFO hit{};
          hit.pt = item->ptAction;
          const int row = static_cast<int>(m_listPrinters.SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
          if (row >= 0) m_listPrinters.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
      } else if (header->code == LVN_ITEMCHANGED) {
        m_nFocusCtrlID = kListId;
        const int row = m_listPrinters.GetNextItem(-1, LVNI_FOCUSED);
        // Records the check mark of the focused row under its row number. With no focused row the
        // index is -1 and nothing is stored.
        if (row >= 0) theApp.m_mapListChecks[row] = m_listPrinters.GetCheck(row) == 1 ? 1 : 0;
      }
      break;
    }
    case WM_DISCOVER_BEGIN:
    case WM_DISCOVER_EX_BEGIN: *result = OnDiscoverBegin(wParam, lParam); return TRUE;
    case WM_DISCOVER_END:
    case WM_DISCOVER_EX_END: *result = OnDiscoverEnd(wParam, lParam); return TRUE;
    case WM_ACTIVATE: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      // A non-zero high word means the window is minimised, and focus is then left alone. The base
      // class has already run, so its own focus handling does not undo this.
      if (LOWORD(wParam) != WA_INACTIVE && m_nFocusCtrlID == kListId && !HIWORD(wParam)) ::SetFocus(m_listPrinters.m_hWnd);
      // Activation can arrive before the list is attached to its window, hence the handle test.
      if (m_listPrinters.m_hWnd) m_listPrinters.InitCheckBoxImages();
      return handled;
    }
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
