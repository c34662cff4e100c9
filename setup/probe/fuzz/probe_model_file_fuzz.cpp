// The driver model file as any bytes: CPrinterInfo::Load must take it
// whole or refuse it, never read or write out of bounds.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "config/printer_info.h"
#include "platform/utf.h"

namespace {

// One private folder for the whole run.
const std::string& folder() {
  static std::string dir = [] {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/probe-model-fuzz-XXXXXX";
    return std::string(mkdtemp(templ.data()) ? templ : "");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (folder().empty()) return 0;
  const std::string path = folder() + "/drvmn.ini";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  std::u16string wide;
  pel::utf8_to_utf16(path, wide);
  probe::CPrinterInfo info;
  info.SetIniPath(wide);
  info.Load(u"ABC ");
  for (const auto& [section, entry] : info.Models())
    if (entry.displayName.size() > section.size()) __builtin_trap();
  return 0;
}
