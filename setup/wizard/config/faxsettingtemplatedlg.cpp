#include "faxsettingtemplatedlg.h"

#include <string>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/answerxml.h"
#include "config/faxtables.h"
#include "config/inifile.h"
#include "config/wirelesskeycheck.h"

namespace {

// The table kind and the record's pair of each list row.
constexpr int kRowKinds[kFaxListRows] = {kFaxCountry, kFaxLineType, kFaxTonePulse, kFaxReceiveMode, kFaxDRPDPattern};
constexpr FAX_SETTING_PAIR FAX_SETTINGS::*kRowPairs[kFaxListRows] = {
    &FAX_SETTINGS::country, &FAX_SETTINGS::lineType, &FAX_SETTINGS::tonePulse, &FAX_SETTINGS::receiveMode,
    &FAX_SETTINGS::drpdPattern};

struct HelpText {
  const char16_t* name;
  UINT id;
};
constexpr HelpText kHelpTexts[kFaxListRows + 2] = {
    {u"IDS_FAXSETTING_DLG_COUNTRY_GUIDE", 576},  {u"IDS_FAXSETTING_DLG_LINETYPE_GUIDE", 584},
    {u"IDS_FAXSETTING_DLG_TONE_PULSE_GUIDE", 588}, {u"IDS_FAXSETTING_DLG_RECEVEMODE_GUIDE", 586},
    {u"IDS_FAXSETTING_DLG_DRPD_GUIDE", 578},     {u"IDS_FAXSETTING_DLG_FAX_HEADER_GUIDE", 580},
    {u"IDS_FAXSETTING_DLG_FAX_NUMBER_GUIDE", 582}};

// The longest leading run of characters of `set` is the whole text.
bool IsSpanOfCharacters(std::u16string_view text, std::u16string_view set) {
  return text.find_first_not_of(set) == std::u16string_view::npos;
}

std::u16string ItemText(HWND list, LRESULT at) {
  const LRESULT length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  if (length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  return std::u16string(text.c_str());
}

}  // namespace

CFAXSettingTemplateDlg::CFAXSettingTemplateDlg() : CWizardPage(kFaxSettingTemplate) { m_nFocusCtrlID = kFaxNextId; }

BOOL CFAXSettingTemplateDlg::IsValidFaxHeaderName(std::u16string_view name) {
  return name.size() <= static_cast<size_t>(kFaxHeaderNameLimit) && IsPrintableAscii(name) &&
                 name.find(u'"') == std::u16string_view::npos
             ? TRUE
             : FALSE;
}

BOOL CFAXSettingTemplateDlg::IsValidFaxNumber(std::u16string_view number) {
  std::u16string lower(number);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return number.size() <= static_cast<size_t>(kFaxNumberLimit) && IsSpanOfCharacters(lower, u"0123456789 +") ? TRUE
                                                                                                               : FALSE;
}

void CFAXSettingTemplateDlg::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kFaxAppId, m_app);
  DDX_Control(dx, kFaxTitleId, m_title);
  for (int i = 0; i < kFaxListRows + 2; ++i) DDX_Control(dx, kFaxHelpIds[i], m_btnHelp[i]);
  for (int i = 0; i < kFaxListRows; ++i) DDX_Control(dx, kFaxListIds[i], m_lists[i]);
  DDX_Control(dx, kFaxNumberLabelId, m_faxNumberLabel);
  DDX_Control(dx, kFaxHeaderNameId, m_editHeaderName);
  DDX_Text(dx, kFaxHeaderNameId, m_strHeaderName);
  DDX_Control(dx, kFaxNumberId, m_editFaxNumber);
  DDX_Text(dx, kFaxNumberId, m_strFaxNumber);
  DDX_Control(dx, kFaxNextId, m_btnNext);
  DDX_Control(dx, kFaxBackId, m_btnBack);
  for (int i = 0; i < kFaxListRows; ++i) DDX_Control(dx, kFaxListLabelIds[i], m_listLabels[i]);
  DDX_Control(dx, kFaxHeaderLabelId, m_headerLabel);
  DDX_Control(dx, kFaxHiddenMessageId, m_hiddenMessage);
  DDX_Control(dx, kFaxHiddenTitleId, m_hiddenTitle);
}

BOOL CFAXSettingTemplateDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  FillLists();
  return TRUE;
}

