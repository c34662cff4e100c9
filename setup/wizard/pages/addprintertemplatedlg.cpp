/*
 * Runs the page where a printer is added by hand from a model, a port type, an address or network
 * path and a port name. OnShown fills the lists, and each change of model or port type rearranges
 * the fields. ExchangeTexts moves the texts between the edits and m_strIPAddress and
 * m_strPortName, so it has to run before ValidateInput and BuildTarget. Next turns valid input
 * into a WIZARD_TARGET in theApp. A silent run fills the same fields from the command line and
 * goes through the same Next. The free functions look up models in gINIFile and read combo boxes.
 */
#include "addprintertemplatedlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/localize.h"
#include "app/osversion.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/ipv6utl.h"
#include "platform/richedit.h"
#include "platform/tcpxcv.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "platform/winspool.h"
#include "uxnetworkdestinationselector.h"

namespace {

constexpr UINT kLinkClickMessage = 1234;
constexpr UINT kServer2008R2 = 21;
// An address answer larger than this is no address.
constexpr DWORD kMaxAddressAnswerBytes = 4096;


// Ties enabling to visibility, so a hidden control can't take the focus by Tab, and the
// IsWindowEnabled tests on the browse link cover the hidden case too.
void Show(CWnd& control, BOOL on) {
  control.EnableWindow(on);
  control.ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// Leading blanks stay. In an address they then fail the check, as IsHostNameText takes no blank.
std::u16string TrimRight(std::u16string s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r' || s.back() == u'\n'))
    s.pop_back();
  return s;
}

// Changes only A to Z; letters outside ASCII stay as they are.
std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

// The buffer has one zeroed place more than the length, so the text is terminated even when
// nothing is read, and an empty window gives an empty string.
std::u16string WindowText(HWND w) {
  const int n = ::GetWindowTextLengthW(w);
  std::vector<char16_t> text(static_cast<size_t>(n) + 1, 0);
  if (n > 0) ::GetWindowTextW(w, text.data(), n + 1);
  return std::u16string(text.data());
}

}  // namespace

// Gives 0 without a configuration, so a nonzero count also tells the callers that gINIFile may be
// dereferenced.
size_t ModelCount() { return gINIFile ? gINIFile->m_mapModels.size() : 0; }

BOOL UnspecifiedModelCase() { return gINIFile && gINIFile->m_bUnspecifiedModel && gINIFile->m_bWebPack; }

// The pointer leads into gINIFile's map. The caller doesn't own it, and it is good only while that
// entry exists.
const CModelSetting* FindModel(const std::u16string& key) {
  if (!gINIFile) return nullptr;
  auto it = gINIFile->m_mapModels.find(key);
  return it == gINIFile->m_mapModels.end() ? nullptr : &it->second;
}

std::u16string FullModelName(const std::u16string& key, const CModelSetting& model) {
  // The key is the full name when the section names none.
  return model.m_strFullModelName.empty() ? key : model.m_strFullModelName;
}

std::u16string ComboText(const CWnd& combo) {
  const LRESULT at = ::SendMessageW(combo.m_hWnd, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives a negative value when no row is selected; that reads as an empty text, the
  // same as a blank row.
  if (at < 0) return u"";
  const LRESULT n = ::SendMessageW(combo.m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  if (n < 0) return u"";
  std::vector<char16_t> text(static_cast<size_t>(n) + 1, 0);
  ::SendMessageW(combo.m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  return std::u16string(text.data());
}

CAddPrinterTemplateDlg::CAddPrinterTemplateDlg(UINT templateId) : CWizardPage(templateId) {
  m_nFocusCtrlID = kAddNextId;
  // OnClickedBack takes this back, so the flag stays set only when the page is left another way.
  theApp.m_bKeepListChecks = TRUE;
}

void CAddPrinterTemplateDlg::ExchangeTexts(CDataExchange* dx) {
  HWND address = ::GetDlgItem(m_hWnd, kAddAddressId), port = ::GetDlgItem(m_hWnd, kAddPortId);
  if (dx->m_bSaveAndValidate) {
    m_strIPAddress = WindowText(address);
    m_strPortName = WindowText(port);
  } else {
    // The address first: its change copies itself into the port name, which
    // then takes its own value.
    ::SetWindowTextW(address, m_strIPAddress.GetString());
    ::SetWindowTextW(port, m_strPortName.GetString());
  }
}

// With a single model or none there is nothing to choose, and the rows below move up.
BOOL CAddPrinterTemplateDlg::HasModelRows() const { return ModelCount() > 1; }

BOOL CAddPrinterTemplateDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  const BOOL unspecified = UnspecifiedModelCase();
  m_checkAddressInfo.SetCheck(unspecified ? BST_CHECKED : BST_UNCHECKED);
  // LayoutControls clears the box again, but this flag stays. OnSelchangePortType ticks the box
  // once TCP/IP is selected on a page without model rows.
  theApp.m_bManualAddressSearch = unspecified;
  LayoutControls();
  UpdatePortNameLimit();
  m_editAddress.EnableInnerButton();
  m_editPort.EnableInnerButton();
  return TRUE;
}

void CAddPrinterTemplateDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kAddTitleId, u"IDS_FLOW_SELECT_TITLE", 595, language);
  SetLocalizedDlgItemText(m_hWnd, kAddModelLabelId, u"IDS_TEXT_MODEL_NAME", 1788, language);
  SetLocalizedDlgItemText(m_hWnd, kAddPortTypeLabelId, u"IDS_TEXT_PORTTYPE", 788, language);
  SetLocalizedDlgItemText(m_hWnd, kAddAddressLabelId, u"IDS_TEXT_IPADDRESS", 773, language);
  SetLocalizedDlgItemText(m_hWnd, kAddPortLabelId, u"IDS_TEXT_PORTNAME", 787, language);
  SetLocalizedDlgItemText(m_hWnd, kAddAddressInfoId, u"IDS_TEXT_IP_INFO3", 1897, language);
  SetLocalizedDlgItemText(m_hWnd, kAddNextId, u"IDS_BTN_NEXT", 517, language);
  const std::u16string browse = GetLocalizedString(u"IDS_LINKER_BROWSE", 1686, language);
  ::SetWindowTextW(m_linkBrowse.m_hWnd, (u"<a>" + browse + u"</a>").c_str());
  m_toolTip.Create(this, TRUE);
  m_toolTip.EnableParentNotify(TRUE);
  m_btnHelp.SetBitmaps(2039, 0, 0, 0, 0);
  if (HasAddressInfo())
    SetToolTipTitledText(m_toolTip, &m_btnHelp, u"IDS_COMFIRM_IP_GUIDE", 1898, u"IDS_TITLE_TOOLTIP_MSG", 799, language,
                         510, u"");
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnNext.SetColorScheme(1);
  m_title.SetFontSize(23);
  for (UXStyle::CUXStaticText* t : {&m_labelPortType, &m_labelPort, &m_labelAddress}) t->SetFontSize(14);
  m_checkAddressInfo.SetFontHeight(19);
  m_linkBrowse.SetFontHeight(19);
}

void CAddPrinterTemplateDlg::LayoutControls() {
  Place(m_title, 119, 154, 700, 35);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  m_checkAddressInfo.EnableWindow(FALSE);
  m_checkAddressInfo.ShowWindow(SW_HIDE);
  m_checkAddressInfo.SetCheck(BST_UNCHECKED);
  Place(m_checkAddressInfo, 120, 320, 380, 20);
  Show(m_btnHelp, FALSE);
  const BOOL rows = HasModelRows();
  if (rows) {
    Show(m_labelModel, TRUE);
    Show(m_comboModel, TRUE);
    Place(m_labelModel, 120, 200, 200, 20);
    Place(m_comboModel, 340, 200, 200, 26);
    m_comboModel.SetOption(125);
  } else {
    Show(m_labelModel, FALSE);
    Show(m_comboModel, FALSE);
  }
  // The rows are 40 apart. With a model row they lie at 240, 280 and 320, without one at 200, 240
  // and 280. The browse link shares the second row, which is where OnSelchangePortType puts the
  // path field for UNC.
  const int top = rows ? 240 : 200;
  Place(m_labelPortType, 120, top, 200, 20);
  Place(m_comboPortType, 340, top, 200, 26);
  Place(m_labelAddress, 120, top + 40, 200, 20);
  Place(m_editAddress, 340, top + 40, 200, 26);
  Place(m_labelPort, 120, top + 80, 200, 20);
  Place(m_editPort, 340, top + 80, 200, 26);
  Place(m_linkBrowse, 560, top + 42, 100, 20);
}

// Each row carries its type as item data, because row numbers depend on the model: LPT is row 2
// after UNC but row 1 without it. Without a model only TCP/IP is offered. The refill leaves
// nothing selected, so callers follow it with SelectPortType.
void CAddPrinterTemplateDlg::FillPortTypeList(const CModelSetting* model) {
  m_comboPortType.SendMessage(CB_RESETCONTENT, 0, 0);
  AddLocalizedComboItem(1677, &m_comboPortType, kPortTypeTcp);
  if (!model) return;
  if (model->m_bSupportUNC) AddLocalizedComboItem(1678, &m_comboPortType, kPortTypeUnc);
  if (model->m_bSupportLPT) AddLocalizedComboItem(1851, &m_comboPortType, kPortTypeLpt);
}

const CModelSetting* CAddPrinterTemplateDlg::ChosenModel() const {
  if (ModelCount() == 0) return nullptr;
  // A lone model is taken directly, since its page has no model list to read a name from.
  if (ModelCount() == 1) return &gINIFile->m_mapModels.begin()->second;
  return FindModel(PrinterName());
}

void CAddPrinterTemplateDlg::FillModelCombo() {
  m_comboModel.SendMessage(CB_RESETCONTENT, 0, 0);
  if (!gINIFile) return;
  LPARAM index = 0;
  for (const auto& [key, model] : gINIFile->m_mapModels) {
    const LRESULT at = m_comboModel.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
    // Stores the model's place in the map, which stays right even if the list orders its rows
    // differently.
    if (at >= 0) m_comboModel.SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), index);
    ++index;
  }
  m_comboModel.SendMessage(CB_SETCURSEL, 0, 0);
}

