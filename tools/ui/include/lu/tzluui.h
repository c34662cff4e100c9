// LuUI.so: the setup-disk tool's dialogs and the activity report behind one
// facade. The host makes and initialises the engine objects, hands them over
// with SetLibClasses and keeps them until the last dialog has closed.
#pragma once
#include "lu/ludll.h"
#include "platform/winuser.h"

class CTzLuInst;
class CTzLuIni;
class CTzLuModel;
class CUIDiskwrightMainDlg;
class CWait;

class LU_API CTzLuUI {
 public:
  CTzLuUI() = default;
  virtual ~CTzLuUI();
  // Copies hold the same pointers; no second dialog or window is made.
  CTzLuUI(const CTzLuUI&) = default;
  CTzLuUI& operator=(const CTzLuUI&) = default;

  void SetResHandle(HMODULE module, WORD lang) {
    m_hRes = module;
    m_wLang = lang;
  }
  void SetOSVersion(int os) { m_nOS = os; }
  void SetLibClasses(CTzLuInst* inst, CTzLuIni* ini, CTzLuModel* model);
  // A null text is an empty one.
  void SetVersionInfo(const WCHAR* version, const WCHAR* legal);

  // The main dialog object; its window is made when it runs.
  CUIDiskwrightMainDlg* CreateDiskwrightDlg();
  // Runs the main dialog once and deletes it: IDCANCEL (the dialog ends by
  // Exit or its close box only).
  int OpenDiskwrightDlg();

  // The activity report: a progress window over `parent`, visible at once.
  CWait* CreateActReport(HWND parent);
  int OpenActReport();
  void SetActReportInfo(const WCHAR* text);
  void CloseActReport();

  CUIDiskwrightMainDlg* m_pMainDlg = nullptr;
  CWait* m_pWait = nullptr;
  CTzLuInst* m_pInst = nullptr;
  CTzLuModel* m_pModel = nullptr;
  HMODULE m_hRes = nullptr;
  WORD m_wLang = 0;
  int m_nOS = 0;
};
