// One printer model as the wizard's configuration file describes it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// A value of a key in one UI language (0 for the plain key).
struct LANG_VALUE {
  int nLangID = 0;
  std::u16string strValue;
  bool operator==(const LANG_VALUE&) const = default;
};
using LangValueList = std::vector<LANG_VALUE>;

// The entry of the UI language, else the plain one; empty when neither has a value.
std::u16string PickLangValue(const LangValueList& list, int langId);

struct SOFTWARE_ENTRY {
  std::u16string strName;
  LangValueList vecPaths;
  int nReserved = 0;
};

// Software kinds, as numbered in the quick set-up choices.
enum SoftwareKind {
  kSoftwareIntergratedUtility = 1,
  kSoftwareTmere = 2,
  kSoftwareTIFFViewer = 3,
  kSoftwareAddrBook = 4,
  kSoftwareFaxPhonebook = 5,
  kSoftwareLinkway = 6,
  kSoftwareScanUtility = 7,
  kSoftwareStampTool = 8,
  kSoftwareStockwatch = 9,
};

// Driver-kind bits of a model's drivers.
constexpr DWORD kDriverScan = 0x0008;

class CModelSetting {
 public:
  std::u16string m_strModelKey;
  std::u16string m_strDefaultName;
  std::u16string m_strFullModelName;
  BOOL m_bSupportWireless = FALSE;
  BOOL m_bSupportUSB = FALSE;
  BOOL m_bSupportEthernet = FALSE;
  BOOL m_bShowWirelessIcon = FALSE;
  BOOL m_bConnectionUSB = FALSE;
  BOOL m_bConnectionNET = FALSE;
  BOOL m_bFeatureIP = FALSE;
  BOOL m_bFeatureWireless = FALSE;
  BOOL m_bFeatureFax = FALSE;
  BOOL m_bFeaturePanel = FALSE;
  BOOL m_bFeatureNum = FALSE;
  DWORD m_dwDriverMask = 0;
  DWORD m_dwQuickSetupDriverMask = 0;
  int m_nScanConnection = 0;  // 0 any, 1 network, 2 USB
  std::map<int, std::u16string> m_mapQuickSetupSoftware;
  int m_nWaitingPrinterRestartTime = 0;
  BOOL m_bSupportUNC = FALSE;
  BOOL m_bSupportLPT = FALSE;
  BOOL m_bDeviceAutoReportAfterIPSetting = FALSE;
  BOOL m_bCheckNetFramework = FALSE;
  int m_nDriverCount = 0;
  LangValueList m_vecModelSpecificManualPath;
  LangValueList m_vecScanUtilityQSPath;
  LangValueList m_vecStockwatchQSPath;
  std::u16string m_strStockwatchQSParameter;
  std::u16string m_strScanUtilityQSParameter;
  std::u16string m_strScanUtilityDesPath;
  LangValueList m_vecDriverCreateToolPath;
  LangValueList m_vecDriverCreateToolPathVPDL;
  std::vector<SOFTWARE_ENTRY> m_vecSoftware;
  // The user's choice per software key ("Stockwatch": 1 install, 0 not).
  std::map<std::u16string, int> m_mapSoftwareChoice;
};