// A silent run uses the name that OnMessageRunAsSilentMode has settled. Otherwise a model's
// default name wins, and without one the name is put together: manufacturer "Maker" and key "X1"
// give "Maker X1".
std::u16string CAddPrinterTemplateDlg::PrinterName() const {
  if (theApp.m_bSilentMode) return m_strModelName.str();
  if (!gINIFile) return u"";
  const std::u16string maker = TrimBlanks(gINIFile->m_strSupportManufacturer);
  if (ModelCount() > 1) {
    const std::u16string text = ComboText(m_comboModel);
    for (const auto& [key, model] : gINIFile->m_mapModels)
      if (key == text && !model.m_strDefaultName.empty()) return model.m_strDefaultName;
    return maker + u" " + text;
  }
  if (ModelCount() == 0) return u"";
  const auto& [key, model] = *gINIFile->m_mapModels.begin();
  // Here the full model name is used as it stands, without the manufacturer in front.
  if (UnspecifiedModelCase()) return FullModelName(key, model);
  return model.m_strDefaultName.empty() ? maker + u" " + key : model.m_strDefaultName;
}

// Returns the type stored with the row, not the row number, or -1 when nothing is selected.
// m_bUNCOnly overrides the list, so a silent run with a path needs no UNC row.
int CAddPrinterTemplateDlg::CurrentPortType() const {
  if (m_bUNCOnly) return kPortTypeUnc;
  const LRESULT at = ::SendMessageW(m_comboPortType.m_hWnd, CB_GETCURSEL, 0, 0);
  if (at < 0) return -1;
  return static_cast<int>(::SendMessageW(m_comboPortType.m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void CAddPrinterTemplateDlg::SelectPortType(int type) {
  const LRESULT n = m_comboPortType.SendMessage(CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (m_comboPortType.SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == type) {
      m_comboPortType.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  // A type that isn't in the list clears the selection. CurrentPortType then gives -1, which
  // OnSelchangeModel uses to fall back.
  m_comboPortType.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void CAddPrinterTemplateDlg::ResetPortType() {
  SelectPortType(kPortTypeTcp);
  OnSelchangePortType();
}

// Empties both strings, places the fields for the selected type and then synchronizes strings and
// edits. The direction depends on m_nLastPortType: the same type reads the edits back into the
// strings, while a new type writes the fresh strings over the edits.
void CAddPrinterTemplateDlg::OnSelchangePortType() {
  m_strIPAddress.Empty();
  m_strPortName.Empty();
  m_checkAddressInfo.SetCheck(BST_UNCHECKED);
  Show(m_checkAddressInfo, FALSE);
  Show(m_btnHelp, FALSE);
  const int type = CurrentPortType();
  const BOOL rows = HasModelRows();
  std::u16string label;
  const LANGID language = GetPageLanguage();
  if (type == kPortTypeLpt) {
    Place(m_labelPort, 120, 280, 200, 20);
    Place(m_editPort, 340, 280, 200, 26);
    Show(m_editPort, FALSE);
    Show(m_linkBrowse, FALSE);
    Show(m_labelAddress, FALSE);
    Show(m_editAddress, FALSE);
    // The user can't edit this name. It still goes into the hidden edit through ExchangeTexts,
    // because Next reads the port name from there.
    m_strPortName = u"LPT1:";
  } else if (type == kPortTypeUnc) {
    const int top = rows ? 280 : 240;
    Place(m_labelPort, 120, top, 200, 20);
    Place(m_editPort, 340, top, 200, 26);
    Show(m_editPort, TRUE);
    Show(m_labelAddress, FALSE);
    Show(m_editAddress, FALSE);
    Show(m_linkBrowse, GetOSVersion() != kServer2008R2);
    label = GetLocalizedString(u"IDS_ADDPRINTER_PORT_UNC", 1684, language);
    if (rows && HasAddressInfo()) theApp.m_bManualAddressSearch = FALSE;
  } else if (type == kPortTypeTcp) {
    // The address row lies above, so the port name takes the third row: 320 with model rows, 280
    // without.
    const int top = rows ? 320 : 280;
    Place(m_labelPort, 120, top, 200, 20);
    Place(m_editPort, 340, top, 200, 26);
    Show(m_editPort, TRUE);
    if (!rows && HasAddressInfo() && UnspecifiedModelCase()) {
      Show(m_checkAddressInfo, TRUE);
      m_checkAddressInfo.SetCheck(BST_CHECKED);
      // This branch runs only without model rows. The port name is then at 280, which leaves 320
      // free for the box.
      Place(m_checkAddressInfo, 120, 320, 380, 20);
      Show(m_btnHelp, TRUE);
      Place(m_btnHelp, 515, 315, 23, 23);
    }
    Show(m_labelAddress, TRUE);
    Show(m_editAddress, TRUE);
    Show(m_linkBrowse, FALSE);
    // The resource-name map's name of 1683.
    label = GetLocalizedString(u"IDS_ADDPRINTER_PORT_QPU", 1683, language);
  }
  // The port label isn't hidden for LPT; the empty text makes it disappear.
  m_labelPort.SetText(CString(label));
  UpdatePortNameLimit();
  CDataExchange dx(this, type == m_nLastPortType);
  if (type == m_nLastPortType) {
    // The same type again keeps what was typed.
    ExchangeTexts(&dx);
  } else {
    m_nLastPortType = type;
    // The edits are about to be replaced. For TCP/IP the port name becomes empty and so equals
    // m_copiedPort, which lets the next typed address be copied again.
    m_copiedPort.clear();
    ExchangeTexts(&dx);
  }
}

void CAddPrinterTemplateDlg::OnSelchangeModel() {
  m_nModelIndex = static_cast<int>(m_comboModel.SendMessage(CB_GETCURSEL, 0, 0));
  // Read before FillPortTypeList, which empties the list and loses the selection.
  const int previous = CurrentPortType();
  FillPortTypeList(ChosenModel());
  SelectPortType(previous);
  // A type the new model does not take gives way to TCP/IP, which every model takes.
  if (CurrentPortType() < 0) SelectPortType(kPortTypeTcp);
  OnSelchangePortType();
}

void CAddPrinterTemplateDlg::UpdatePortNameLimit() {
  const int type = CurrentPortType();
  // 0 means no type is selected; the edit then keeps the limit it has.
  WPARAM limit = 0;
  if (type == kPortTypeUnc || m_bUNCOnly) limit = kNetworkPathLimit;
  else if (type == kPortTypeTcp || type == kPortTypeLpt) limit = kPortNameLimit;
  if (limit) m_editPort.SendMessage(EM_LIMITTEXT, limit, 0);
}

// Lets the port name follow the address until the user changes it. Typing "pr" as the address
// makes the port "pr" and remembers it; the next key finds the two equal and copies "prn". Once
// the port reads "desk" it no longer matches and is left alone. The remembered copy is cut to
// kPortNameLimit like the field, so a long address still matches.
void CAddPrinterTemplateDlg::OnChangeIPAddress() {
  const std::u16string copy = WindowText(m_editAddress.m_hWnd).substr(0, kPortNameLimit);
  // A port name the user typed over stays.
  if (WindowText(m_editPort.m_hWnd) != m_copiedPort) return;
  m_copiedPort = copy;
  ::SetWindowTextW(m_editPort.m_hWnd, copy.c_str());
}

void CAddPrinterTemplateDlg::OnClickedIPInfo() {
  theApp.m_bManualAddressSearch = m_checkAddressInfo.GetCheck() == BST_CHECKED;
}

void CAddPrinterTemplateDlg::BrowseNetworkPath() {
  if (!m_linkBrowse.IsWindowEnabled()) return;
  m_linkBrowse.SetFocus();
  const LANGID language = GetPageLanguage();
  // The current text goes in as the starting path, and the same string brings the choice back.
  CString path(WindowText(m_editPort.m_hWnd));
  const INT_PTR chosen = UXStyle::SelectNetworkDestination(
      CString(GetLocalizedString(u"IDS_TEXT_SELECT_UNC", 791, language)),
      CString(GetLocalizedString(u"IDS_BTN_APPLY", 505, language)), path,
      CString(GetLocalizedString(u"IDS_BTN_CANCEL", 507, language)));
  // On another result the field keeps its text.
  if (chosen != 1) return;
  ::SetWindowTextW(m_editPort.m_hWnd, path.GetString());
  CDataExchange dx(this, TRUE);
  ExchangeTexts(&dx);
}

void CAddPrinterTemplateDlg::Message(std::u16string_view name, UINT id) {
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, u"", 0, 0, 0, 40);
  ShowMask(FALSE);
}

void CAddPrinterTemplateDlg::FocusAndSelect(CWnd& edit) {
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit.m_hWnd), TRUE);
  edit.SendMessage(EM_SETSEL, 0, -1);
  edit.SendMessage(EM_SCROLLCARET, 0, 0);
}

// Empty text is refused here, since all_of alone would accept it.
BOOL CAddPrinterTemplateDlg::IsIPv6OrDigits(const std::u16string& text) {
  if (CIPv6Utl().IsValidIPv6(text)) return TRUE;
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The period is among the marks, so a dotted IPv4 address passes as a host name. The colon isn't,
// so IPv6 text needs IsIPv6OrDigits. Empty text passes, and ValidateInput refuses it beforehand.
BOOL CAddPrinterTemplateDlg::IsHostNameText(const std::u16string& text) {
  static constexpr std::u16string_view kMarks = u"#$@%&'()-.^_{}~";
  for (char16_t c : Lower(text)) {
    const bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || kMarks.find(c) != std::u16string_view::npos;
    if (!ok) return FALSE;
  }
  return TRUE;
}

// Looks for a port name already added by hand for another address. BuildTarget stores "desk" as
// "desk/Manual/Qpu", so the part before the marker is compared. The same name with the same
// address is no conflict.
BOOL CAddPrinterTemplateDlg::IsPortNameInManualTargets(const std::u16string& port, const std::u16string& address) {
  for (const WIZARD_TARGET& t : theApp.m_vecFoundTargets) {
    const std::u16string name(t.szPortName);
    const size_t at = name.find(u"/Manual");
    if (at == std::u16string::npos) continue;
    if (!EqualsNoCase(TrimBlanks(name.substr(0, at)), port)) continue;
    if (!EqualsNoCase(std::u16string(t.szIPv4Address), address)) return TRUE;
  }
  return FALSE;
}

// Asks the port's monitor for the address through an Xcv handle. A port that can't be opened or
// gives no such answer yields an empty string.
std::u16string CAddPrinterTemplateDlg::GetStandardPortIPAddress(const std::u16string& port) {
  const std::u16string name = u",XcvPort " + port;
  HANDLE xcv = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &xcv, nullptr) || !xcv) return u"";
  std::u16string address;
  DWORD needed = 0, status = 0;
  // The first call passes no buffer and only learns the size. XcvData reports that through status
  // while the call itself succeeds, so both are tested.
  if (XcvDataW(xcv, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status) && status == ERROR_INSUFFICIENT_BUFFER &&
      needed > 0 && needed <= kMaxAddressAnswerBytes) {
    // The extra zeroed character ends the text even if the answer has no terminator: a 20-byte
    // answer gets 22 bytes, and the last of the 11 characters is zero.
    std::vector<BYTE> buffer(needed + sizeof(char16_t), 0);
    if (XcvDataW(xcv, u"IPAddress", nullptr, 0, buffer.data(), needed, &needed, &status) && status == 0) {
      std::vector<char16_t> text(buffer.size() / sizeof(char16_t), 0);
      std::memcpy(text.data(), buffer.data(), text.size() * sizeof(char16_t));
      address = text.data();
    }
  }
  ClosePrinter(xcv);
  return address;
}

// Looks for a spooler port of the same name that leads to another address. A port without a
// readable address, such as a local one, gives an empty string; that differs from the address
// ValidateInput has accepted, so the name counts as taken. An empty or failed listing counts as no
// match.
BOOL CAddPrinterTemplateDlg::IsPortNameInSpooler(const std::u16string& port, const std::u16string& address) {
  const std::u16string wanted = TrimBlanks(Lower(port));
  DWORD needed = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return FALSE;
  std::vector<BYTE> buffer(needed);
  if (!EnumPortsW(nullptr, 2, buffer.data(), needed, &needed, &count)) return FALSE;
  for (DWORD i = 0; i < count && (i + 1) * sizeof(PORT_INFO_2W) <= buffer.size(); ++i) {
    PORT_INFO_2W info;
    // The copied record still points to strings inside buffer, so the buffer has to outlive its
    // use.
    std::memcpy(&info, buffer.data() + i * sizeof info, sizeof info);
    if (!info.pPortName || !EqualsNoCase(std::u16string(info.pPortName), wanted)) continue;
    // A silent run refuses it too: the printer would reach another device.
    if (!EqualsNoCase(GetStandardPortIPAddress(info.pPortName), address)) return TRUE;
  }
  return FALSE;
}

// Checks the string members for the selected type and stores them trimmed, so BuildTarget gets the
// same text that was checked. The first failing test ends the check.
BOOL CAddPrinterTemplateDlg::ValidateInput() {
  const BOOL silent = theApp.m_bSilentMode;
  auto fail = [&](std::u16string_view name, UINT id, CWnd* edit) {
    if (silent) {
      // In a silent run a failure returns TRUE, so OnClickedNext carries on without a message box
      // and ends the run itself when it sees m_bInputValid.
      m_bInputValid = FALSE;
      return TRUE;
    }
    Message(name, id);
    if (edit) FocusAndSelect(*edit);
    return FALSE;
  };
  const int type = CurrentPortType();
  if (type == kPortTypeLpt) return TRUE;
  if (type == kPortTypeUnc) {
    m_strPortName = TrimRight(m_strPortName.str());
    const std::u16string& path = m_strPortName.str();
    const size_t last = path.rfind(u'\\');
    // The path has to start with two backslashes and have another one with text after it. In
    // \\srv\prn the last backslash is at index 5 of 9 characters, which passes. In \\srv it is at
    // index 1, below the required 2, which fails.
    const bool valid = !path.empty() && path.size() <= kNetworkPathLimit && path.find(u',') == std::u16string::npos &&
                       path.rfind(u"\\\\", 0) == 0 && last != std::u16string::npos && last >= 2 &&
                       last != path.size() - 1;
    if (!valid) return fail(u"MSG_ERR_INCORRECT_NETWORKPATH", 1693, &m_editPort);
    return TRUE;
  }
  // Reached with -1 when no type is selected; the page then stays open.
  if (type != kPortTypeTcp) return FALSE;
  m_strIPAddress = TrimRight(m_strIPAddress.str());
  const std::u16string& address = m_strIPAddress.str();
  const bool rejected = address.empty() || address == u"0.0.0.0" || address == u"255.255.255.255" ||
                        address.size() > kAddressLimit || !(IsIPv6OrDigits(address) || IsHostNameText(address));
  if (rejected) return fail(u"MSG_ERR_INCORRECT_IPADDRESS", 1666, &m_editAddress);
  m_strPortName = TrimRight(m_strPortName.str());
  const std::u16string& port = m_strPortName.str();
  if (port.empty() || port.find(u',') != std::u16string::npos || port.find(u'\\') != std::u16string::npos ||
      port.size() > kPortNameLimit)
    return fail(u"MSG_ERR_INCORRECT_PORTNAME", 1691, &m_editPort);
  // The targets in memory are searched first, and the spooler is asked only if they hold no
  // conflict.
  if (IsPortNameInManualTargets(port, address) || IsPortNameInSpooler(port, address))
    return fail(u"MSG_ERR_REPEAT_PORTNAME", 1692, &m_editPort);
  return TRUE;
}

// Marks the port name with its origin and type: "desk" becomes "desk/Manual/Qpu" for TCP/IP, and
// "LPT1:" becomes "LPT1:/Manual/LPT" with the bare name kept in szExistPortName.
// IsPortNameInManualTargets relies on the "/Manual" part. The record starts zeroed, so fields a
// type doesn't use stay empty.
WIZARD_TARGET CAddPrinterTemplateDlg::BuildTarget(const std::u16string& printerName, int type, BOOL community) const {
  WIZARD_TARGET t{};
  std::u16string port = m_strPortName.str() + u"/Manual";
  CopyToField(t.szModel, 255, printerName);
  if (type == kPortTypeTcp) {
    port += u"/Qpu";
    CopyToField(t.szPortName, 512, port);
    CopyToField(t.szIPv4Address, 255, m_strIPAddress.str());
    if (community) CopyToField(t.szReserved, 255, theApp.m_commandLine.communityName);
  } else if (type == kPortTypeUnc) {
    port += u"/UNC";
    CopyToField(t.szPortName, 512, port);
    CopyToField(t.szIPv4Address, 255, m_strIPAddress.str());
    CopyToField(t.szUncName, 512, port);
  } else if (type == kPortTypeLpt) {
    port += u"/LPT";
    CopyToField(t.szPortName, 512, port);
    CopyToField(t.szExistPortName, 512, m_strPortName.str());
  }
  return t;
}

void CAddPrinterTemplateDlg::AddToFoundLists(const WIZARD_TARGET& target) {
  // Taken before the insert: a map of three entries gives the new one key 3.
  const int key = static_cast<int>(theApp.m_mapListChecks.size());
  theApp.m_vecFoundTargets.push_back(target);
  theApp.m_vecManualTargets.push_back(target);
  theApp.m_mapListChecks[key] = 1;
}

void CAddPrinterTemplateDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  CDataExchange dx(this, TRUE);
  ExchangeTexts(&dx);
  if (!ValidateInput()) {
    theApp.DoWaitCursor(0);
    return;
  }
  theApp.m_bManualAddressSearch = m_checkAddressInfo.GetCheck() == BST_CHECKED;
  theApp.m_bBackPressed = FALSE;
  const int type = CurrentPortType();
  const WIZARD_TARGET target = BuildTarget(PrinterName(), type, TRUE);
  // With the manual address search on, the target goes to m_manualTarget and stays off the found
  // lists, except in a silent run, which puts it on the found and the install list itself.
  if (!theApp.m_bManualAddressSearch) {
    AddToFoundLists(target);
  } else {
    theApp.m_manualTarget = target;
    if (theApp.m_bSilentMode) {
      theApp.m_vecFoundTargets.push_back(target);
      theApp.m_vecInstallTargets.push_back(target);
    }
  }
  m_nNextDlg = PAGE_PRINTER_DISCOVERY;
  // ValidateInput lets a silent run through even with bad input, so this is where an unknown model
  // or a refused value ends it. The result 87 is Windows' code for an invalid parameter.
  if (theApp.m_bSilentMode && !(m_bModelFound && m_bInputValid)) {
    m_nNextDlg = PAGE_NONE;
    theApp.WriteLog(theApp.m_log, TRUE, u"Invalid parameter: %d", 87);
    theApp.SetResultCode(87);
  }
  SaveWindowPosition();
  OnOK();
}

// Drops the manual search and the kept list checks, so the discovery page doesn't start with
// settings made for this page. Nothing typed is checked or stored.
void CAddPrinterTemplateDlg::OnClickedBack() {
  theApp.m_bManualAddressSearch = FALSE;
  theApp.DoWaitCursor(1);
  theApp.m_bBackPressed = TRUE;
  theApp.m_bKeepListChecks = FALSE;
  m_nNextDlg = PAGE_PRINTER_DISCOVERY;
  SaveWindowPosition();
  OnOK();
}

LRESULT CAddPrinterTemplateDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  theApp.WriteLog(theApp.m_log, TRUE, u"CAddPrinterTemplateDlg::OnMessageRunAsSilentMode start ");
  if (m_hThread) {
    // The wait has no limit, so the thread has to be able to end without waiting for this handler
    // to return.
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (theApp.m_bSilentMode) {
    const WizardCommandLine& cmd = theApp.m_commandLine;
    const LRESULT found =
        m_comboModel.SendMessage(CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(cmd.modelName.c_str()));
    // CB_FINDSTRING matches the start of a row, and a miss gives -1, which clears the selection.
    // The printer name doesn't depend on it, as PrinterName uses m_strModelName in a silent run.
    m_comboModel.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    m_strIPAddress = cmd.ipAddress;
    m_strModelName = cmd.modelName;
    m_strUNCPath = cmd.uncPath;
    theApp.WriteLog(theApp.m_log, TRUE, u"IP Address : %s", m_strIPAddress.str());
    theApp.WriteLog(theApp.m_log, TRUE, u"Model Name : %s ", m_strModelName.str());
    theApp.WriteLog(theApp.m_log, TRUE, u"UNC path : %s ", m_strUNCPath.str());
    if (gINIFile) {
      for (const auto& [key, model] : gINIFile->m_mapModels) {
        // Without a model on the command line the first one in the map is taken.
        if (m_strModelName.IsEmpty()) {
          m_strModelName = FullModelName(key, model);
          m_bModelFound = TRUE;
          break;
        }
        // Keys are compared without regard to case. In the unspecified case a name that matches no
        // key is accepted too and replaced by the entry's full name.
        if (EqualsNoCase(key, m_strModelName.str()) || UnspecifiedModelCase()) {
          m_strModelName = FullModelName(key, model);
          m_bModelFound = TRUE;
        }
      }
    }
    // Without a port name the address serves as one; a UNC path replaces both.
    std::u16string port = cmd.portName.empty() ? cmd.ipAddress : cmd.portName;
    if (!cmd.uncPath.empty()) {
      port = cmd.uncPath;
      // Makes CurrentPortType answer UNC for the checks and the target, whatever the port type
      // list shows.
      m_bUNCOnly = TRUE;
      m_strPortName = port.substr(0, kNetworkPathLimit);
    } else {
      m_strPortName = port.substr(0, kPortNameLimit);
    }
    theApp.WriteLog(theApp.m_log, TRUE, u"Port Name : %s ", m_strPortName.str());
    // The fields' typing limits would cut the values short: the checks see them whole.
    m_editAddress.SendMessage(EM_LIMITTEXT, 0, 0);
    m_editPort.SendMessage(EM_LIMITTEXT, 0, 0);
    // FALSE writes the members into the edits. This has to come before OnClickedNext, which reads
    // the edits back into the members.
    CDataExchange dx(this, FALSE);
    ExchangeTexts(&dx);
    OnClickedNext();
  }
  theApp.WriteLog(theApp.m_log, TRUE, u"CAddPrinterTemplateDlg::OnMessageRunAsSilentMode end ");
  return 0;
}

// The order matters: ChosenModel reads the model list, and ResetPortType needs the port types in
// place. The silent thread starts last, when the lists its run uses are filled.
void CAddPrinterTemplateDlg::OnShown() {
  if (HasModelRows()) FillModelCombo();
  FillPortTypeList(ChosenModel());
  ResetPortType();
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnNext.m_hWnd), TRUE);
  if (theApp.m_bSilentMode) m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
}

