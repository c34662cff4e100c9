/*
 * Runs the page that finds, lists and picks a network printer. Showing the page, Refresh and a
 * community name each start a worker, whose begin and end messages come back through OnWndMsg: the
 * first opens the wait box, the second joins the thread and refills the rows. The worker and the
 * page share theApp.m_vecFoundTargets, so the button and link handlers do nothing while
 * m_bSearching is set. Rows are matched to entries of that list by MAC address, not by number.
 * Next, Back and a typed address all end in Leave, which names the following page and closes this
 * one.
 */
#include "selectprinterdlg.h"

#include <cstring>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/enteripdlg.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/printersearchthread.h"
#include "config/requestxml.h"
#include "pages/entercommunitynamedlg.h"
#include "platform/winsync.h"
#include "platform/winthread.h"

namespace {

constexpr int kTitleId = 1211, kHintId = 1236, kAddressMessageId = 1549, kNextId = 1027, kAddressLinkId = 1091,
              kBackId = 1011, kRefreshId = 1033, kIPv6Id = 1050, kListId = 1145, kOrId = 1802,
              kCommunityLinkId = 1803;

std::u16string Text(const char16_t* field) { return std::u16string(field); }


// The link part marked inside its sentence where the string tables put it
// there, else after it.
std::u16string WithLink(std::u16string sentence, const std::u16string& link) {
  // An empty link would be found at position 0 and put an empty mark in front of the sentence.
  if (link.empty()) return sentence;
  // For the sentence "Type the address" and the link "address", find gives 9 and the seven
  // characters there are replaced by the marked link. Only the first occurrence is marked.
  const size_t at = sentence.find(link);
  if (at == std::u16string::npos) return sentence + u"<a>" + link + u"</a>";
  return sentence.replace(at, link.size(), u"<a>" + link + u"</a>");
}

// Gives the width in pixels of the text on one line. Without a font the text is measured in the
// one the device context already holds.
int TextWidth(HWND window, HFONT font, const std::u16string& text) {
  HDC dc = ::GetDC(window);
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The caller's font must be out of the device context before the context is released.
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size.cx;
}

}  // namespace

CSelectPrinterDlg::CSelectPrinterDlg() : CWizardPage(kSelectPrinterTemplate) { m_bFocusOnEveryActivation = TRUE; }

CSelectPrinterDlg::~CSelectPrinterDlg() {
  // A search started in the moment before the page went still fills the
  // application's list: it ends first.
  Gate().Resume();
  // The wait has no time limit, so the gate has to be opened first: a worker still held there
  // could never finish and the page would hang here.
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  // An address check abandoned by Cancel may still be inside a plug-in
  // call; the plug-in goes only after the page.
  CEnterIPDlg::JoinAbandonedWorkers();
  if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
}

void CSelectPrinterDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kListId, m_listPrinters);
  DDX_Control(dx, kRefreshId, m_btnRefresh);
  DDX_Control(dx, kNextId, m_btnNext);
  DDX_Control(dx, kHintId, m_hint);
  DDX_Control(dx, kBackId, m_btnBack);
  DDX_Control(dx, kAddressLinkId, m_linkAddress);
  DDX_Control(dx, kIPv6Id, m_checkIPv6);
  DDX_Control(dx, kOrId, m_textOr);
  DDX_Control(dx, kCommunityLinkId, m_linkCommunity);
  DDX_Control(dx, kAddressMessageId, m_addressMessage);
}

BOOL CSelectPrinterDlg::OnInitDialog() {
  // The base call comes first because it binds the control members through DoDataExchange, and
  // both calls below work on them.
  CWizardPage::OnInitDialog();
  LayoutControls();
  InitControls();
  m_nFocusCtrlID = kNextId;
  return TRUE;
}

void CSelectPrinterDlg::SetLinkText(UXStyle::CStdHyperLink& link, const std::u16string& text) {
  m_linkTexts[::GetDlgCtrlID(link.m_hWnd)] = text;
  ::SetWindowTextW(link.m_hWnd, text.c_str());
}

void CSelectPrinterDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kTitleId, u"IDS_STATIC_DLG_TLT_SELECT_PRINTER", 704, language);
  SetLocalizedDlgItemText(m_hWnd, kHintId, u"IDS_STATIC_PRINTER_HINT", 732, language);
  SetLocalizedDlgItemText(m_hWnd, kNextId, u"IDS_BTN_NEXT", 517, language);
  SetLocalizedDlgItemText(m_hWnd, kIPv6Id, u"IDS_CHECKBOX_IPV6", 534, language);
  m_toolTip.Create(this, FALSE);
  m_toolTip.EnableParentNotify(TRUE);
  m_title.SetFontSize(23, TRUE);
  m_checkIPv6.SetFontHeight(19);
  m_hint.SetFontSize(14, TRUE);
  SetupPrinterList(*this);
  FillPrinterList(*this);
  m_listPrinters.SetTextFont(14, TRUE);
  m_scrollSkin.LoadBitmap(2089);
  UXStyle::AttachSkinScroll(&m_listPrinters, m_scrollSkin);
  m_btnRefresh.SetBitmaps(312, 309, 310, 342, 312);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_linkAddress.SetFontHeight(19);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  // Back is offered on the three configuration roads only. In other flows it is disabled as well
  // as hidden, so the keyboard cannot trigger it either.
  const bool road = theApp.m_flow == FLOW_CHANGE_IP || theApp.m_flow == FLOW_CHANGE_FAX ||
                    theApp.m_flow == FLOW_CHANGE_WIRELESS;
  m_btnBack.ShowWindow(road ? SW_SHOW : SW_HIDE);
  m_btnBack.EnableWindow(road ? TRUE : FALSE);
  SetLinkText(m_linkCommunity, WithLink(GetLocalizedString(u"IDS_TEXT_COMMUNITY", 1800, language),
                                        GetLocalizedString(u"IDS_BTN_CHECK_COMMUNITY", 1804, language)));
  m_linkCommunity.SetFontHeight(19);
  Place(m_linkCommunity, 120, 475, 600, 30);
  // The height is fitted after Place, since the number of lines depends on the width of 600 given
  // there.
  m_linkCommunity.FitHeightToText();
  HFONT pageFont = static_cast<HFONT>(m_pageFont.GetSafeHandle());
  const std::u16string orText = GetLocalizedString(u"IDS_TEXT_OR", 1799, language);
  Place(m_textOr, 120, 440, TextWidth(m_hWnd, pageFont, orText) + 135, 30);
  ::SetWindowTextW(m_textOr.m_hWnd, orText.c_str());
  SetLocalizedDlgItemText(m_hWnd, kAddressMessageId, u"IDS_ENTER_IP_MSG", 1828, language);
  m_addressMessage.SetFontSize(14, TRUE);
  const std::u16string plain = GetLocalizedString(u"IDS_PRINTER_STT_ADDPRINTER1", 501, language);
  const std::u16string link = GetLocalizedString(u"IDS_PRINTER_BTN_ADDPRINTER1", 1819, language);
  SetLinkText(m_linkAddress, WithLink(plain, link));
  // Measured in the link's own font, so that its one line does not wrap.
  HFONT linkFont = static_cast<HFONT>(m_linkAddress.GetLinkFont().GetSafeHandle());
  // Repeats the test of WithLink without the marks, which are not drawn: a sentence that contains
  // the link is measured alone, otherwise the two are measured joined. Both places have to change
  // together, or the width no longer fits the text.
  const std::u16string shown = plain.find(link) == std::u16string::npos ? plain + link : plain;
  Place(m_linkAddress, 120, 405, TextWidth(m_hWnd, linkFont, shown) + 135, 25);
  m_toolTip.SetDefaultPlacement(0);
  SetToolTipCenteredText(m_toolTip, &m_btnRefresh, u"IDS_TITLE_TOOLTIP_REFRESH_BUTTON", 1866, language, 80);
  SetLocalizedDlgItemText(m_hWnd, kRefreshId, u"IDS_BTN_REFRESH", 520, language);
}

// Sets the fixed positions only. The two links and the text between them are placed in
// InitControls, because their sizes depend on the localized strings.
void CSelectPrinterDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_hint, 120, 200, 300, 20);
  Place(m_btnRefresh, 730, 220, 47, 47);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  Place(m_checkIPv6, 120, 345, 180, 25);
  Place(m_addressMessage, 120, 380, 540, 25);
  Place(m_listPrinters, 120, 220, 600, 120);
  ::RedrawWindow(m_listPrinters.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Shows one localized message with the page masked behind it. The two ShowMask calls are a pair,
// so an exit added between them would leave the page covered.
void CSelectPrinterDlg::Message(std::u16string_view name, UINT id) {
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, u"", 0, 0, 0, 40);
  ShowMask(FALSE);
}

