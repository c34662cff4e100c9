#include "config/commoninifile.h"

#include <algorithm>

#include "app/inisectionreader.h"
#include "config/inivalues.h"

CCommonINIFile* gCommonINIFile = nullptr;

namespace {

// Keeps the first of names equal without case; TRUE when any went.
template <typename T, typename Name>
bool RemoveLaterDuplicates(std::vector<T>& items, Name name) {
  bool removed = false;
  for (size_t i = 0; i < items.size(); ++i) {
    for (size_t j = i + 1; j < items.size();) {
      if (EqualsNoCase(name(items[i]), name(items[j]))) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
        removed = true;
      } else {
        ++j;
      }
    }
  }
  return removed;
}

std::u16string RemoveAll(std::u16string text, const std::u16string& part) {
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

}  // namespace

BOOL CCommonINIFile::Load() {
  if (!PathExists(m_strIniPath)) {
    m_nErrorCode = 9;
    return FALSE;
  }
  if (!ReadSupportedModels()) {
    m_nErrorCode = 3;
    return FALSE;
  }
  if (!ReadDriverNameLevels()) {
    m_nErrorCode = 7;
    return FALSE;
  }
  std::vector<LEVEL_NAME> levels = m_vecLevelNames;
  std::stable_sort(levels.begin(), levels.end(),
                   [](const LEVEL_NAME& a, const LEVEL_NAME& b) { return a.nLength > b.nLength; });
  m_vecGroups.clear();
  for (const LEVEL_NAME& level : levels) {
    MODEL_GROUP group{level.strName, {}, level.nIndex};
    for (MODEL_ITEM& model : m_vecModels) {
      if (model.bAssigned) continue;
      if (EqualsNoCase(model.strName, level.strName) || EqualsNoCase(model.strName, TrimBlanks(level.strName))) {
        model.bAssigned = TRUE;
        group.vecMembers.push_back(m_strModelNoneText);
      } else if (!level.strName.empty() && model.strName.compare(0, level.strName.size(), level.strName) == 0) {
        model.bAssigned = TRUE;
        group.vecMembers.push_back(RemoveAll(model.strName, level.strName));
      }
    }
    if (!group.vecMembers.empty()) m_vecGroups.push_back(std::move(group));
  }
  MODEL_GROUP other{m_strOtherModelText, {}, m_vecLevelNames.empty() ? 1 : static_cast<int>(m_vecLevelNames.size()) + 1};
  for (const MODEL_ITEM& model : m_vecModels)
    if (m_vecLevelNames.empty() || !model.bAssigned) other.vecMembers.push_back(model.strName);
  if (!other.vecMembers.empty()) m_vecGroups.push_back(std::move(other));
  std::stable_sort(m_vecGroups.begin(), m_vecGroups.end(),
                   [](const MODEL_GROUP& a, const MODEL_GROUP& b) { return a.nOrder < b.nOrder; });
  return TRUE;
}

BOOL CCommonINIFile::ReadSupportedModels() {
  CIniSectionReader r(m_strIniPath, u"General Setting");
  int n = r.ReadInt(u"SUPPORT_NUM", -1);
  if (n == 0) return FALSE;
  m_vecModels.clear();
  for (unsigned long j = 0; j < static_cast<unsigned>(n); ++j) {
    std::u16string v = r.ReadString(u"SUPPORT_" + DecimalText(static_cast<long long>(j)), u"");
    if (v.empty()) {
      m_nErrorCode = 3;
      break;
    }
    m_vecModels.push_back({std::move(v), FALSE});
  }
  if (RemoveLaterDuplicates(m_vecModels, [](const MODEL_ITEM& m) { return m.strName; })) m_nErrorCode = 2;
  return TRUE;
}

BOOL CCommonINIFile::ReadDriverNameLevels() {
  static const std::u16string kSection = u"DRIVERNAME_LEVEL1";
  static const std::u16string kPrefix = u"LEVEL1_NAME_";
  CIniSectionReader r(m_strIniPath, kSection);
  int num = r.ReadInt(u"LEVEL1_NAME_NUM", -1);
  std::vector<std::u16string> keys = ReadKeyNames(m_strIniPath, kSection);
  if (keys.empty()) return FALSE;
  int count = 0;
  bool hasNum = false;
  for (const std::u16string& k : keys) {
    if (k.compare(0, kPrefix.size(), kPrefix) == 0) ++count;
    if (k.compare(0, 15, u"LEVEL1_NAME_NUM") == 0) hasNum = true;
  }
  if (num < 0 || !hasNum) return FALSE;
  if (count != num + 1) m_nErrorCode = 5;
  m_vecLevelNames.clear();
  for (int n = 1; n <= num; ++n) {
    std::u16string v = r.ReadString(kPrefix + DecimalText(n), u"");
    if (v.empty()) {
      m_nErrorCode = 7;
      break;
    }
    int length = static_cast<int>(v.size());
    m_vecLevelNames.push_back({std::move(v), length, n});
  }
  if (RemoveLaterDuplicates(m_vecLevelNames, [](const LEVEL_NAME& l) { return l.strName; })) m_nErrorCode = 6;
  return TRUE;
}

void CCommonINIFile::FilterByPluginModels(const std::vector<std::u16string>& keepList,
                                          const std::u16string& manufacturer) {
  for (size_t g = 0; g < m_vecGroups.size();) {
    MODEL_GROUP& group = m_vecGroups[g];
    const bool otherGroup = EqualsNoCase(group.strName, m_strOtherModelText);
    // Every member the plug-in does not list goes, not only those before the first listed one.
    for (size_t i = 0; i < group.vecMembers.size();) {
      std::u16string& member = group.vecMembers[i];
      member = TrimBlanks(member);
      std::u16string full = otherGroup                                ? member
                            : EqualsNoCase(member, m_strModelNoneText) ? group.strName
                                                                      : group.strName + member;
      std::u16string display = TrimBlanks(manufacturer) + u" " + TrimBlanks(full);
      bool listed = std::any_of(keepList.begin(), keepList.end(),
                                [&](const std::u16string& k) { return EqualsNoCase(k, display); });
      if (listed) ++i;
      else group.vecMembers.erase(group.vecMembers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (group.vecMembers.empty()) m_vecGroups.erase(m_vecGroups.begin() + static_cast<std::ptrdiff_t>(g));
    else ++g;
  }
}
