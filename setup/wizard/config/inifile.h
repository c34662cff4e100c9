// The wizard's configuration: the INI file beside the program, read once at
// start-up and only read afterwards.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "config/inivalues.h"
#include "config/modelsetting.h"
#include "platform/winnls.h"
#include "platform/wintypes.h"

class CINIFile {
 public:
  // Finds the file beside the program and reads it.
  BOOL Load();
  // Reads the given file; relative paths in it are taken from its folder.
  BOOL LoadFile(const std::u16string& path);
  BOOL BuildIniPath();

  int ReadWSDSetting();
  BOOL ReadLogging();
  BOOL ReadWebPackInfo();
  BOOL ReadSupportLPT();
  BOOL LoadModelSection(const std::u16string& name);
  BOOL ReadSoftwareList(const std::u16string& name, CModelSetting& rec);
  BOOL ReadNetFrameworkCheck(const std::u16string& name);

  // Drops the models the plug-in does not know (nothing in a package without models).
  void RemoveModelsNotIn(const std::vector<std::u16string>& models);
  BOOL IsPDLSupported(const std::u16string& model, const std::vector<std::u16string>& pdlNames) const;

  std::map<std::u16string, CModelSetting> m_mapModels;
  int m_nSearchTimeOut = 120;
  std::u16string m_strIntergratedUtilityStartupPath;
  LangValueList m_vecIntergratedUtilitySource;
  std::u16string m_strIntergratedUtilityInstaller;
  std::u16string m_strIntergratedUtilityName;
  std::u16string m_strIntergratedUtilityIniFileName;
  std::u16string m_strMutexName;
  BOOL m_bWebPack = FALSE;
  int m_nVersion = 0;
  LangValueList m_vecFeaturesPath;
  LangValueList m_vecManualSetupUSBPath;
  LangValueList m_vecLicensePath;
  int m_nWebPackOSType = 0;
  LANGID m_wWebPackLanguage = 0;
  DWORD m_dwWebPackDriverMask = 0;
  BOOL m_bWebPackMultiDriver = FALSE;
  int m_nTimeCountDown = 0;
  int m_nEnableManyModes = 0;
  int m_nWSDMode = 1;
  int m_nSupportNum = 0;
  BOOL m_bLogEnabled = FALSE;
  std::u16string m_strLogFile;
  BOOL m_bDisableUPnP = FALSE;
  BOOL m_bWebPackValid = FALSE;
  std::vector<int> m_vecUtilLang;
  std::u16string m_strSupportManufacturer;
  std::u16string m_strDefaultName;
  std::vector<std::u16string> m_vecSupportModels;
  int m_nAddInstallationNum = 0;
  std::vector<std::u16string> m_vecAdditionalSoftware;
  int m_nPackType = 0;
  int m_nAIO = -1;
  BOOL m_bUSBInstallation = FALSE;
  std::u16string m_strIniPath;
  std::u16string m_strWebPackPDL;
  BOOL m_bQuickSetupEnabled = TRUE;
  BOOL m_bNoSoftwareList = TRUE;
  BOOL m_bUnspecifiedModel = FALSE;

 private:
  // Where relative paths of the file start: the program's folder, which holds the file.
  std::u16string BaseFolder() const;
  void ApplyPackTypeRules(const CIniSectionReader& r, CModelSetting& rec);
};

extern CINIFile* gINIFile;

std::u16string GetIniPath();
DWORD GetPDLTypeFromName(std::u16string_view name);
std::u16string GetPDLNameFromType(DWORD type);
DWORD GetWebPackPSType();
std::u16string GetSoftwareKeyName(int kind);

// A model's restart wait in seconds: a missing (-1000) or negative value is
// none, a longer one than 600 seconds is cut to it.
constexpr int kMaxPrinterRestartSeconds = 600;
int PrinterRestartSeconds(int configured);
// The configuration's search time-out; a missing or non-positive one is 120.
constexpr int kDefaultSearchSeconds = 120;
int SearchTimeOutSeconds();
