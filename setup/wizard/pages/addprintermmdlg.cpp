/*
 * Runs the add-printer page with a two-list model choice on top of CAddPrinterTemplateDlg, which
 * supplies the port fields, the input checks and the building of the target. A change in either
 * list refills the port types for the model now named and then lets OnSelchangePortType arrange
 * the fields. Next reads the edits, checks model and input, stores one target in theApp's lists
 * and moves to the discovery page.
 */
#include "addprintermmdlg.h"

#include "app/setuputilityapp.h"
#include "config/commoninifile.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "app/uihelpers.h"

void CAddPrinterMMDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kAddTitleId, m_title);
  DDX_Control(dx, kAddPortTypeId, m_comboPortType);
  DDX_Control(dx, kAddBrowseId, m_linkBrowse);
  DDX_Control(dx, kAddPortLabelId, m_labelPort);
  DDX_Control(dx, kAddPortTypeLabelId, m_labelPortType);
  DDX_Control(dx, kAddAddressLabelId, m_labelAddress);
  DDX_Control(dx, kAddPortId, m_editPort);
  DDX_Control(dx, kAddAddressId, m_editAddress);
  ExchangeTexts(dx);
  DDX_Control(dx, kAddBackId, m_btnBack);
  DDX_Control(dx, kAddNextId, m_btnNext);
  DDX_Control(dx, kAddModelLabelId, m_labelModel);
  DDX_Control(dx, kAddModelId, m_comboModel);
  DDX_Control(dx, kAddModel2Id, m_comboModel2);
  m_editAddress.SendMessage(EM_LIMITTEXT, kAddressLimit, 0);
}

// Calls CWizardPage directly and not the template's version, so the address-information box and
// theApp.m_bManualAddressSearch are not touched here.
BOOL CAddPrinterMMDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  UpdatePortNameLimit();
  m_editAddress.EnableInnerButton();
  m_editPort.EnableInnerButton();
  return TRUE;
}

void CAddPrinterMMDlg::LayoutControls() {
  Place(m_title, 119, 154, 700, 35);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  m_comboModel.SetOption(75);
  m_comboModel2.SetOption(75);
  Place(m_labelModel, 120, 200, 200, 20);
  Place(m_comboModel, 340, 200, 140, 26);
  Place(m_comboModel2, 495, 200, 185, 26);
  Place(m_labelPortType, 120, 240, 200, 20);
  Place(m_comboPortType, 340, 240, 200, 26);
  Place(m_labelAddress, 120, 280, 200, 20);
  Place(m_editAddress, 340, 280, 200, 26);
  Place(m_labelPort, 120, 320, 200, 20);
  Place(m_editPort, 340, 320, 200, 26);
  Place(m_linkBrowse, 560, 282, 100, 20);
}

// The two special texts come from the configuration. The "other model" text in the first list is
// dropped and the second text stands alone; the "none" text in the second list leaves the first
// alone. Otherwise "AB" and "12" give "AB12".
std::u16string CAddPrinterMMDlg::TwoLevelName() const {
  const std::u16string a = ComboText(m_comboModel), b = ComboText(m_comboModel2);
  if (gCommonINIFile && EqualsNoCase(a, gCommonINIFile->m_strOtherModelText)) return b;
  if (gCommonINIFile && EqualsNoCase(b, gCommonINIFile->m_strModelNoneText)) return a;
  return a + b;
}

// A model's default name wins when the joined text is its key. Without one, the name is the
// manufacturer, a blank and the joined text; without gINIFile it is the joined text alone.
std::u16string CAddPrinterMMDlg::PrinterName() const {
  const std::u16string name = TwoLevelName();
  if (!gINIFile) return name;
  for (const auto& [key, model] : gINIFile->m_mapModels)
    if (key == name && !model.m_strDefaultName.empty()) return model.m_strDefaultName;
  return TrimBlanks(gINIFile->m_strSupportManufacturer) + u" " + name;
}

void CAddPrinterMMDlg::FillTwoLevelPortTypes() { FillPortTypeList(FindModel(PrinterName())); }

void CAddPrinterMMDlg::FillLevel1List() {
  m_comboModel.SendMessage(CB_RESETCONTENT, 0, 0);
  m_comboModel.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  if (gCommonINIFile)
    for (const MODEL_GROUP& group : gCommonINIFile->m_vecGroups)
      m_comboModel.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(group.strName.c_str()));
  m_comboModel.SendMessage(CB_SETCURSEL, 0, 0);
}

void CAddPrinterMMDlg::ResetPortType() {
  m_comboModel2.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  SelectPortType(kPortTypeTcp);
  OnSelchangePortType();
}

