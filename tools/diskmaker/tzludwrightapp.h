// The setup-disk program: the language, the model data, one instance at a
// time, the environment checks, the supported models and printers, then the
// dialogs of LuUI.so. It reads no command line and sets no exit status.
#pragma once
#include "lu/tzluini.h"
#include "lu/tzluinst.h"
#include "lu/tzluui.h"
#include "lu/tzlumodel.h"

class CTzLuDwrightApp {
 public:
  CTzLuDwrightApp() = default;
  ~CTzLuDwrightApp();
  CTzLuDwrightApp(const CTzLuDwrightApp&) = delete;
  CTzLuDwrightApp& operator=(const CTzLuDwrightApp&) = delete;

  // Always false: the program ends afterwards, no message loop runs.
  bool InitInstance();

  WCHAR m_szProgramDir[TZLU_MAX_PATH] = {};
  WCHAR m_szDescription[TZLU_MAX_PATH] = {};
  WCHAR m_szVersion[TZLU_MAX_PATH] = {};
  WCHAR m_szLegal[TZLU_MAX_PATH] = {};
  CTzLuUI m_UI;
  CTzLuInst m_Inst;
  CTzLuIni m_Ini;
  CTzLuModel m_Model;
  HMODULE m_hRes = nullptr;
  WORD m_wLang = 0;
  int m_nOS = TZLU_OS_UNKNOWN;
  // The running dialog, while it runs.
  void* m_pMainWnd = nullptr;

 private:
  void Error(UINT text, const WCHAR* arg = nullptr);
  HANDLE m_hMutex = nullptr;
};
