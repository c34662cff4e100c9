// A favourite file as the edit dialog's import reads it, against default
// settings of the 7905 fixture: whatever the bytes, a taken file ends its
// texts inside their fields and names no file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "uiDspUed.h"
#include "platform/utf.h"

namespace {
CDDDFINFO* g_data = nullptr;
std::vector<BYTE> g_job(TZ_JOBSETTINGS_BYTES), g_pd(TZ_PRINTERDATA_BYTES);
bool g_ready = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::u16string path;
  pel::utf8_to_utf16(PEL_FUZZ_DDD, path);
  WORD st = 0;
  g_data = CdddFInf_OpenPath(path.c_str(), &st);
  g_ready = g_data && CdmDdm_BuildDefaults(g_data, g_job.data(), g_pd.data(), u"Fuzz") == 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready) return 0;
  std::vector<BYTE> job = g_job, pd = g_pd;
  // The input's own allocation, so that a read past it is seen.
  std::vector<BYTE> bytes(data, data + size);
  FAVORITEFILE file{};
  if (!uiDspUed_CheckFavoriteFile(g_data, job.data(), pd.data(), bytes.data(), bytes.size(), &file)) return 0;
  if (std::char_traits<char16_t>::length(file.name) >= UI_FAV_NAME_BYTES / 2 ||
      std::char_traits<char16_t>::length(file.comment) >= UI_FAV_COMMENT_BYTES / 2)
    std::abort();
  for (WORD id : {289, 290, 337, 338, 374, 375}) {
    WORD type = 0;
    INT cellSize = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(id, file.settings, pd.data(), &type, &cellSize, &cell) != DMITEM_OK || type != 6) std::abort();
    const WCHAR* text = nullptr;
    std::memcpy(&text, &cell, sizeof text);
    if (text && *text) std::abort();
  }
  return 0;
}
