/*
 * Proposes, edits and checks the names of the printers about to be installed, working on
 * theApp.m_vecInstallTargets in place. OnInitDialog fills the list; from then on list row i,
 * target i and entry i of the m_vecRow vectors describe the same printer, and m_nSelectedIndex
 * says which row the edits and boxes act on. Typed text is stored at once, so ValidateNames checks
 * the stored rows, not the controls. OnClickedInstall hands the result to theApp, while
 * OnClickedBack first restores the original names, because the page to return to is looked up from
 * them.
 */
#include "logicalprinterdlg.h"

#include <algorithm>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inifile.h"
#include "platform/richedit.h"
#include "platform/winsync.h"
#include "platform/winthread.h"
#include "uxskinscrollwnd.h"

namespace {

constexpr int kListId = 1676, kShareId = 1047, kDefaultId = 1042, kHintId = 1269, kShareLabelId = 1294,
              kNameLabelId = 1289, kTitleId = 1299, kNameEditId = 1084, kShareEditId = 1088, kBackId = 1011,
              kInstallId = 1023, kAdvancedId = 1041;
// Counted in UTF-16 units. The same limits bound the edits through EM_LIMITTEXT and the two
// IsValid functions, so typing and checking agree.
constexpr int kNameLimit = 200, kShareLimit = 70;
constexpr size_t kModelField = 255;

// Folds A to Z only; accented and full-width letters stay as they are, so SameText treats "Ä" and
// "ä" as different.
std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

std::u16string ToWide(int n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

bool SameText(const std::u16string& a, const std::u16string& b) { return Lower(a) == Lower(b); }

// The text to remove must not be empty: an empty match erases nothing and is found again at the
// same place, so the loop would not end.
void EraseAll(std::u16string& s, std::u16string_view what) {
  for (size_t at = s.find(what); at != std::u16string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

std::u16string TrimRight(std::u16string s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r' || s.back() == u'\n'))
    s.pop_back();
  return s;
}

// The two ends differ: line breaks are stripped on the right only, spaces and tabs on both sides.
std::u16string Trim(std::u16string s) {
  s = TrimRight(std::move(s));
  size_t n = 0;
  while (n < s.size() && (s[n] == u' ' || s[n] == u'\t')) ++n;
  return s.substr(n);
}

// Cuts rather than overflows: with size 255 at most 254 units are copied and the terminator
// follows. The field must really hold size units, and size must not be 0, or size - 1 wraps round.
void SetField(char16_t* field, size_t size, const std::u16string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, field);
  field[n] = 0;
}

// Gives null without an INI file or without models. The pointer refers into the map, so it is good
// only while that entry exists.
const CModelSetting* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}


bool IsChecked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

// Only the first driver kind counts, with the scan bit masked out first, so 0x2 with or without
// scan gives " PS". The switch compares the whole mask: two remaining bits such as 0x2 | 0x10
// match no case and the name comes back unchanged.
std::u16string AppendDriverSuffix(const std::u16string& name) {
  const DWORD mask = (theApp.m_vecDriverKinds.empty() ? 0 : theApp.m_vecDriverKinds[0]) & ~kDriverScan;
  switch (mask) {
    case 0x2: return name + u" PS";
    case 0x4:
    case 0x8000: return name + u" FAX";
    case 0x10: return name + u" V4";
    case 0x200: return name + u" PS J2";
    case 0x400: return name + u" PS H2";
    case 0x800: return name + u" VPDL";
    case 0x1000: return name + u" PS H3";
    case 0x4000: return name + u" PS J5";
    default: return name;
  }
}

// A name of 200 units passes and one of 201 fails. Besides the ASCII characters, the list holds
// their full-width or ideographic forms, and a leading ideographic space (U+3000) is refused like
// a plain one.
BOOL IsValidPrinterName(const std::u16string& name) {
  if (name.empty() || name[0] == u' ' || name[0] == u'\u3000' || name.size() > kNameLimit) return FALSE;
  return name.find_first_of(u"=\\;,!\uFF1D\uFFE5\uFF1B\u3001\uFF01") == std::u16string::npos;
}

// Looser than the printer name rule in one way: a leading space, "=", ";" and "!" are accepted.
// Slashes of both widths are not, which is why the proposed share names have "/" removed.
BOOL IsValidShareName(const std::u16string& name) {
  if (name.empty() || name.size() > kShareLimit) return FALSE;
  return name.find_first_of(u"\\,/\uFFE5\uFF0C\uFF0F") == std::u16string::npos;
}

CLogicalPrinterDlg::CLogicalPrinterDlg() : CWizardPage(kLogicalPrinterTemplate) {}

CLogicalPrinterDlg::~CLogicalPrinterDlg() = default;

void CLogicalPrinterDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kListId, m_listPrinters);
  DDX_Control(dx, kShareId, m_checkShare);
  DDX_Control(dx, kDefaultId, m_checkDefault);
  DDX_Control(dx, kHintId, m_hint);
  DDX_Control(dx, kShareLabelId, m_shareLabel);
  DDX_Control(dx, kNameLabelId, m_nameLabel);
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kNameEditId, m_editPrinterName);
  DDX_Control(dx, kShareEditId, m_editShareName);
  DDX_Control(dx, kBackId, m_btnBack);
  DDX_Control(dx, kInstallId, m_btnInstall);
}

