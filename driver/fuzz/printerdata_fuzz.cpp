// Stored printer-data records (as an older driver or a damaged registry left
// them) brought up to the current layout on the 7905 fixture. The first byte
// picks the base the rest of the input is laid over: the current defaults,
// so that the version checks pass and the item-by-item upgrade runs, or zeros.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CdmDdmDefaults.h"
#include "DMUplift.h"
#include "SettingsBlocks.h"
#include "platform/utf.h"

namespace {
CDDDFINFO* g_data = nullptr;
std::vector<BYTE> g_defaults;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::u16string path;
  pel::utf8_to_utf16(PEL_FUZZ_DDD, path);
  WORD st = 0;
  g_data = CdddFInf_OpenPath(path.c_str(), &st);
  g_defaults.assign(TZ_PRINTERDATA_BYTES, 0);
  if (g_data) CdmDdm_BuildDefaults(g_data, nullptr, g_defaults.data(), u"Fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_data) __builtin_trap();
  std::vector<BYTE> stored(TZ_PRINTERDATA_BYTES, 0);
  if (size && !(data[0] & 1)) stored = g_defaults;
  // A record is a fixed block; longer input has nothing more to say.
  if (size > 1) std::memcpy(stored.data(), data + 1, size - 1 < stored.size() ? size - 1 : stored.size());
  std::vector<BYTE> out(TZ_PRINTERDATA_BYTES);
  const int rc = DMUplift_ConvertPrinterData(stored.data(), out.data(), g_data);
  if (rc < -1 || rc > 2) __builtin_trap();
  // An upgraded record is current: converting it again copies it.
  if (rc == 0 && DMUplift_ConvertPrinterData(out.data(), stored.data(), g_data) != 1) __builtin_trap();
  return 0;
}