// Common exit of the page. The next page and the window position are stored before OnOK, which
// ends the dialog.
void CSelectPrinterDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  CDialog::OnOK();
}

// Gives -1 when no row is selected, so callers test the result before they use it as an index.
int CSelectPrinterDlg::SelectedRow() const { return m_listPrinters.GetNextItem(-1, LVNI_SELECTED); }

void CSelectPrinterDlg::StartSearch(BOOL fax) {
  // Set before the thread exists, so that no click or row change can touch the found list between
  // the start and the begin message.
  m_bSearching = TRUE;
  BOOL started = fax ? StartWorker([](CWizardPage& page) { FaxPrinterSearchThread(page); })
                     : StartWorker([](CWizardPage& page) { PrinterSearchThread(page); });
  // Without a thread no end message will come to clear the flag, and the page would ignore its
  // buttons for good.
  if (!started) m_bSearching = FALSE;
}

// Blocks the page's own thread until the worker has ended. The worker must therefore need nothing
// more from the page by then: an end message that was sent rather than posted would wait for this
// call, and this call for it.
void CSelectPrinterDlg::JoinSearch() {
  if (!m_hThread) return;
  WaitForSingleObject(m_hThread, INFINITE);
  if (CloseHandle(m_hThread)) m_hThread = nullptr;
}

// Keeps the wait box open for the length of the search. DoModal runs its own message loop, so
// OnPrinterSearchEnd is called from inside it and reaches the box through m_pWaitDlg.
LRESULT CSelectPrinterDlg::OnPrinterSearchBegin(WPARAM, LPARAM) {
  CWaitDlg box(this, GetPageLanguage(), CString(GetLocalizedString(u"IDS_WAIT_MSG", 1536, GetPageLanguage())));
  box.m_hWork = m_hThread;
  box.m_nTimeOutSeconds = SearchTimeOutSeconds();
  m_pWaitDlg = &box;
  // The old rows go before the box opens, since they refer to a found list that the worker is
  // replacing.
  m_listPrinters.DeleteAllItems();
  box.DoModal();
  // The box lives on this stack frame, so the pointer must not outlast it, however the box was
  // closed.
  m_pWaitDlg = nullptr;
  return 0;
}

LRESULT CSelectPrinterDlg::OnPrinterSearchEnd(WPARAM found, LPARAM) {
  JoinSearch();
  if (m_pWaitDlg && m_pWaitDlg->m_hWnd) {
    // JoinSearch has closed this handle, so the box must let go of it before it is ended.
    m_pWaitDlg->m_hWork = nullptr;
    m_pWaitDlg->OnOK();
    m_pWaitDlg = nullptr;
  }
  // The worker is gone: the selection of the new rows may read its list.
  m_bSearching = FALSE;
  if (found == 0) Message(u"MSG_ERR_NOT_FOUND_PRINTER_B", 1865);
  // The list is filled again even when nothing was found, so that it matches the found list as it
  // is now.
  FillPrinterList(*this);
  return 0;
}

// Enables the IPv6 box only for a printer that occurs exactly twice in the found list, once per
// address family. With the entries A, B, A the row of A counts 2 and gets the box, while the row
// of B counts 1 and has it cleared and disabled.
void CSelectPrinterDlg::UpdateIPv6Box(int row) {
  const std::vector<WIZARD_TARGET>& found = theApp.m_vecFoundTargets;
  std::u16string key = m_listPrinters.GetItemText(row, 0).str();
  // A row without a MAC text falls back on the entry with the row's own number, after a range
  // check.
  if (key.empty() && row >= 0 && static_cast<size_t>(row) < found.size())
    key = Text(found[static_cast<size_t>(row)].szMacAddress);
  int n = 0;
  for (const WIZARD_TARGET& t : found)
    if (EqualsNoCase(Text(t.szMacAddress), key)) ++n;
  if (n == 2 && SelectedRow() >= 0) {
    m_checkIPv6.EnableWindow(TRUE);
    // Brings back the tick stored for this row by OnUseIPv6Clicked, so moving between rows does
    // not carry one printer's choice to another.
    if (!m_vecRowIPv6.empty()) {
      const bool marked = row >= 0 && static_cast<size_t>(row) < m_vecRowIPv6.size() && m_vecRowIPv6[static_cast<size_t>(row)];
      m_checkIPv6.SetCheck(marked ? BST_CHECKED : BST_UNCHECKED);
    }
    return;
  }
  m_checkIPv6.SetCheck(BST_UNCHECKED);
  m_checkIPv6.EnableWindow(FALSE);
}