void CFAXSettingTemplateDlg::InitControls() {
  const LANGID language = GetPageLanguage();
  const struct {
    int id;
    const char16_t* name;
    UINT text;
  } texts[] = {{kFaxTitleId, u"IDS_STATIC_DLG_TLT_FAX_SETTING", 695}, {1106, u"IDS_LABEL_COUNTRY", 605},
               {1119, u"IDS_LABEL_LINE", 616},          {1122, u"IDS_LABEL_TONE_PALSE", 619},
               {1121, u"IDS_LABEL_RECEIVE_MODE", 618},  {1107, u"IDS_LABEL_DRPD", 606},
               {kFaxHeaderLabelId, u"IDS_LABEL_HEADER_NAME", 608}, {kFaxNumberLabelId, u"IDS_LABEL_FAX_NUMBER", 607},
               {kFaxNextId, u"IDS_BTN_NEXT", 517}};
  for (const auto& t : texts) SetLocalizedDlgItemText(m_hWnd, t.id, t.name, t.text, language);
  // The band above already names the application; the empty name box
  // would only cover it.
  ::ShowWindow(m_app.m_hWnd, SW_HIDE);
  m_title.SetFontSize(23);
  m_btnNext.SetColorScheme(1);
  m_btnNext.SetTextFont(14, FALSE);
  m_btnBack.SetBitmaps(2030, 2030, 2032, 2031, 2033);
  m_tipSettings.Create(this, TRUE);
  m_tipFaxNumber.Create(this, TRUE);
  m_tipSettings.EnableParentNotify(TRUE);
  m_tipFaxNumber.EnableParentNotify(TRUE);
  for (int i = 0; i < kFaxListRows + 2; ++i) {
    SetLocalizedDlgItemText(m_hWnd, kFaxHelpIds[i], u"IDS_BTN_WHAT", 523, language);
    m_btnHelp[i].SetBitmaps(2039, 0, 0, 0, 0);
    const bool number = i == kFaxListRows + 1;
    SetToolTipTitledText(number ? m_tipFaxNumber : m_tipSettings, &m_btnHelp[i], kHelpTexts[i].name, kHelpTexts[i].id,
                         u"IDS_TITLE_TOOLTIP_MSG", 799, language, number ? 341 : 323, u"");
  }
  m_editHeaderName.SendMessage(EM_LIMITTEXT, kFaxHeaderNameLimit, 0);
  m_editFaxNumber.SendMessage(EM_LIMITTEXT, kFaxNumberLimit, 0);
  for (UXStyle::CUXEditBox* edit : {&m_editHeaderName, &m_editFaxNumber}) {
    edit->EnableInnerButton();
    edit->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 24));
  }
}

void CFAXSettingTemplateDlg::LayoutControls() {
  Place(m_app.m_hWnd, 118, 67, 200, 80);
  Place(m_title.m_hWnd, 119, 156, 800, 30);
  Place(m_btnBack.m_hWnd, 55, 147, 47, 47);
  Place(m_btnNext.m_hWnd, 740, 480, 160, 40);
  for (int i = 0; i < kFaxListRows; ++i) {
    Place(m_listLabels[i].m_hWnd, 120, 205 + 40 * i, 190, 25);
    Place(m_lists[i].m_hWnd, 315, 200 + 40 * i, 240, 20);
    Place(m_btnHelp[i].m_hWnd, 575, 200 + 40 * i, 23, 23);
  }
  Place(m_headerLabel.m_hWnd, 120, 405, 190, 25);
  Place(m_editHeaderName.m_hWnd, 315, 400, 240, 26);
  Place(m_btnHelp[kFaxListRows].m_hWnd, 575, 400, 23, 23);
  Place(m_faxNumberLabel.m_hWnd, 120, 445, 190, 25);
  Place(m_editFaxNumber.m_hWnd, 315, 440, 240, 26);
  Place(m_btnHelp[kFaxListRows + 1].m_hWnd, 575, 440, 23, 23);
}

void CFAXSettingTemplateDlg::FillLists() {
  const CodeArray* reported[] = {&theApp.m_faxCountryList, &theApp.m_faxLineTypeList, &theApp.m_faxTonePulseList};
  for (int i = 0; i < kFaxListRows; ++i) {
    m_lists[i].SendMessage(CB_RESETCONTENT, 0, 0);
    int count = 0;
    const FAX_TABLE_ENTRY* rows = FaxTable(kRowKinds[i], &count);
    if (i < 3) {
      // The printer's choices in its order; a code of no row is left out.
      for (int k = 0; k < reported[i]->count; ++k)
        if (const FAX_TABLE_ENTRY* row = FaxTableEntryFromCode(kRowKinds[i], reported[i]->codes[k]))
          AddLocalizedComboItem(static_cast<UINT>(row->label), &m_lists[i], row->code);
    }
    // A printer that lists no choice of its own (a plug-in whose settings
    // name none) still has a setting to change: the whole table.
    if (m_lists[i].SendMessage(CB_GETCOUNT, 0, 0) <= 0)
      for (int k = 0; k < count; ++k) AddLocalizedComboItem(static_cast<UINT>(rows[k].label), &m_lists[i], rows[k].code);
  }
}