// The port types have to be in their list before ResetPortType runs, because SelectPortType can
// only select a row that exists.
void CAddPrinterMMDlg::OnShown() {
  FillLevel1List();
  FillTwoLevelPortTypes();
  ResetPortType();
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnNext.m_hWnd), TRUE);
}

void CAddPrinterMMDlg::OnSelchangeLevel1() {
  m_nModelIndex = static_cast<int>(m_comboModel.SendMessage(CB_GETCURSEL, 0, 0));
  m_comboModel2.SendMessage(WM_CLEAR, 0, 0);
  m_comboModel2.SendMessage(CB_RESETCONTENT, 0, 0);
  m_comboModel2.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  // Row 0 is the blank one, so row 3 means group 2. The size test keeps a row without a group from
  // indexing past the vector.
  if (m_nModelIndex > 0 && gCommonINIFile &&
      static_cast<size_t>(m_nModelIndex - 1) < gCommonINIFile->m_vecGroups.size()) {
    for (const std::u16string& member : gCommonINIFile->m_vecGroups[static_cast<size_t>(m_nModelIndex - 1)].vecMembers) {
      const LRESULT at = m_comboModel2.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(member.c_str()));
      // Members carry their row number, 1 or more, while the blank row keeps the default 0.
      // OnSelchangeLevel2 uses this to tell a model from no choice.
      if (at >= 0) m_comboModel2.SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), at);
    }
  }
  m_comboModel2.SendMessage(CB_SETCURSEL, 0, 0);
  // Has to follow CB_SETCURSEL: PrinterName reads the selected rows, and after CB_RESETCONTENT
  // there is none.
  FillTwoLevelPortTypes();
  SelectPortType(kPortTypeTcp);
  OnSelchangePortType();
  ::InvalidateRect(m_comboModel2.m_hWnd, nullptr, TRUE);
}

void CAddPrinterMMDlg::OnSelchangeLevel2() {
  // Read before the refill, which empties the port type list and loses the selection.
  const int remembered = CurrentPortType();
  FillTwoLevelPortTypes();
  const LRESULT at = m_comboModel2.SendMessage(CB_GETCURSEL, 0, 0);
  const LRESULT data = at >= 0 ? m_comboModel2.SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(at), 0) : 0;
  const CModelSetting* model = FindModel(PrinterName());
  // The blank row, a model that isn't found and a model without UNC support all go to TCP/IP.
  SelectPortType(data != 0 && model && model->m_bSupportUNC ? remembered : kPortTypeTcp);
  OnSelchangePortType();
}

BOOL CAddPrinterMMDlg::CheckModelChosen() {
  const std::u16string a = ComboText(m_comboModel), b = ComboText(m_comboModel2);
  if (!a.empty() && !b.empty()) return TRUE;
  Message(u"MSG_ERR_NOT_CHOOSE_MODEL", 1832);
  CWnd& empty = a.empty() ? static_cast<CWnd&>(m_comboModel) : static_cast<CWnd&>(m_comboModel2);
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(empty.m_hWnd), TRUE);
  return FALSE;
}

void CAddPrinterMMDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  CDataExchange dx(this, TRUE);
  // ValidateInput and BuildTarget work on the string members, so the edits are copied into them
  // first.
  ExchangeTexts(&dx);
  // The model is checked first and a failure there skips the input check, so the user gets one
  // message at a time.
  if (!CheckModelChosen() || !ValidateInput()) {
    theApp.DoWaitCursor(0);
    return;
  }
  theApp.m_bBackPressed = FALSE;
  // FALSE keeps the command line's community name out of the record.
  AddToFoundLists(BuildTarget(PrinterName(), CurrentPortType(), FALSE));
  m_nNextDlg = PAGE_PRINTER_DISCOVERY;
  SaveWindowPosition();
  OnOK();
}

BOOL CAddPrinterMMDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONUP) {
    HWND focus = ::GetFocus();
    m_nFocusCtrlID = focus ? ::GetDlgCtrlID(focus) : 0;
    // A release that closes the second list's drop-down is the list's own.
    if (m_comboModel2.SendMessage(CB_GETDROPPEDSTATE, 0, 0)) return CWizardPage::PreTranslateMessage(msg);
  }
  return CAddPrinterTemplateDlg::PreTranslateMessage(msg);
}

BOOL CAddPrinterMMDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    // Both lists are handled before the template sees the message. It would otherwise answer
    // kAddModelId with OnSelchangeModel, which doesn't rebuild the second list.
    if (LOWORD(wParam) == kAddModelId) {
      OnSelchangeLevel1();
      *result = 0;
      return TRUE;
    }
    if (LOWORD(wParam) == kAddModel2Id) {
      OnSelchangeLevel2();
      *result = 0;
      return TRUE;
    }
  }
  return CAddPrinterTemplateDlg::OnWndMsg(message, wParam, lParam, result);
}
