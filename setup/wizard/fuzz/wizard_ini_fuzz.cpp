// Any bytes as the wizard's configuration file of the installation medium:
// the whole model loads or refuses, the typed reads agree with the plain
// ones, and no path it yields leaves the medium's folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/inisectionreader.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "testing/fuzz_input_file.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// A path below the folder keeps its folder and takes no step up.
void checkBelow(const std::u16string& folder, const std::u16string& relative) {
  const std::u16string path = ResolveBelow(folder, relative);
  if (path.empty()) return;
  check(path.compare(0, folder.size(), folder) == 0);
  const std::u16string rest = path.substr(folder.size());
  check(rest.find(u"/../") == std::u16string::npos && rest.compare(0, 3, u"../") != 0 && rest != u".." &&
        (rest.size() < 3 || rest.compare(rest.size() - 3, 3, u"/..") != 0));
}

void checkList(const LangValueList& list) {
  check(!list.empty() && list.front().nLangID == 0);
  for (size_t i = 1; i < list.size(); ++i) check(!list[i].strValue.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = setupfuzz::writeInput("pelsetup.ini", data, size);
  if (path.empty()) return 0;
  const std::u16string folder = GetFolderOfPath(path);

  CINIFile ini;
  gINIFile = &ini;
  ini.LoadFile(path);
  for (const auto& source : ini.m_vecIntergratedUtilitySource) checkBelow(folder, source.strValue);
  for (const auto& license : ini.m_vecLicensePath) checkBelow(folder, license.strValue);
  checkList(ini.m_vecIntergratedUtilitySource);
  checkList(ini.m_vecLicensePath);
  gINIFile = nullptr;

  // The typed reads against the plain one: a number is its text's leading
  // number, a list its text's comma-separated tokens.
  const CIniSectionReader r(path, u"General Setting");
  for (const char16_t* key : {u"SUPPORT_NUM", u"VERSION", u"SearchTimeOut"}) {
    const std::u16string text = r.ReadString(key, u"");
    const int n = r.ReadInt(key, 0);
    if (text.size() < 250) check(n == DecimalOrZero(text));
  }
  const std::u16string manufacturer = r.ReadString(u"SUPPORT_MANUFACTURER", u"\x01");
  std::u16string joined;
  for (const auto& token : SplitList(manufacturer)) {
    check(!token.empty() && token.find(u',') == std::u16string::npos);
    joined += token;
  }
  std::u16string bare = manufacturer;
  std::erase(bare, u',');
  check(joined == bare);
  check(EqualsNoCase(TrimBlanks(manufacturer), TrimBlanks(manufacturer)));
  for (const auto& name : ReadKeyNames(path, u"General Setting")) check(!name.empty());
  return 0;
}