LRESULT CSelectPrinterDlg::OnPrinterRowChanged(const NMLISTVIEW* item) {
  // While a search runs its worker owns the found list.
  if (m_bSearching) return 0;
  // A notification without a single row, with an index of -1, leaves the box as it is.
  if (item && item->iItem >= 0) UpdateIPv6Box(item->iItem);
  m_checkIPv6.Invalidate();
  return 0;
}

// Stores the choice in m_vecRowIPv6 and lets at most one row carry it. With the marks 1, 0, 0 and
// row 2 selected, a tick gives 0, 0, 1; removing the tick leaves all of them 0.
void CSelectPrinterDlg::OnUseIPv6Clicked() {
  if (m_vecRowIPv6.empty()) return;
  const BOOL checked = m_checkIPv6.GetCheck() == BST_CHECKED;
  for (int& mark : m_vecRowIPv6) mark = 0;
  const int sel = SelectedRow();
  if (checked && sel >= 0 && static_cast<size_t>(sel) < m_vecRowIPv6.size()) m_vecRowIPv6[static_cast<size_t>(sel)] = 1;
}

// Asks the plug-in for what the next page of the current flow shows. SetTarget must have named the
// printer before. The result is TRUE on every path, even after the error message, so a failed read
// does not keep the user on this page.
BOOL CSelectPrinterDlg::ReadRoadLists(BOOL readIPModes) {
  CPluginClient* client = theApp.m_pPluginClient;
  if (!client) return TRUE;
  switch (theApp.m_flow) {
    case FLOW_CHANGE_IP:
      // The address dialog has already read the mode lists, so OnEnterPrinterAddress passes FALSE
      // to spare a second read.
      if (readIPModes) {
        ReadOptionList(u"IP Mode List", theApp.m_ipModeList, &ParseIPModeListXml);
        ReadOptionList(u"IPv4 Mode List", theApp.m_ipv4ModeList, &ParseIPv4ModeListXml);
      }
      return TRUE;
    case FLOW_CHANGE_WIRELESS:
      ReadOptionList(u"Wireless Protocol List", theApp.m_wirelessProtocolList, &ParseWirelessProtocolListXml);
      return TRUE;
    case FLOW_CHANGE_FAX: {
      ReadOptionList(u"Fax Country List", theApp.m_faxCountryList, &ParseFaxCountryListXml);
      ReadOptionList(u"Fax Line Type List", theApp.m_faxLineTypeList, &ParseFaxLineTypeListXml);
      ReadOptionList(u"Fax Tone Pulse List", theApp.m_faxTonePulseList, &ParseFaxTonePulseListXml);
      std::u16string answer;
      // An answer without a size is as unreadable as one whose reading
      // fails: the fax page opens on its defaults after the message.
      if (ReadPluginAnswer(u"Current Fax Settings", answer) == 1) {
        // Cleared first, so that a value absent from the answer reads as zero and not as that of a
        // printer chosen earlier. This holds only while the structure is plain data without
        // strings or other objects.
        std::memset(&theApp.m_currentFaxSettings, 0, sizeof(theApp.m_currentFaxSettings));
        ParseCurrentFaxSettingsXml(answer, theApp.m_currentFaxSettings);
        return TRUE;
      }
      Message(u"MSG_ERR_NOT_GET", 405);
      return TRUE;
    }
    default: return TRUE;
  }
}

// PAGE_NONE marks a flow without a following settings page; OnPrinterNext then leaves the plug-in
// alone.
static int NextOfRoad() {
  switch (theApp.m_flow) {
    case FLOW_CHANGE_IP: return PAGE_DEFAULT_IP_SET;
    case FLOW_CHANGE_WIRELESS: return PAGE_WIRELESS_SETTING;
    case FLOW_CHANGE_FAX: return PAGE_FAX_SETTING;
    default: return PAGE_NONE;
  }
}