// Returns at most 512 units; the zeroed buffer makes a failed read come back as an empty string.
std::u16string CLogicalPrinterDlg::EditText(HWND edit) const {
  char16_t text[513] = {};
  ::GetWindowTextW(edit, text, 513);
  return text;
}

// The order matters: the base call comes first because layout and texts need the attached
// controls, and the list needs its headings before rows are added.
BOOL CLogicalPrinterDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  LayoutControls();
  InitControls();
  m_scrollSkin.LoadBitmap(2089);
  UXStyle::AttachSkinScroll(&m_listPrinters, m_scrollSkin);
  m_editPrinterName.SendMessage(EM_LIMITTEXT, kNameLimit);
  m_editShareName.SendMessage(EM_LIMITTEXT, kShareLimit);
  m_editPrinterName.EnableInnerButton();
  m_editShareName.EnableInnerButton();
  InitLogicalPrinterList();
  // Row 0 becomes the current target before the list is filled, since UpdateShareControls reads
  // theApp.m_installTarget and not the row.
  if (!theApp.m_vecInstallTargets.empty()) {
    if (!theApp.m_vecInstallTargetsPlain.empty()) theApp.m_installTargetPlain = theApp.m_vecInstallTargetsPlain[0];
    theApp.m_installTarget = theApp.m_vecInstallTargets[0];
    theApp.m_strInstallModel = theApp.m_installTarget.szModel;
  }
  FillLogicalPrinterList();
  // Whatever an earlier visit chose: the default box on, the share box off.
  theApp.m_bDefaultPrinter = TRUE;
  m_checkDefault.SetCheck(1);
  m_checkShare.SetCheck(0);
  // Called directly so that the selected row's share flag and the enabled state of the share edit
  // follow the box just cleared.
  OnClickedShare();
  UpdateShareControls();
  m_nFocusCtrlID = kInstallId;
  ::SetFocus(m_btnInstall.m_hWnd);
  // UpdateShareControls enables the share label and edit for a target without a UNC name, yet the
  // share box is off, so both are disabled again.
  m_shareLabel.EnableWindow(FALSE);
  m_editShareName.EnableWindow(FALSE);
  // Started last, when the rows already exist. OnMessageRunAsSilentMode waits for this thread and
  // closes its handle.
  if (theApp.m_bSilentMode) m_hThread = CreateThread(nullptr, 0, &SilentModeThreadProc, this, 0, nullptr);
  // FALSE tells the dialog manager to keep the focus set above instead of moving it to the first
  // tab stop.
  return FALSE;
}

void CLogicalPrinterDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kListId, u"IDS_LIST_PRINTER", 641, language);
  SetLocalizedDlgItemText(m_hWnd, kShareId, u"IDS_CHECK_SHARE", 531, language);
  SetLocalizedDlgItemText(m_hWnd, kDefaultId, u"IDS_CHECK_DEFAULT", 525, language);
  SetLocalizedDlgItemText(m_hWnd, kHintId, u"IDS_STATIC_PRINTER_HINT", 732, language);
  SetLocalizedDlgItemText(m_hWnd, kShareLabelId, u"IDS_TEXT_SHARENAME", 793, language);
  SetLocalizedDlgItemText(m_hWnd, kNameLabelId, u"IDS_TEXT_PRINTERNAME", 789, language);
  SetLocalizedDlgItemText(m_hWnd, kTitleId, u"IDS_TITLE_PRINTERSETTING", 798, language);
  SetLocalizedDlgItemText(m_hWnd, kInstallId, u"IDS_BTN_INSTALL", 512, language);
  SetLocalizedDlgItemText(m_hWnd, kAdvancedId, u"IDS_CHECK_ADVANCED", 524, language);
  m_btnInstall.SetTextFont(14, FALSE);
  m_btnInstall.SetColorScheme(1);
  m_title.SetFontSize(23, TRUE);
  m_hint.SetFontSize(14, TRUE);
  m_checkShare.SetFontHeight(19);
  m_checkDefault.SetFontHeight(19);
  m_listPrinters.SetTextFont(14, TRUE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_shareLabel.EnableWindow(FALSE);
  m_editShareName.EnableWindow(FALSE);
  // A first filling from target 0: the share name is the model without spaces and quotes, so "AB
  // 10" gives "AB10". Selecting a row later replaces both texts with that row's names.
  if (theApp.m_nInstallMode == 1 && !theApp.m_vecInstallTargets.empty()) {
    const std::u16string name = theApp.m_vecInstallTargets[0].szModel;
    ::SetWindowTextW(m_editPrinterName.m_hWnd, name.c_str());
    std::u16string share = name;
    EraseAll(share, u" ");
    EraseAll(share, u"\"");
    if (!share.empty()) ::SetWindowTextW(m_editShareName.m_hWnd, share.c_str());
  }
  m_checkDefault.SetCheck(1);
}

