// Any bytes as the model catalogue SUT.INI in the program's folder, read by
// its two readers: the model-data library's catalogue and the tools' version
// text. Counts stay within their caps and every text within its field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pel_fuzz_folder.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "platform/programpath.h"
#include "platform/utf.h"

// The stand-in library's one export, compiled into the target.
extern "C" int CreateSUTINIData(ITzLuINIData** out);

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

size_t length(const WCHAR* s) { return s ? pel::wide_length(s) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = [] {
    const std::string p = pel_fuzz::folder() + "/prog/tool";
    pel_set_program_path(p.c_str());
    return p;
  }();
  pel_fuzz::put(pel_fuzz::folder() + "/prog/SUT.INI", data, size);

  ITzLuINIData* catalogue = nullptr;
  check(CreateSUTINIData(&catalogue) && catalogue);
  if (catalogue->Initialize(0)) {
    const int64_t families = catalogue->GetFamilyCount();
    check(families >= 1 && families <= 256);
    for (int f = 0; f < families; ++f) {
      ITzLuModelFamily* family = catalogue->GetFamily(f);
      check(family != nullptr);
      TZLU_FAMILYINFO info{};
      check(family->GetFamilyInfo(&info) && info.Family == f);
      check(length(info.VersionUp) <= 259);
      const WCHAR* versions[5] = {};
      family->GetOsVersions(versions);
      const int64_t entries = family->GetEntryCount();
      check(entries >= 0 && entries <= 1024);
      for (int64_t e = 0; e < entries; ++e) {
        const ITzLuModelEntry* entry = family->GetEntry(e);
        check(entry && length(entry->InfModel) < 1024 && length(entry->DispModel) < 1024);
      }
      check(family->GetEntry(entries) == nullptr);
      family->Release();
    }
  }
  catalogue->Terminate();

  WCHAR version[TZLU_MAX_PATH + 1];
  version[TZLU_MAX_PATH] = u'\x7f';
  if (TzLu_GetVersionInfoFromIni(version, nullptr, 1033)) check(version[0] && length(version) < TZLU_MAX_PATH);
  check(version[TZLU_MAX_PATH] == u'\x7f');
  return 0;
}