// Turns the selected row into the current target, hands it to the plug-in, reads the lists and
// leaves. Each early return has to switch the wait cursor off again, as the user stays on the
// page.
void CSelectPrinterDlg::OnPrinterNext() {
  if (m_bSearching) return;
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = FALSE;
  const int sel = SelectedRow();
  const BOOL ipv6 = m_checkIPv6.GetCheck() == BST_CHECKED;
  if (ipv6) theApp.m_nIPMode = 3;
  if (m_listPrinters.GetItemCount() == 0) {
    Message(u"MSG_ERR_NOT_FOUND_PRINTER2", 1777);
    theApp.DoWaitCursor(0);
    return;
  }
  if (sel == -1) {
    Message(u"MSG_ERR_UNSELECTED_PRINTER", 408);
    theApp.DoWaitCursor(0);
    return;
  }
  const std::vector<WIZARD_TARGET>& found = theApp.m_vecFoundTargets;
  size_t index = static_cast<size_t>(sel);
  const std::u16string mac = m_listPrinters.GetItemText(sel, 0).str();
  // Repeated addresses have no row of their own, so row and entry numbers drift apart. With the
  // entries A, A, B the rows are A and B: row 1 must lead to entry 2, which the search by MAC
  // address finds.
  if (!mac.empty())
    for (size_t i = 0; i < found.size(); ++i)
      if (EqualsNoCase(Text(found[i].szMacAddress), mac)) {
        index = i;
        break;
      }
  if (index >= found.size()) {
    theApp.DoWaitCursor(0);
    return;
  }
  // Moves from the printer's first entry to the one that holds an IPv6 address. If A stands at 0
  // with IPv4 only and at 3 with IPv6, the index becomes 3; if no such entry exists, it stays at
  // 0.
  if (ipv6)
    for (size_t i = 0; i < found.size(); ++i)
      if (EqualsNoCase(Text(found[i].szMacAddress), Text(found[index].szMacAddress)) && found[i].szIPv6Address[0]) {
        index = i;
        break;
      }
  theApp.m_curTarget = found[index];
  const int next = NextOfRoad();
  if (next != PAGE_NONE && theApp.m_pPluginClient) {
    // An address check given up may still be inside the plug-in: it ends
    // before this printer becomes the current one.
    CEnterIPDlg::JoinAbandonedWorkers();
    std::u16string device;
    BuildDeviceXml(device, theApp.m_curTarget);
    DWORD needed = 0;
    // Comes before ReadRoadLists, whose questions carry no printer of their own and are answered
    // for the target set here.
    theApp.m_pPluginClient->SetTarget(device.c_str(), nullptr, 0, &needed);
    ReadRoadLists(TRUE);
  }
  Leave(next);
}

void CSelectPrinterDlg::OnPrinterBack() {
  if (m_bSearching) return;
  theApp.DoWaitCursor(1);
  // The community name and its search flag belong to this visit; left in place, they would still
  // be set when the user comes back.
  theApp.m_strCommunityName.clear();
  theApp.m_bBackPressed = TRUE;
  theApp.m_bCommunitySearch = FALSE;
  // The row stands for the first entry of its MAC address (rows skip
  // repeated and changed printers, so the row number is no entry index).
  const std::vector<WIZARD_TARGET>& found = theApp.m_vecFoundTargets;
  const int sel = SelectedRow();
  // Stays null when no row is selected, nothing was found or the model is not in the INI data.
  // Back then leads to the connection question.
  const CModelSetting* model = nullptr;
  if (sel >= 0 && !found.empty() && gINIFile) {
    size_t index = static_cast<size_t>(sel);
    const std::u16string mac = m_listPrinters.GetItemText(sel, 0).str();
    if (!mac.empty())
      for (size_t i = 0; i < found.size(); ++i)
        if (EqualsNoCase(Text(found[i].szMacAddress), mac)) {
          index = i;
          break;
        }
    if (index < found.size()) {
      const auto at = gINIFile->m_mapModels.find(Text(found[index].szModel));
      if (at != gINIFile->m_mapModels.end()) model = &at->second;
    }
  }
  int next = PAGE_SELECT_METHOD;
  // A model with only one kind of connection makes the network or USB question pointless, so Back
  // passes over that page. Outside the fax flow, a network-only model with the IP and fax features
  // counts 2 and leads to PAGE_WELCOME; with the IP feature alone it counts 1 and leads to
  // PAGE_MAIN_MENU. The fax flow is tested first, whatever the count.
  if (model && !(model->m_bConnectionUSB && model->m_bConnectionNET)) {
    const int features = (model->m_bFeatureIP ? 1 : 0) + (model->m_bFeatureWireless ? 1 : 0) + (model->m_bFeatureFax ? 1 : 0);
    if (theApp.m_flow == FLOW_CHANGE_FAX) next = PAGE_CONNECT_TELEPHONE;
    else if (features == 1) next = PAGE_MAIN_MENU;
    else next = PAGE_WELCOME;
  }
  Leave(next);
}