void CLogicalPrinterDlg::LayoutControls() {
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnInstall.m_hWnd, 740, 480, 160, 40);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_hint.m_hWnd, 120, 200, 420, 20);
  Place(m_listPrinters.m_hWnd, 120, 220, 695, 80);
  ::UpdateWindow(m_listPrinters.m_hWnd);
  Place(m_nameLabel.m_hWnd, 120, 310, 230, 20);
  Place(m_editPrinterName.m_hWnd, 350, 310, 270, 26);
  Place(m_checkDefault.m_hWnd, 120, 360, 420, 20);
  Place(m_checkShare.m_hWnd, 120, 395, 500, 52);
  Place(m_shareLabel.m_hWnd, 120, 450, 230, 20);
  Place(m_editShareName.m_hWnd, 350, 450, 270, 26);
}

void CLogicalPrinterDlg::InitLogicalPrinterList() {
  m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 1);
  m_listPrinters.SetImageList(m_imageList, LVSIL_SMALL);
  const LANGID language = GetPageLanguage();
  // The program's own table has no headings; a localized resource may.
  std::u16string first, second;
  LoadStringResourceEx(language, 1539, &first, AfxGetResourceHandle());
  LoadStringResourceEx(language, 1533, &second, AfxGetResourceHandle());
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The widths are fallbacks for an empty client area. Otherwise, with a client rectangle that
  // starts at 0, the first column gets 600 / 2 + 16 = 316 and the second 675 - 316 = 359.
  int w1 = 50, w2 = 100;
  if (client.right - client.left >= 1) {
    w1 = (600 - client.left) / 2 + 16;
    w2 = 675 - client.left - w1;
    if (w2 <= 0) w2 = 100;
  }
  const std::u16string headings = first + u"," + ToWide(w1) + u"; " + second + u"," + ToWide(w2);
  m_listPrinters.SetHeadings(CString(headings.c_str()));
}

void CLogicalPrinterDlg::FillLogicalPrinterList() {
  m_listPrinters.DeleteAllItems();
  // Collects the names each proposal must avoid. It starts with the existing printers and shares
  // and grows by both names of each finished row, so two targets of the same model do not receive
  // the same proposal.
  std::vector<std::u16string> taken;
  GetPrinterAndShareNames(taken);
  const int mode = theApp.m_nInstallMode;
  if (mode == 1 || mode == 2) {
    const CModelSetting* first = FirstModel();
    for (size_t i = 0; i < theApp.m_vecInstallTargets.size(); ++i) {
      WIZARD_TARGET& target = theApp.m_vecInstallTargets[i];
      m_checkDefault.SetCheck(static_cast<int>(i) == theApp.m_nDefaultPrinterIndex ? theApp.m_bDefaultPrinter : 0);
      std::u16string name = target.szModel;
      if (gINIFile)
        for (const auto& [key, model] : gINIFile->m_mapModels)
          if (!model.m_strFullModelName.empty() && SameText(model.m_strFullModelName, name)) name = model.m_strDefaultName;
      // When the first model entry is the "Unspecified Model" one, its default name is shown
      // without a driver suffix.
      const bool unspecified =
          first && SameText(name, first->m_strDefaultName) && gINIFile->m_mapModels.begin()->first == u"Unspecified Model";
      if (!unspecified) name = AppendDriverSuffix(name);
      std::u16string unique;
      if (MakeUniqueShareName(taken, name, &unique, u"", TRUE)) name = unique;
      // A printer name from the command line replaces the proposal for every row, so it passes
      // through the uniqueness step again; a second row would otherwise repeat the first.
      const std::u16string& given = theApp.GetCmdPrinterName();
      if (!given.empty()) {
        name = given;
        if (MakeUniqueShareName(taken, name, &unique, u"", TRUE)) name = unique;
      }
      m_vecRowPrinterNames.push_back(name);
      // From here szModel holds the proposed printer name and no longer the model;
      // RestoreTargetNames brings the model back from the plain targets.
      SetField(target.szModel, kModelField, name);
      // The markers are removed from a copy for display; the target keeps its port name as it was.
      std::u16string port = target.szPortName;
      for (std::u16string_view marker : {u"/Manual", u"/Qpu", u"/UNC", u"/LPT"}) EraseAll(port, marker);
      m_listPrinters.AddItem({CString(name.c_str()), CString(u"-1"), CString(port.c_str()), CString(u"-1")});
      std::u16string share = name;
      // The slash goes because IsValidShareName refuses it, and the cut to 70 comes before the
      // uniqueness step so that the text compared is the shortened one.
      EraseAll(share, u"/");
      share = share.substr(0, kShareLimit);
      if (MakeUniqueShareName(taken, share, &unique, u"", TRUE)) share = unique;
      m_vecRowShareNames.push_back(share);
      m_vecRowShareFlags.push_back(0);
      taken.push_back(name);
      taken.push_back(share);
    }
  }
  m_listPrinters.EnsureVisible(0, FALSE);
  m_listPrinters.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
  // The state change makes the list view send LVN_ITEMCHANGED, and through it
  // OnItemChangedPrinterList loads row 0 into the edits.
  m_listPrinters.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_listPrinters.Invalidate();
  ::UpdateWindow(m_listPrinters.m_hWnd);
}

