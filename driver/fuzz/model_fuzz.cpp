// A hostile model data file (the main file; the sub file is the 7905
// fixture's) taken through what a driver does with it: defaults of the
// settings and printer data, the capability lists, every item's choices and
// the constraint rules of each item's default.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "CnstHndl.h"
#include "DAccess.h"
#include "DCap.h"
#include "SettingsBlocks.h"
#include "psmem.h"

namespace {

std::vector<BYTE> g_sub;
constexpr WORD kItems[] = {1, 4, 8, 9, 13, 14, 100, 101, 102, 103, 104, 262, 264, 274, 4097, 4098, 4625};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string path = PEL_FUZZ_DDD;
  path.replace(path.size() - 3, 3, "SUB");
  std::ifstream f(path, std::ios::binary);
  g_sub.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (g_sub.empty()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DFILEREADER main{}, sub{};
  if (DFile_LoadBuffer(data, static_cast<DWORD>(size), &main, nullptr) != DF_OK) return 0;
  if (DFile_CheckVersion(&main) == DF_OK && DFile_LoadBuffer(g_sub.data(), static_cast<DWORD>(g_sub.size()), &sub, &main) == DF_OK &&
      DFile_CheckVersion(&sub) == DF_OK) {
    if (CDDDFINFO* h = CdddFInf_FromReaders(&main, &sub)) {
      std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
      const bool defaults = CdmDdm_BuildDefaults(h, job.data(), pd.data(), u"Fuzz") == 1;
      // Two numbers for each resolution the list says there are.
      std::vector<LONG> resolutions(2 * static_cast<size_t>(DCap_ListResolutions(h, nullptr)) + 2);
      DCap_ListResolutions(h, resolutions.data());
      WORD status = 0;
      if (WCHAR* model = CdddFInf_GetModelName(h, &status)) psmem_memfree(model, __FILE__, __LINE__);
      for (WORD item : kItems) {
        WORD count = 0;
        DCAPCHOICE* choices = nullptr;
        if (DCap_ListItemChoices(h, item, &count, &choices) == 0) DCap_FreeChoices(choices, count);
        if (!defaults) continue;
        CNSTCONFLICT* conflicts = CnstHndl_CreateConflictList();
        WORD* list = nullptr;
        CnstHndl_CheckItemValue(0, nullptr, h, job.data(), pd.data(), nullptr, item, 0, nullptr, conflicts, &list);
        if (list) psmem_memfree(list, __FILE__, __LINE__);
        CnstHndl_FreeConflictList(conflicts);
      }
      CdddFInf_Free(h);
    }
  }
  DFile_Close(&sub);
  DFile_Close(&main);
  return 0;
}