// Opens the dialog for a typed address. Cancel keeps the user here with the rows unchanged; OK
// skips the list and goes straight on to the road's next page.
void CSelectPrinterDlg::OnEnterPrinterAddress() {
  if (m_bSearching) return;
  theApp.DoWaitCursor(1);
  CEnterIPDlg dialog(this);
  dialog.m_wLanguage = GetPageLanguage();
  if (dialog.DoModal() != IDOK) {
    theApp.DoWaitCursor(0);
    return;
  }
  // The dialog made the typed printer the current one and read the IP
  // mode lists.
  ReadRoadLists(FALSE);
  Leave(NextOfRoad());
}

void CSelectPrinterDlg::OnCheckCommunity() {
  if (m_bSearching) return;
  CEnterCommunityNameDlg dialog(this);
  dialog.m_wUILanguage = GetPageLanguage();
  if (dialog.DoModal() != IDOK) return;
  StartSearch(FALSE);
  // The rows are about to be removed, so the box has no printer to stand for until a row is
  // selected again.
  m_checkIPv6.EnableWindow(FALSE);
}

void CSelectPrinterDlg::OnRefreshSearch() {
  if (m_bSearching) return;
  // Returns at once if the last search was joined by its end message. Otherwise the old handle is
  // closed before a new search takes its place.
  JoinSearch();
  StartSearch(FALSE);
  m_checkIPv6.EnableWindow(FALSE);
}

// Takes screen coordinates. A disabled or hidden link is never hit, and the right and bottom edges
// lie outside: a link from x 120 to 720 is hit at 719 but not at 720.
BOOL CSelectPrinterDlg::IsPointOnLink(const UXStyle::CStdHyperLink& link, POINT screen) const {
  if (!link.m_hWnd || !::IsWindowEnabled(link.m_hWnd) || !::IsWindowVisible(link.m_hWnd)) return FALSE;
  RECT r{};
  ::GetWindowRect(link.m_hWnd, &r);
  return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

BOOL CSelectPrinterDlg::IsPointOnCommunityLink(POINT screen) const { return IsPointOnLink(m_linkCommunity, screen); }

BOOL CSelectPrinterDlg::IsPointOnAddressLink(POINT screen) const { return IsPointOnLink(m_linkAddress, screen); }

// Moves the focus and notes it in m_nFocusCtrlID. Ordinary controls go through WM_NEXTDLGCTL,
// which also lets the dialog update its default button, as a bare SetFocus would not.
void CSelectPrinterDlg::MoveFocusTo(int id, BOOL backwards) {
  // The list sits in its scroll frame, which has taken the list's id.
  HWND target = id == kListId ? m_listPrinters.m_hWnd : ::GetDlgItem(m_hWnd, id);
  if (!target) return;
  m_nFocusCtrlID = id;
  if (id == kListId) {
    ::SetFocus(target);
    // An empty list passes the focus on in the same direction.
    if (m_listPrinters.GetItemCount() == 0) {
      // The search starts at the frame, because the list inside it is no direct child of the page.
      // The comparison with the target keeps the call from repeating itself on the list.
      HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetDlgItem(m_hWnd, kListId), backwards);
      if (next && next != target) MoveFocusTo(::GetDlgCtrlID(next), backwards);
    }
    return;
  }
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), 1);
}