void CLogicalPrinterDlg::OnItemChangedPrinterList() {
  // Has to be updated before the edits are filled: setting their text can raise EN_CHANGE, whose
  // handlers write to the row this index names. A stale index would put the new row's name into
  // the old row. It is -1 when nothing is selected.
  m_nSelectedIndex = m_listPrinters.GetNextItem(-1, LVNI_SELECTED);
  m_checkDefault.SetCheck(m_nSelectedIndex == theApp.m_nDefaultPrinterIndex ? theApp.m_bDefaultPrinter : 0);
  UpdateShareControls();
  const int mode = theApp.m_nInstallMode;
  const auto row = static_cast<size_t>(m_nSelectedIndex);
  if ((mode == 1 || mode == 2) && m_nSelectedIndex >= 0 && row < theApp.m_vecInstallTargets.size()) {
    if (row < theApp.m_vecInstallTargetsPlain.size()) theApp.m_installTargetPlain = theApp.m_vecInstallTargetsPlain[row];
    theApp.m_installTarget = theApp.m_vecInstallTargets[row];
    // Again for the row now selected: the first call saw the row before.
    UpdateShareControls();
    ::SetWindowTextW(m_editPrinterName.m_hWnd, theApp.m_vecInstallTargets[row].szModel);
    if (row < m_vecRowShareNames.size()) ::SetWindowTextW(m_editShareName.m_hWnd, m_vecRowShareNames[row].c_str());
    // UpdateShareControls enabled these by UNC name alone; here the row's own share flag decides.
    const bool shared = IsShared(row);
    m_editShareName.EnableWindow(shared);
    m_shareLabel.EnableWindow(shared);
    m_checkShare.SetCheck(shared ? 1 : 0);
  }
  m_checkDefault.Invalidate();
  m_nFocusCtrlID = kListId;
}

void CLogicalPrinterDlg::UpdateShareControls() {
  // A printer reached through a network path is shared already.
  const bool unc = theApp.m_installTarget.szUncName[0] != 0;
  // Works from theApp.m_installTarget, so that must be current before the call. Enabling here is
  // provisional: callers then disable the label and edit when the row is not shared.
  for (CWnd* w : {static_cast<CWnd*>(&m_checkShare), static_cast<CWnd*>(&m_shareLabel), static_cast<CWnd*>(&m_editShareName)}) {
    w->EnableWindow(!unc);
    w->ShowWindow(unc ? SW_HIDE : SW_SHOW);
  }
}

// The flag is kept per row, so each printer remembers its own choice when the selection moves.
// With no valid row only the controls change.
void CLogicalPrinterDlg::OnClickedShare() {
  const bool on = IsChecked(m_checkShare.m_hWnd);
  const auto row = static_cast<size_t>(m_nSelectedIndex);
  if (m_nSelectedIndex >= 0 && row < m_vecRowShareFlags.size()) m_vecRowShareFlags[row] = on ? 1 : 0;
  m_shareLabel.EnableWindow(on);
  m_editShareName.EnableWindow(on);
  m_editShareName.EnableInnerButton();
  InvalidateStaticChildren();
  Invalidate();
}

// One index covers the whole list. Checking the box on row 2 sets it to 2, and going back to row 0
// then shows the box off, because 0 is not the default index. Clearing the box leaves the index
// alone and only turns m_bDefaultPrinter off.
void CLogicalPrinterDlg::OnClickedDefault() {
  if (!::GetFocus()) return;
  if (IsChecked(m_checkDefault.m_hWnd)) {
    theApp.m_bDefaultPrinter = TRUE;
    theApp.m_nDefaultPrinterIndex = m_nSelectedIndex;
  } else {
    theApp.m_bDefaultPrinter = FALSE;
  }
}

