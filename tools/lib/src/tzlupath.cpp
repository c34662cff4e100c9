/*
 * Locates PATH.INI beside the program and reads driver paths and single values from it. The
 * constructor builds both paths; if it gives up, the file path stays empty and IsExistPathFile
 * answers 0. For a path list the language selects the section and the system kind the key, and
 * each item of the value is joined to the program folder.
 */
#include "lu/tzlupath.h"

#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/state.h"
#include "platform/winprofile.h"
#include "wide.h"

namespace {
constexpr DWORD kValueChars = 1024;
}  // namespace

CTzLuPath::CTzLuPath() {
  programDir_[0] = filePath_[0] = 0;
  WCHAR dir[TZLU_MAX_PATH];
  if (!TzLu_GetProgramDir(dir)) return;
  // Leaves room for the 8 characters of PATH.INI and 2 more: a folder of 249 bytes passes, one of
  // 250 does not.
  if (lu::ansi_length(lu::view(dir)) + 8 + 2 > 259) return;
  lu::copy(programDir_, lu::view(dir));
  TzLu_PathCat(programDir_, u"PATH.INI", filePath_);
}

int CTzLuPath::IsExistPathFile() const { return filePath_[0] && TzLu_IsExistFile(filePath_) ? 1 : 0; }

const WCHAR* CTzLuPath::SectionOf(WORD lang) {
  // The low ten bits are the language and the rest the region: 3076 gives 4 and 3, so "TC", while
  // 2052 gives 4 and 2, so "SC".
  const int primary = lang & 0x3FF, sub = lang >> 10;
  switch (primary) {
    case 4:
      if (sub == 1 || sub == 3) return u"TC";
      if (sub == 2) return u"SC";
      return nullptr;
    case 7: return u"German";
    case 9: return u"English";
    case 10: return u"Spanish";
    case 12: return u"French";
    case 16: return u"Italian";
    case 17: return u"Japanese";
    case 18: return u"Korean";
    case 22: return sub == 1 ? u"Brazilian_Portuguese" : nullptr;
    case 30: return u"Thai";
    case 33: return u"Indonesian";
    case 42: return u"Vietnamese";
    default: return nullptr;
  }
}

const WCHAR* CTzLuPath::KeyOf(int osKind) {
  switch (osKind) {
    case TZLU_OS_WIN95: return u"WIN95";
    case TZLU_OS_WIN98: return u"WIN98";
    case TZLU_OS_NT40: return u"NT40";
    case TZLU_OS_WIN2000: return u"WIN2000";
    case TZLU_OS_WIN64: return u"WIN64";
    default: return nullptr;
  }
}

int CTzLuPath::GetDriverPathList(CStringList* list, WORD lang) {
  const WCHAR* section = SectionOf(lang);
  const WCHAR* key = KeyOf(TzLu_GetOS());
  if (!list || !section || !key) return 0;
  bool ok = ini_.SetDriverPath(programDir_, u"PATH.INI") != 0;
  // The call stands left of the && so that it runs even when an earlier step has failed.
  ok = ini_.IsExistSection(section) && ok;
  ok = ini_.IsExistSectionKey(section, key) && ok;
  if (!ok) return 0;
  // One element more than the read may fill, so the scan below is sure to meet a closing zero.
  std::vector<WCHAR> value(kValueChars + 1, 0);
  GetPrivateProfileStringW(section, key, u"", value.data(), kValueChars, filePath_);
  std::u16string item;
  for (size_t i = 0;; ++i) {
    WCHAR c = value[i];
    // The closing zero ends an item just as a comma does, so the last one is not lost: "a.inf,
    // ;old,b.inf" adds a.inf and b.inf.
    if (c != u',' && c != 0) {
      item += c;
      continue;
    }
    // Leading blanks go first, so " ;old" after a comma is a comment too.
    size_t a = item.find_first_not_of(u' ');
    if (a != std::u16string::npos && item[a] != u';') {
      {
        WCHAR full[TZLU_MAX_PATH];
        if (TzLu_PathCat(programDir_, item.substr(a).c_str(), full)) list->AddTail(lu::view(full));
      }
    }
    item.clear();
    if (c == 0) break;
  }
  return 1;
}

int CTzLuPath::ReadIni(const WCHAR* section, const WCHAR* key, WCHAR* out) {
  if (!out) return 0;
  out[0] = 0;
  std::vector<WCHAR> value(kValueChars, 0);
  DWORD n = GetPrivateProfileStringW(section, key, u"", value.data(), kValueChars, filePath_);
  // A value over 259 characters is refused, not cut, and out is already empty by then.
  if (n == 0 || n > 259) return 0;
  lu::copy(out, lu::view(value.data()));
  return 1;
}