// Handles the links and the Tab order before the controls see the message. Returning TRUE stops
// the message there, so a link that reacts to the same click or key does not act twice.
BOOL CSelectPrinterDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  if (msg->message == WM_LBUTTONUP) {
    // The casts keep the sign. With the mouse captured, a point left of the window arrives as
    // 0xFFF6, which is -10; unsigned it would be 65526, far to the right.
    POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &at);
    // The mouse capture taken by the button press is released first, since the dialog opened next
    // could not be clicked while another window holds it.
    if (IsPointOnCommunityLink(at)) {
      ::ReleaseCapture();
      OnCheckCommunity();
      return TRUE;
    }
    if (IsPointOnAddressLink(at)) {
      ::ReleaseCapture();
      OnEnterPrinterAddress();
      return TRUE;
    }
  }
  // Notes which control had the focus before the press moves it.
  if (msg->message == WM_LBUTTONDOWN && focus) m_nClickCtrlId = ::GetDlgCtrlID(focus);
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && focus && focus == m_linkAddress.m_hWnd) {
    OnEnterPrinterAddress();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    const int from = focus ? ::GetDlgCtrlID(focus) : 0;
    m_nFocusCtrlID = from;
    const BOOL backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int to = 0;
    // Fixed Tab order: Refresh, address link, community link, Next; with Shift the same chain runs
    // in reverse. A change to one branch needs its mirror in the other.
    if (!backwards) {
      if (from == kRefreshId) to = kAddressLinkId;
      else if (from == kAddressLinkId) to = kCommunityLinkId;
      else if (from == kCommunityLinkId) to = kNextId;
    } else {
      if (from == kAddressLinkId) to = kRefreshId;
      else if (from == kCommunityLinkId) to = kAddressLinkId;
      else if (from == kNextId) to = kCommunityLinkId;
    }
    // Controls outside the chain follow the template's order. If the list has the focus, its frame
    // serves as the starting point.
    if (!to) {
      HWND frame = ::GetDlgItem(m_hWnd, kListId);
      HWND next = ::GetNextDlgTabItem(m_hWnd, focus == m_listPrinters.m_hWnd ? frame : focus, backwards);
      to = next ? ::GetDlgCtrlID(next) : 0;
    }
    if (to) {
      MoveFocusTo(to, backwards);
      return TRUE;
    }
  }
  const bool enterOrSpace = msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE);
  if (enterOrSpace && focus == m_linkCommunity.m_hWnd) {
    OnCheckCommunity();
    return TRUE;
  }
  if (enterOrSpace && focus == m_linkAddress.m_hWnd) {
    OnEnterPrinterAddress();
    return TRUE;
  }
  // The tool tip sees only the messages that were not consumed above.
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CSelectPrinterDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      // The high word is 0 for a button click and 1 for an accelerator. Higher values are other
      // notifications, such as a focus change, and must not run a command.
      if (HIWORD(wParam) > 1) break;
      switch (LOWORD(wParam)) {
        case kBackId: OnPrinterBack(); *result = 0; return TRUE;
        case kNextId: OnPrinterNext(); *result = 0; return TRUE;
        case kRefreshId: OnRefreshSearch(); *result = 0; return TRUE;
        case kIPv6Id: OnUseIPv6Clicked(); *result = 0; return TRUE;
        default: break;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->idFrom != static_cast<UINT_PTR>(kListId)) break;
      if (header->code == LVN_ITEMCHANGED) {
        *result = OnPrinterRowChanged(reinterpret_cast<const NMLISTVIEW*>(lParam));
        return TRUE;
      }
      // A plain click ends here; the selection it causes arrives separately as LVN_ITEMCHANGED.
      if (header->code == NM_CLICK) {
        *result = 0;
        return TRUE;
      }
      break;
    }
    case WM_SHOWWINDOW: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      // The search starts after the base class has handled the message, and only the first time:
      // hiding and showing the page again does not repeat it.
      if (wParam && !m_bShown) {
        m_bShown = TRUE;
        StartSearch(theApp.m_flow == FLOW_CHANGE_FAX);
      }
      return handled;
    }
    case WM_PRINTER_SEARCH_BEGIN:
    case WM_FAXPRINTER_SEARCH_BEGIN: *result = OnPrinterSearchBegin(wParam, lParam); return TRUE;
    case WM_PRINTER_SEARCH_END:
    case WM_FAXPRINTER_SEARCH_END: *result = OnPrinterSearchEnd(wParam, lParam); return TRUE;
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