void CFAXSettingTemplateDlg::SelectCurrentFaxSettings() {
  const FAX_SETTINGS& current = theApp.m_currentFaxSettings;
  for (int i = 0; i < kFaxListRows; ++i) {
    const int code = (current.*kRowPairs[i]).nValue;
    const LRESULT n = m_lists[i].SendMessage(CB_GETCOUNT, 0, 0);
    WPARAM chosen = 0;
    for (LRESULT k = 0; k < n; ++k)
      if (m_lists[i].SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(k), 0) == code) {
        chosen = static_cast<WPARAM>(k);
        break;
      }
    m_lists[i].SendMessage(CB_SETCURSEL, chosen, 0);
  }
  m_strHeaderName = CString(current.szHeaderName);
  m_strFaxNumber = CString(current.szFaxNumber);
  UpdateData(FALSE);
}

void CFAXSettingTemplateDlg::FocusControl(int id) {
  if (HWND w = ::GetDlgItem(m_hWnd, id)) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
}

void CFAXSettingTemplateDlg::ShowError(const char16_t* name, UINT id, int focus) {
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, name, id, u"IDS_ERR_TITLE", 574, 0x28, 0, 40);
  ShowMask(FALSE);
  FocusControl(focus);
}

BOOL CFAXSettingTemplateDlg::ValidateFaxInput() {
  if (!IsValidFaxHeaderName(m_strHeaderName.str())) {
    ShowError(u"MSG_ERR_INCORRECT_HEADER_NAME", 403, kFaxHeaderNameId);
    return FALSE;
  }
  if (!IsValidFaxNumber(m_strFaxNumber.str())) {
    ShowError(u"MSG_ERR_INCORRECT_FAX_NUMBER", 402, kFaxNumberId);
    return FALSE;
  }
  return TRUE;
}

void CFAXSettingTemplateDlg::SaveFaxSettings() {
  FAX_SETTINGS& settings = theApp.m_currentFaxSettings;
  // A list without a selection keeps the printer's value; the typed header
  // name and number are stored whatever the lists hold.
  for (int i = 0; i < kFaxListRows; ++i) {
    const LRESULT at = m_lists[i].SendMessage(CB_GETCURSEL, 0, 0);
    if (at < 0) continue;
    FAX_SETTING_PAIR& pair = settings.*kRowPairs[i];
    pair.nValue = static_cast<int>(m_lists[i].SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    CopyToField(pair.szText, 512, ItemText(m_lists[i].m_hWnd, at));
  }
  CopyToField(settings.szHeaderName, 512, m_strHeaderName.str());
  CopyToField(settings.szFaxNumber, 512, m_strFaxNumber.str());
}

void CFAXSettingTemplateDlg::Leave(int next) {
  m_nNextDlg = next;
  SaveWindowPosition();
  OnOK();
}

void CFAXSettingTemplateDlg::OnClickedBack() {
  theApp.DoWaitCursor(1);
  const CModelSetting* model =
      gINIFile && !gINIFile->m_mapModels.empty() ? &gINIFile->m_mapModels.begin()->second : nullptr;
  int next = m_nNextDlg;
  if (model && model->m_bConnectionUSB && !model->m_bConnectionNET) next = PAGE_CONNECT_TELEPHONE;
  else if (theApp.m_nConnectMethod == CONNECT_FAX_USB) next = PAGE_SELECT_METHOD;
  else if (theApp.m_nConnectMethod == CONNECT_FAX_NETWORK) next = PAGE_SELECT_PRINTER;
  Leave(next);
}

BOOL CFAXSettingTemplateDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDOWN) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus)) m_nFocusCtrlID = ::GetDlgCtrlID(focus);
  }
  for (UXStyle::CUXToolTip* tip : {&m_tipSettings, &m_tipFaxNumber})
    if (tip->m_hWnd) tip->RelayEvent(msg);
  // Past the page base: Escape goes to the dialog as Cancel.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}
