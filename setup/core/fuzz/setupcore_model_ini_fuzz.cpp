// The driver INI file as any bytes: every model lookup must answer or
// refuse within its 260-character buffers, never read or write out of
// bounds; version texts from the file compare without overflow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/driver_versions.h"
#include "engine/model_tables.h"
#include "platform/utf.h"
#include "system/paths.h"
#include "testing/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string wide = setupfuzz::writeInput("pelmn.ini", data, size);
  if (wide.empty()) return 0;
  setupcore::CModelTables tables(6, 100);
  tables.SetDriverIniPath(wide);
  tables.LoadModelDriverNames(true);
  for (const std::u16string& model : tables.ModelList()) {
    for (uint32_t type = 1; type <= 0x8000; type <<= 1) {
      std::u16string inf, version, file;
      if (tables.GetDriverInfPath(model, type, &inf) && inf.size() >= setupcore::kMaxPath) __builtin_trap();
      const char16_t* pdl = setupcore::PdlName(type, true);
      if (pdl && setupcore::GetModelDriverVersionEntry(tables, model, pdl, u"x643", &version, &file))
        setupcore::CompareVersionStrings(version.c_str(), file.c_str());
    }
  }
  // The bytes' two halves as version texts.
  std::u16string a, b;
  const std::string text(reinterpret_cast<const char*>(data), size);
  pel::utf8_to_utf16(text.substr(0, size / 2), a);
  pel::utf8_to_utf16(text.substr(size / 2), b);
  setupcore::CompareVersionStrings(a.c_str(), b.c_str());
  return 0;
}