void CLogicalPrinterDlg::OnEnChangeEditPrintername() {
  theApp.WriteLog(theApp.m_log, TRUE, u"Start OnEnChangeEditPrintername()");
  const int mode = theApp.m_nInstallMode;
  const auto row = static_cast<size_t>(m_nSelectedIndex);
  // GetFocus is null while no window of this thread has the focus; text changes that arrive then
  // are not stored.
  if (::GetFocus() && (mode == 1 || mode == 2) && m_nSelectedIndex >= 0 && row < theApp.m_vecInstallTargets.size()) {
    const std::u16string name = TrimRight(EditText(m_editPrinterName.m_hWnd));
    theApp.m_strInstallModel = name;
    // The name is stored in both the target and the row vector, and they must stay equal:
    // CheckPrinterNames reads the target, the duplicate checks read the vector. Trailing blanks
    // are dropped from both while the edit keeps what was typed.
    SetField(theApp.m_vecInstallTargets[row].szModel, kModelField, name);
    if (row < m_vecRowPrinterNames.size()) m_vecRowPrinterNames[row] = name;
    m_listPrinters.SetItemText(m_nSelectedIndex, 0, CString(name.c_str()));
    theApp.WriteLog(theApp.m_log, TRUE, u"m_nSelectedIndex = %d", m_nSelectedIndex);
    theApp.WriteLog(theApp.m_log, TRUE, u"ModelName = %s", name);
  }
  theApp.WriteLog(theApp.m_log, TRUE, u"End OnEnChangeEditPrintername()");
}

void CLogicalPrinterDlg::OnEnChangeEditSharename() {
  const auto row = static_cast<size_t>(m_nSelectedIndex);
  // An unshared row keeps its proposed share name, whatever text is put into the edit.
  if (m_nSelectedIndex < 0 || !IsShared(row) || row >= m_vecRowShareNames.size()) return;
  m_vecRowShareNames[row] = EditText(m_editShareName.m_hWnd).substr(0, kShareLimit);
}

void CLogicalPrinterDlg::Message(std::u16string_view name, UINT id, HWND edit) {
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, u"IDS_ERR_TITLE", 574, 0, 0, 40);
  ShowMask(FALSE);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

BOOL CLogicalPrinterDlg::CheckPrinterNames() const {
  for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets)
    if (!IsValidPrinterName(t.szModel)) return FALSE;
  return TRUE;
}

// Names of unshared rows are skipped, so a bad one does not block the installation.
BOOL CLogicalPrinterDlg::CheckShareNames() const {
  for (size_t i = 0; i < m_vecRowShareNames.size(); ++i)
    if (IsShared(i) && !IsValidShareName(m_vecRowShareNames[i])) return FALSE;
  return TRUE;
}

// The row must be a valid index. It is compared with all other rows without regard to ASCII case,
// so "Office" and "OFFICE" clash.
BOOL CLogicalPrinterDlg::HasDuplicatePrinterName(size_t row) const {
  for (size_t k = 0; k < m_vecRowPrinterNames.size(); ++k)
    if (k != row && SameText(m_vecRowPrinterNames[k], m_vecRowPrinterNames[row])) return TRUE;
  return FALSE;
}

// Looks only at later rows: ValidateNames calls it for each row in turn, so every pair of share
// names is still met once, from its lower row. The printer names of later rows are compared too.
BOOL CLogicalPrinterDlg::HasDuplicateShareName(size_t row) const {
  const std::u16string& share = m_vecRowShareNames[row];
  for (size_t k = row + 1; k < m_vecRowShareNames.size(); ++k)
    if (SameText(share, m_vecRowShareNames[k]) || (k < m_vecRowPrinterNames.size() && SameText(share, m_vecRowPrinterNames[k])))
      return TRUE;
  return FALSE;
}

BOOL CLogicalPrinterDlg::ValidateNames() {
  const std::u16string copyWord = GetLocalizedString(u"MSG_COPY", 399, GetPageLanguage());
  // Reset on each attempt, so an earlier failure does not stick.
  m_bNamesValid = TRUE;
  if (!CheckPrinterNames()) {
    // No message can be answered in silent mode. TRUE lets OnClickedInstall go on to close the
    // page, and m_bNamesValid tells it to end with an error code instead of the progress page.
    if (theApp.m_bSilentMode) {
      m_bNamesValid = FALSE;
      return TRUE;
    }
    Message(u"MSG_ERR_INCORRECT_PRINTERNAME", 417, m_editPrinterName.m_hWnd);
    return FALSE;
  }
  std::vector<std::u16string> taken;
  // Read afresh, since printers may have been added after the list was filled. It holds existing
  // names only, so clashes between rows need the HasDuplicate methods.
  GetPrinterAndShareNames(taken);
  // With a null output and FALSE the call serves only as a question: nonzero means that the name
  // is in use.
  auto isTaken = [&taken, &copyWord](const std::u16string& name) {
    return MakeUniqueName(taken, name, nullptr, copyWord, FALSE) != 0;
  };
  const size_t rows = m_vecRowPrinterNames.size();
  bool anyShared = false;
  for (size_t i = 0; i < rows; ++i) anyShared = anyShared || IsShared(i);
  // Without a shared row the share names are not examined at all; OnClickedInstall empties them
  // before passing them on.
  if (!anyShared) {
    for (size_t j = 0; j < rows; ++j)
      if (isTaken(m_vecRowPrinterNames[j]) || HasDuplicatePrinterName(j)) {
        Message(u"MSG_ERR_REPEAT_PRINTERNAME", 420, m_editPrinterName.m_hWnd);
        return FALSE;
      }
    return TRUE;
  }
  if (!CheckShareNames()) {
    Message(u"MSG_ERR_INCORRECT_SHARENAME", 418, m_editShareName.m_hWnd);
    return FALSE;
  }
  for (size_t j = 0; j < rows; ++j) {
    const std::u16string share = j < m_vecRowShareNames.size() ? m_vecRowShareNames[j] : u"";
    // Tested before the plain printer name clash, which would also catch this row but report only
    // half of the problem.
    if (IsShared(j) && isTaken(m_vecRowPrinterNames[j]) && IsLocalShareName(share)) {
      Message(u"MSG_ERR_REPEAT_PRINTERNAME_SHARENAME", 422, m_editPrinterName.m_hWnd);
      return FALSE;
    }
    if (isTaken(m_vecRowPrinterNames[j]) || HasDuplicatePrinterName(j)) {
      Message(u"MSG_ERR_REPEAT_PRINTERNAME", 420, m_editPrinterName.m_hWnd);
      return FALSE;
    }
  }
  // Once one row is shared, this loop visits the unshared rows too; only the IsLocalShareName test
  // depends on the row's flag.
  for (size_t i = 0; i < m_vecRowShareNames.size(); ++i) {
    const std::u16string& share = m_vecRowShareNames[i];
    if ((IsShared(i) && IsLocalShareName(share)) || HasDuplicateShareName(i) || ShareNameExists(share) ||
        isTaken(share)) {
      Message(u"MSG_ERR_REPEAT_SHARENAME", 421, m_editShareName.m_hWnd);
      return FALSE;
    }
  }
  return TRUE;
}

