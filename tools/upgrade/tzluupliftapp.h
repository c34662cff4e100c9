// The upgrade program: start-up, the command line, the single instance, the
// family check and the upgrade run, ending with the library's exit code.
#pragma once
#include <string>
#include <vector>

#include "lu/stringlist.h"
#include "lu/tzluinst.h"
#include "lu/tzlumodel.h"

class CTzLuUpliftApp {
 public:
  CTzLuUpliftApp() = default;
  CTzLuUpliftApp(const CTzLuUpliftApp&) = delete;
  CTzLuUpliftApp& operator=(const CTzLuUpliftApp&) = delete;

  // `commandLine` is the whole text after the program's name. Always false:
  // the program then ends through ExitInstance.
  bool InitInstance(const std::u16string& commandLine);
  // The exit code: the library's, or in check-only mode the check's.
  int ExitInstance();

  // Upgrade run steps, also used by the upgrade window.
  bool ScanMedia();
  // False when the program ends here (nothing to upgrade, or check only).
  bool Covered(int family, CStringList& upgraded);
  bool CheckFamilies();
  bool CollectPrinters();
  // The family's printers and installed drivers of its models with newer
  // media drivers, and both version texts; false when there is nothing to do.
  bool CheckFamily(int family, CStringList& printers, CStringList& drivers, WCHAR* installed, WCHAR* media);
  // 1 when every driver of the list was upgraded.
  int UpgradeFamily(int family, const CStringList& drivers);
  void SetStatuses(const CStringList& printers, int result);
  // Before a family's upgrade from its window: the medium still newer and
  // every printer of the window still there; false reports why, or nothing.
  bool StartChecks(int family, const CStringList& printers);

  int m_nOS = TZLU_OS_UNKNOWN;
  int m_bSilent = 0;
  int m_bCheckOnly = 0;
  int m_nSelectFamily = -1;
  int m_nFamilyCount = 0;
  std::vector<uint32_t> m_Families;
  int m_bReboot = 0;
  CStringList m_PrinterList;
  std::vector<std::u16string> m_StatusList;
  WCHAR m_szDescription[TZLU_MAX_PATH] = {};
  WCHAR m_szVersion[TZLU_MAX_PATH] = {};
  WCHAR m_szLegal[TZLU_MAX_PATH] = {};
  int m_nCheckCode = 4;
  CTzLuInst m_Inst;
  CTzLuModel m_Model;
  HMODULE m_hRes = nullptr;
  WORD m_wLang = 0;
  HANDLE m_hMutex = nullptr;

 private:
  // Silent: only the exit code; otherwise a message box with the text (the
  // system's text of the last error for none).
  void Report(int code, UINT text, bool information);
  std::u16string Text(UINT id) const;
  bool FindFamily(const std::u16string& commandLine);
  int FamilyCount();
};
