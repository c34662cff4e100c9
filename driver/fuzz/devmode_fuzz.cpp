// An application's device mode merged into default settings (both merge
// operations) and upgraded to the current layout, on the 7905 fixture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CdmDdmMerge.h"
#include "DMUplift.h"
#include "SettingsBlocks.h"
#include "platform/utf.h"

namespace {
CDDDFINFO* g_data = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::u16string path;
  pel::utf8_to_utf16(PEL_FUZZ_DDD, path);
  WORD st = 0;
  g_data = CdddFInf_OpenPath(path.c_str(), &st);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_data) return 0;
  // The buffer is exactly as long as the device mode says it is, so that a
  // read past dmSize + dmDriverExtra lands outside it. A device mode has at
  // least its header up to dmFields: a shorter input is that header cut,
  // the rest zero.
  std::vector<BYTE> incoming(data, data + size);
  if (incoming.size() < 72) incoming.resize(72);
  const size_t have = incoming.size();
  WORD dmSize = 0, dmExtra = 0;
  std::memcpy(&dmSize, incoming.data() + 68, 2);
  std::memcpy(&dmExtra, incoming.data() + 70, 2);
  if (dmSize > have) dmSize = static_cast<WORD>(have);
  if (static_cast<size_t>(dmSize) + dmExtra > have) dmExtra = static_cast<WORD>(have - dmSize);
  std::memcpy(incoming.data() + 68, &dmSize, 2);
  std::memcpy(incoming.data() + 70, &dmExtra, 2);
  incoming.resize(std::max<size_t>(72, static_cast<size_t>(dmSize) + dmExtra));
  incoming.shrink_to_fit();
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  for (int op : {2, 16}) {
    if (CdmDdm_BuildDefaults(g_data, job.data(), pd.data(), u"Fuzz") != 1) return 0;
    CdmDdm_MergeDevmode(g_data, job.data(), incoming.data(), pd.data(), nullptr, op);
  }
  std::vector<BYTE> out(TZ_DEVMODE_BYTES);
  DMUplift_ConvertDevMode(nullptr, incoming.data(), static_cast<DWORD>(incoming.size()), out.data(), u"Fuzz", g_data);
  return 0;
}
