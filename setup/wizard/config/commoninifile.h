// The configured models grouped by the family prefixes of their names, for
// the two-level model choice.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

struct MODEL_GROUP {
  std::u16string strName;
  std::vector<std::u16string> vecMembers;
  int nOrder = 0;
};

struct LEVEL_NAME {
  std::u16string strName;
  int nLength = 0;
  int nIndex = 0;
};

struct MODEL_ITEM {
  std::u16string strName;
  BOOL bAssigned = FALSE;
};

class CCommonINIFile {
 public:
  BOOL Load();
  BOOL ReadSupportedModels();
  BOOL ReadDriverNameLevels();
  int GetErrorCode() const { return m_nErrorCode; }
  // Keeps only the variants whose full display name the plug-in listed.
  void FilterByPluginModels(const std::vector<std::u16string>& keepList, const std::u16string& manufacturer);

  std::vector<MODEL_GROUP> m_vecGroups;
  std::u16string m_strOtherModelText;
  std::u16string m_strModelNoneText;
  std::u16string m_strIniPath;
  std::vector<LEVEL_NAME> m_vecLevelNames;
  std::vector<MODEL_ITEM> m_vecModels;
  int m_nErrorCode = 0;
};

extern CCommonINIFile* gCommonINIFile;
