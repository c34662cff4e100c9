// Any bytes as the driver INI whose model section lists its PDLs: the list
// the updater reads is the key's whole value split at its commas, as the
// plain profile read gives it, however long.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/profile_section.h"
#include "install/update.h"
#include "testing/fuzz_input_file.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string ini = setupfuzz::writeInput("pelmn.ini", data, size);
  if (ini.empty()) return 0;
  for (const char16_t* section : {u"PEL Wide 7905", u"Model"}) {
    std::vector<std::u16string> pdls;
    const BOOL found = probe::ReadIniList(section, ini, u"PDL", pdls);
    const std::u16string value = probe::ProfileSection(ini, section).GetText(u"PDL", u"");
    check(found == (value.empty() ? FALSE : TRUE));
    if (!found) {
      check(pdls.empty());
      continue;
    }
    std::u16string joined;
    for (size_t i = 0; i < pdls.size(); ++i) {
      check(pdls[i].find(u',') == std::u16string::npos);
      joined += (i ? u"," : u"") + pdls[i];
    }
    check(joined == value);
  }
  return 0;
}