// The message carries client coordinates of the window it went to, which may be a child, so they
// are turned into screen coordinates first. The casts to short keep negative positions negative.
// The right and bottom edges don't belong to the control.
BOOL CAddPrinterTemplateDlg::IsPointIn(HWND control, const MSG* msg) const {
  POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
  ::ClientToScreen(msg->hwnd, &at);
  RECT r{};
  return ::GetWindowRect(control, &r) && at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom;
}

BOOL CAddPrinterTemplateDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  const int focusId = focus ? ::GetDlgCtrlID(focus) : 0;
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4) {
    m_nFocusCtrlID = focusId;
    ConfirmExit();
    return TRUE;
  }
  // Takes Enter on the focused link before the dialog's own key handling can use it for something
  // else.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && focus == m_linkBrowse.m_hWnd &&
      m_linkBrowse.IsWindowEnabled()) {
    BrowseNetworkPath();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    m_nFocusCtrlID = focusId;
    // Records where Tab is about to go, backwards with Shift. The message isn't consumed, so the
    // move itself is still made further on.
    HWND next = ::GetNextDlgTabItem(m_hWnd, focus, ::GetKeyState(VK_SHIFT) < 0);
    if (next) m_nFocusCtrlID = ::GetDlgCtrlID(next);
  }
  // Goes by the recorded control, not the live focus, and sends the list a click in place of the
  // key.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_nFocusCtrlID == kAddPortTypeId) {
    m_comboPortType.SendMessage(WM_LBUTTONDOWN, 0, 0);
    return TRUE;
  }
  if (msg->message == WM_LBUTTONUP && m_linkBrowse.IsWindowEnabled() && m_linkBrowse.IsWindowVisible() &&
      IsPointIn(m_linkBrowse.m_hWnd, msg)) {
    BrowseNetworkPath();
    return TRUE;
  }
  // Messages consumed above don't reach the tooltip. The window test skips the relay while the
  // tooltip hasn't been created.
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CAddPrinterTemplateDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == kLinkClickMessage && wParam == kAddBrowseId) {
    if (m_linkBrowse.IsWindowEnabled()) BrowseNetworkPath();
    *result = 0;
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kAddBackId && code == BN_CLICKED) {
      OnClickedBack();
      *result = 0;
      return TRUE;
    }
    if (id == kAddNextId && code == BN_CLICKED) {
      OnClickedNext();
      *result = 0;
      return TRUE;
    }
    if (id == kAddPortTypeId && code == CBN_SELCHANGE) {
      OnSelchangePortType();
      *result = 0;
      return TRUE;
    }
    if (id == kAddModelId && code == CBN_SELCHANGE) {
      OnSelchangeModel();
      *result = 0;
      return TRUE;
    }
    // EN_CHANGE also comes when the program sets the text, so ExchangeTexts leads here too while
    // it writes the address.
    if (id == kAddAddressId && code == EN_CHANGE) {
      OnChangeIPAddress();
      *result = 0;
      return TRUE;
    }
    if (id == kAddAddressInfoId && code == BN_CLICKED) {
      OnClickedIPInfo();
      *result = 0;
      return TRUE;
    }
  }
  if (message == WM_SHOWWINDOW) {
    // The base class handles the message first, then OnShown fills the page. This happens on each
    // showing; texts typed for TCP/IP survive it, as the reset to the same type reads them back.
    const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
    if (wParam) OnShown();
    return handled;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