void CLogicalPrinterDlg::OnClickedInstall() {
  theApp.m_bBackPressed = FALSE;
  if (!ValidateNames()) return;
  // Comes after validation, so a refused name leaves the cursor alone; the early returns below
  // each undo it with DoWaitCursor(0).
  theApp.DoWaitCursor(1);
  theApp.m_bSharePrinter = IsChecked(m_checkShare.m_hWnd) ? TRUE : FALSE;
  theApp.m_strShareName.clear();
  if (m_nSelectedIndex >= 0 && static_cast<size_t>(m_nSelectedIndex) < theApp.m_vecInstallTargets.size() &&
      EditText(m_editPrinterName.m_hWnd).empty()) {
    ::SetFocus(m_editPrinterName.m_hWnd);
    theApp.DoWaitCursor(0);
    return;
  }
  auto& plain = theApp.m_vecInstallTargetsPlain;
  const auto& install = theApp.m_vecInstallTargets;
  // Drops plain entries whose IPv4 address no longer occurs among the targets: with three plain
  // entries and two targets left, the one without a counterpart goes. Two empty addresses count as
  // equal, so an entry without an address stays if some target has none either.
  if (install.size() < plain.size()) {
    plain.erase(std::remove_if(plain.begin(), plain.end(),
                               [&install](const WIZARD_TARGET& p) {
                                 return std::none_of(install.begin(), install.end(), [&p](const WIZARD_TARGET& t) {
                                   return SameText(t.szIPv4Address, p.szIPv4Address);
                                 });
                               }),
                plain.end());
  }
  // Printers added by hand carry the name of the first supported model.
  std::u16string display;
  if (gINIFile && !gINIFile->m_vecSupportModels.empty()) {
    const std::u16string& supported = gINIFile->m_vecSupportModels[0];
    for (const auto& [key, model] : gINIFile->m_mapModels)
      if (key == supported && !model.m_strFullModelName.empty()) {
        display = model.m_strFullModelName;
        break;
      }
    // Used when no full model name was found. Trim removes the leading blank that an empty
    // manufacturer would leave.
    if (display.empty()) display = Trim(gINIFile->m_strSupportManufacturer + u" " + supported);
  }
  for (WIZARD_TARGET& p : plain)
    if (std::u16string(p.szModel).find(u"/Manual") != std::u16string::npos) SetField(p.szModel, kModelField, display);
  // These two values describe the selected row only; the shares of all rows travel in
  // m_vecShareNames below.
  if (theApp.m_bSharePrinter) {
    const std::u16string share = EditText(m_editShareName.m_hWnd);
    if (share.empty()) {
      ::SetFocus(m_editShareName.m_hWnd);
      theApp.DoWaitCursor(0);
      return;
    }
    theApp.m_strShareName = share;
  }
  // Emptied and not erased, so that entry i still belongs to target i; an empty entry means that
  // the printer is not shared.
  for (size_t i = 0; i < m_vecRowShareNames.size(); ++i)
    if (!IsShared(i)) m_vecRowShareNames[i].clear();
  theApp.m_vecShareNames = m_vecRowShareNames;
  // The command line switch wins over a box cleared on the page.
  if (theApp.m_commandLine.defaultPrinter) theApp.m_bDefaultPrinter = TRUE;
  m_nNextDlg = PAGE_PROGRESS;
  // Reached with invalid names only in silent mode, where ValidateNames returned TRUE: the wizard
  // gets no next page and result code 87.
  if (theApp.m_bSilentMode && !m_bNamesValid) {
    m_nNextDlg = PAGE_NONE;
    theApp.SetResultCode(87);
  }
  SaveWindowPosition();
  CDialog::OnOK();
}

