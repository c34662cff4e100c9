#include "bindings/trusted_module.h"

#include "platform/moduletrust.h"
#include "platform/utf.h"

namespace setupcore {

bool TrustedToLoad(const std::u16string& path, CTraceLog* trace) {
  const auto* wide = reinterpret_cast<const WCHAR*>(path.c_str());
  if (PelIsTrustedModuleFileW(wide)) return true;
  if (trace) {
    std::u16string reason;
    pel::utf8_to_utf16(pel::module_file_trust_problem(wide), reason);
    TraceStream stream = trace->OpenStream();
    trace->Write(stream, true, true, u"%s is not loaded: %s", path.c_str(), reason.c_str());
  }
  return false;
}

}  // namespace setupcore
