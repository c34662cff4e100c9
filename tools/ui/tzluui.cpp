#include "lu/tzluui.h"

#include "cwait.h"
#include "tzluuidllapp.h"
#include "uidiskwrightmaindlg.h"

CTzLuUI::~CTzLuUI() {
  delete m_pMainDlg;
  m_pMainDlg = nullptr;
  if (m_pWait) {
    m_pWait->Close();
    delete m_pWait;
    m_pWait = nullptr;
  }
  m_hRes = nullptr;
}

void CTzLuUI::SetLibClasses(CTzLuInst* inst, CTzLuIni* ini, CTzLuModel* model) {
  theApp.m_pInst = inst;
  theApp.m_pIni = ini;
  theApp.m_pModel = model;
  m_pInst = inst;
  m_pModel = model;
}

void CTzLuUI::SetVersionInfo(const WCHAR* version, const WCHAR* legal) {
  theApp.m_strVersion = version ? version : u"";
  theApp.m_strLegal = legal ? legal : u"";
}

CUIDiskwrightMainDlg* CTzLuUI::CreateDiskwrightDlg() {
  delete m_pMainDlg;
  m_pMainDlg = new CUIDiskwrightMainDlg;
  m_pMainDlg->SetResHandle(m_hRes, m_wLang);
  m_pMainDlg->m_nOS = m_nOS;
  return m_pMainDlg;
}

int CTzLuUI::OpenDiskwrightDlg() {
  const int result = static_cast<int>(m_pMainDlg->DoModal(nullptr));
  delete m_pMainDlg;
  m_pMainDlg = nullptr;
  return result;
}

CWait* CTzLuUI::CreateActReport(HWND parent) {
  if (m_pWait) CloseActReport();
  m_pWait = new CWait;
  m_pWait->Create(parent, m_hRes, m_wLang);
  return m_pWait;
}

int CTzLuUI::OpenActReport() {
  m_pWait->SetTextID(210);
  return 1;
}

void CTzLuUI::SetActReportInfo(const WCHAR* text) {
  m_pWait->SetText(text ? text : u"");
  m_pWait->Draw();
}

void CTzLuUI::CloseActReport() {
  m_pWait->Close();
  delete m_pWait;
  m_pWait = nullptr;
}
