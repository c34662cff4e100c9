/*
 * Runs the existing-port page whose model is picked in two steps: the first list holds the groups
 * of gCommonINIFile, the second the members of the chosen group. Showing the page fills the first
 * list and the ports, and each change of the first list rebuilds the second. Next joins both texts
 * into a printer name, has BuildTargets make two records from it, and puts them on theApp's lists
 * before the dialog closes.
 */
#include "addprinterexpmmdlg.h"

#include "addprintertemplatedlg.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/commoninifile.h"
#include "config/inifile.h"
#include "config/inivalues.h"

void CAddPrinterExpMMDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kExpModel2Id, m_comboModel2);
  CAddPrinterExpDlg::DoDataExchange(dx);
}

void CAddPrinterExpMMDlg::LayoutControls() {
  Place(m_title, 119, 154, 700, 35);
  Place(m_btnBack, 55, 147, 47, 47);
  Place(m_btnNext, 740, 480, 160, 40);
  m_comboModel.SetOption(75);
  m_comboModel2.SetOption(75);
  Place(m_labelModel, 120, 200, 200, 20);
  Place(m_comboModel, 340, 200, 140, 26);
  Place(m_comboModel2, 495, 200, 185, 26);
  Place(m_labelPort, 120, 240, 200, 20);
  Place(m_comboPort, 340, 240, 200, 26);
}

void CAddPrinterExpMMDlg::FillLevel1List() {
  m_comboModel.SendMessage(CB_RESETCONTENT, 0, 0);
  // The blank row 0 stands for no choice, so group 0 sits at row 1. OnSelchangeModel takes that 1
  // off again, which holds as long as the list keeps the order of insertion.
  m_comboModel.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  if (gCommonINIFile)
    for (const MODEL_GROUP& group : gCommonINIFile->m_vecGroups)
      m_comboModel.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(group.strName.c_str()));
  m_comboModel.SendMessage(CB_SETCURSEL, 0, 0);
}

void CAddPrinterExpMMDlg::OnShown() {
  FillLevel1List();
  FillPortList();
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnNext.m_hWnd), TRUE);
}

void CAddPrinterExpMMDlg::OnSelchangeModel() {
  m_nModelIndex = static_cast<int>(m_comboModel.SendMessage(CB_GETCURSEL, 0, 0));
  m_comboModel2.SendMessage(WM_CLEAR, 0, 0);
  m_comboModel2.SendMessage(CB_RESETCONTENT, 0, 0);
  m_comboModel2.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  if (m_nModelIndex > 0 && gCommonINIFile &&
      static_cast<size_t>(m_nModelIndex - 1) < gCommonINIFile->m_vecGroups.size()) {
    for (const std::u16string& member : gCommonINIFile->m_vecGroups[static_cast<size_t>(m_nModelIndex - 1)].vecMembers) {
      const LRESULT at = m_comboModel2.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(member.c_str()));
      if (at >= 0) m_comboModel2.SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), at);
    }
  }
  m_comboModel2.SendMessage(CB_SETCURSEL, 0, 0);
  ::InvalidateRect(m_comboModel2.m_hWnd, nullptr, TRUE);
}

// Joins the two texts, unless one of the configured special texts leaves only the other. "AB" and
// "12" give "AB12"; if a model has that key and a default name, the default name is returned,
// otherwise the manufacturer, a blank and "AB12".
std::u16string CAddPrinterExpMMDlg::PrinterName() const {
  const std::u16string a = ComboText(m_comboModel), b = ComboText(m_comboModel2);
  std::u16string name = a + b;
  if (gCommonINIFile && EqualsNoCase(a, gCommonINIFile->m_strOtherModelText)) name = b;
  else if (gCommonINIFile && EqualsNoCase(b, gCommonINIFile->m_strModelNoneText)) name = a;
  if (!gINIFile) return name;
  for (const auto& [key, model] : gINIFile->m_mapModels)
    if (key == name && !model.m_strDefaultName.empty()) return model.m_strDefaultName;
  return TrimBlanks(gINIFile->m_strSupportManufacturer) + u" " + name;
}

BOOL CAddPrinterExpMMDlg::CheckModelChosen() {
  const std::u16string a = ComboText(m_comboModel), b = ComboText(m_comboModel2);
  if (!a.empty() && !b.empty()) return TRUE;
  ShowMask(TRUE);
  ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"MSG_ERR_NOT_CHOOSE_MODEL", 1832, u"", 0, 0, 0, 40);
  ShowMask(FALSE);
  // The first list is looked at first, because the second has no members until a group is chosen.
  CWnd& empty = a.empty() ? static_cast<CWnd&>(m_comboModel) : static_cast<CWnd&>(m_comboModel2);
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(empty.m_hWnd), TRUE);
  return FALSE;
}

void CAddPrinterExpMMDlg::OnClickedNext() {
  theApp.DoWaitCursor(1);
  if (!CheckModelChosen()) {
    theApp.DoWaitCursor(0);
    return;
  }
  WIZARD_TARGET install, plain;
  BuildTargets(PrinterName(), FALSE, install, plain);
  theApp.m_vecFoundTargets.push_back(install);
  theApp.m_vecInstallTargets.push_back(install);
  theApp.m_vecInstallTargetsPlain.push_back(plain);
  // The key is the map's size before the insert: with entries 0 and 1 present, the new one becomes
  // 2.
  theApp.m_mapListChecks[static_cast<int>(theApp.m_mapListChecks.size())] = 1;
  theApp.m_flow = 6;
  m_nNextDlg = PAGE_SELECT_PRINTER_DRIVERS;
  // Comes after the default page is set, since this call can put another page in its place.
  ApplyModelOfTarget();
  SaveWindowPosition();
  OnOK();
}