// Undoes the renaming by index, so it relies on both vectors having the same order, and stops at
// the shorter one. With no targets the current target stays as it is.
void CLogicalPrinterDlg::RestoreTargetNames() {
  auto& install = theApp.m_vecInstallTargets;
  const auto& plain = theApp.m_vecInstallTargetsPlain;
  for (size_t i = 0; i < install.size() && i < plain.size(); ++i) SetField(install[i].szModel, kModelField, plain[i].szModel);
  theApp.m_nDefaultPrinterIndex = 0;
  if (!install.empty() && !plain.empty()) {
    theApp.m_installTargetPlain = plain[0];
    theApp.m_installTarget = install[0];
  }
  theApp.m_strInstallModel = theApp.m_installTarget.szModel;
  theApp.m_bDefaultPrinter = TRUE;
  m_vecRowShareNames.clear();
}

void CLogicalPrinterDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  bool changed = false;
  for (size_t i = 0; i < theApp.m_vecInstallTargets.size(); ++i)
    if (i >= m_vecRowPrinterNames.size() || m_vecRowPrinterNames[i] != theApp.m_vecInstallTargets[i].szModel) changed = true;
  // The two texts are compared with those recorded when the page was shown, so untouched proposals
  // do not trigger the question about losing settings.
  changed = changed || IsChecked(m_checkShare.m_hWnd) || EditText(m_editShareName.m_hWnd) != m_strShareNameAtShow ||
            EditText(m_editPrinterName.m_hWnd) != m_strPrinterNameAtShow || theApp.m_nDefaultPrinterIndex != 0 ||
            !IsChecked(m_checkDefault.m_hWnd);
  if (changed) {
    ShowMask(TRUE);
    const int answer = ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"IDS_MSG_LOSE_SETTING", 1764, u"IDS_ERR_TITLE",
                                               574, 1, 0, 40);
    ShowMask(FALSE);
    if (answer != IDOK) {
      theApp.DoWaitCursor(0);
      return;
    }
  }
  // Must come before the model lookup below, which searches szModel for a model key; a printer
  // renamed to "Reception" would match none.
  RestoreTargetNames();
  theApp.m_bBackPressed = TRUE;
  SaveWindowPosition();
  CDialog::OnOK();
  // The starting answer, kept when there is no INI file or no target matches a model.
  m_nNextDlg = PAGE_SELECT_PRINTER_DRIVERS;
  if (gINIFile) {
    const LANGID language = GetPageLanguage();
    for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets) {
      const std::u16string model(t.szModel);
      bool settled = false;
      for (const auto& [key, m] : gINIFile->m_mapModels) {
        // A substring test, so several keys can fit one target: both "AB10" and "AB100" occur in
        // "AB100 PCL".
        if (model.find(key) == std::u16string::npos) continue;
        bool stockwatch = false;
        // A path with language 0 counts for every page language.
        for (const LANG_VALUE& v : m.m_vecStockwatchQSPath)
          if (v.nLangID == language || v.nLangID == 0) stockwatch = true;
        const bool nothingToChoose = (m.m_nDriverCount == 2 && (m.m_dwDriverMask & kDriverScan) && m.m_nScanConnection == 2) ||
                                     (m.m_nDriverCount == 1 && !stockwatch);
        // A model that leaves nothing to choose selects an earlier page but lets the search go on.
        // The first match with a real choice ends both loops, so a single such target is enough to
        // return to the driver page.
        if (nothingToChoose) {
          m_nNextDlg = theApp.m_flow == 5 ? PAGE_ADD_PRINTER_EXP : theApp.m_flow == 6 ? PAGE_ADD_PRINTER_EXP_MM
                                                                                       : PAGE_PRINTER_DISCOVERY;
          continue;
        }
        m_nNextDlg = PAGE_SELECT_PRINTER_DRIVERS;
        settled = true;
        break;
      }
      if (settled) break;
    }
  }
  // Done after the loops, so the lookup above covers only the targets that were still in the
  // installation list.
  if (theApp.m_vecInstallTargets.size() < theApp.m_vecCheckedTargets.size()) theApp.m_vecInstallTargets = theApp.m_vecCheckedTargets;
}

// When the list had the focus before the exit question, it gets it back here and the base handling
// is skipped.
void CLogicalPrinterDlg::OnConfirmExitEnd(int button) {
  if (button == 1 && m_nFocusCtrlID == kListId) {
    ::SetFocus(m_listPrinters.m_hWnd);
    return;
  }
  CWizardPage::OnConfirmExitEnd(button);
}

