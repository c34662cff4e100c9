// The driver model file as any bytes: CPrinterInfo::Load must take it
// whole or refuse it, never read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/printer_info.h"
#include "testing/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string wide = setupfuzz::writeInput("drvmn.ini", data, size);
  if (wide.empty()) return 0;
  probe::CPrinterInfo info;
  info.SetIniPath(wide);
  info.Load(u"ABC ");
  for (const auto& [section, entry] : info.Models())
    if (entry.displayName.size() > section.size()) __builtin_trap();
  return 0;
}