LRESULT CLogicalPrinterDlg::OnMessageRunAsSilentMode(WPARAM, LPARAM) {
  // The wait blocks this window's thread, so the worker must not be waiting for this window to
  // answer a sent message, or neither would continue. Clearing the handle keeps a second call from
  // closing it twice.
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (theApp.m_bSilentMode) {
    OnClickedInstall();
    // Closes the page even if OnClickedInstall returned early, because nobody is there to correct
    // a name.
    SaveWindowPosition();
    CDialog::OnOK();
  }
  return 0;
}

BOOL CLogicalPrinterDlg::PreTranslateMessage(MSG* msg) {
  HWND focus = ::GetFocus();
  // Records where Tab is about to go, before the base class moves the focus, so that WM_ACTIVATE
  // can return there later.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && focus) {
    const BOOL backwards = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, focus, backwards)) m_nFocusCtrlID = ::GetDlgCtrlID(next);
  }
  if (msg->message == WM_LBUTTONDOWN && focus) {
    m_nFocusCtrlID = ::GetDlgCtrlID(focus);
    static constexpr int kClickable[] = {kNameEditId, kShareEditId, kListId, kShareId, kDefaultId};
    for (int id : kClickable) {
      HWND control = ::GetDlgItem(m_hWnd, id);
      // The click may land on a child window inside one of these controls; it is then counted as a
      // click on the control itself.
      if (control && (msg->hwnd == control || ::IsChild(control, msg->hwnd))) {
        m_nFocusCtrlID = id;
        ::SetFocus(control);
      }
    }
  }
  if (msg->message == WM_LBUTTONUP && m_nFocusCtrlID == kListId && focus) {
    // A press on the close or minimize button let go elsewhere.
    HWND close = ::GetDlgItem(m_hWnd, 100001), minimize = ::GetDlgItem(m_hWnd, 100002);
    if (focus == close || focus == minimize) {
      bool inside = false;
      for (HWND button : {close, minimize}) {
        RECT r{};
        // Both msg->pt and the window rectangle are in screen coordinates; the right and bottom
        // edges lie outside.
        if (button && ::GetWindowRect(button, &r) && msg->pt.x >= r.left && msg->pt.x < r.right && msg->pt.y >= r.top && msg->pt.y < r.bottom) inside = true;
      }
      if (!inside) {
        ::SetFocus(m_listPrinters.m_hWnd);
        return TRUE;
      }
    }
  }
  return CWizardPage::PreTranslateMessage(msg);
}

BOOL CLogicalPrinterDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const UINT code = HIWORD(wParam);
      // The edit notifications are tested first because EN_CHANGE is 0x0300 and the code > 1 test
      // below would pass it to the base class. What remains is 0, a click, or 1, an accelerator.
      if (code == EN_CHANGE && id == kNameEditId) {
        OnEnChangeEditPrintername();
      } else if (code == EN_CHANGE && id == kShareEditId) {
        OnEnChangeEditSharename();
      } else if (code > 1) {
        break;
      } else if (id == kInstallId) {
        OnClickedInstall();
      } else if (id == kBackId) {
        OnClickedBack();
      } else if (id == kShareId) {
        OnClickedShare();
      } else if (id == kDefaultId) {
        OnClickedDefault();
      } else {
        break;
      }
      *result = 0;
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->idFrom == kListId && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Moving the selection also notifies for the row that loses it, with a new state of 0;
        // only the row that gains a state is loaded.
        if (change->uNewState != 0) OnItemChangedPrinterList();
        *result = 0;
        return TRUE;
      }
      break;
    }
    case WM_SHOWWINDOW: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      if (wParam) {
        // Taken after the base class has handled the showing; OnClickedBack compares against these
        // texts.
        m_strPrinterNameAtShow = EditText(m_editPrinterName.m_hWnd);
        m_strShareNameAtShow = EditText(m_editShareName.m_hWnd);
      }
      return handled;
    }
    case WM_SYSCOMMAND: {
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      if (m_nFocusCtrlID == kListId) ::SetFocus(m_listPrinters.m_hWnd);
      return handled;
    }
    case WM_ACTIVATE: {
      const BOOL handled = CTemplateDlg::OnWndMsg(message, wParam, lParam, result);
      // A nonzero high word means that the window is minimized, so there is no focus to restore
      // yet.
      if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam)) return handled;
      HWND control = ::GetDlgItem(m_hWnd, m_nFocusCtrlID);
      // The edits and the list get the focus directly. Other controls go through WM_NEXTDLGCTL,
      // which also keeps the dialog's default button in step; its last argument of 1 says that a
      // window handle is passed.
      if (m_nFocusCtrlID == kNameEditId || m_nFocusCtrlID == kShareEditId) {
        ::SetFocus(control);
      } else if (m_nFocusCtrlID == kListId) {
        ::SetFocus(m_listPrinters.m_hWnd);
      } else if (control) {
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), 1);
      }
      m_bMinimized = 0;
      return handled;
    }
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
