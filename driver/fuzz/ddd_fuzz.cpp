// Opens one input as a driver data file (its first 4 bytes split it into a
// main and a sub file) and walks every record and item through the reader.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <vector>

#include "CdddFInf.h"
#include "CnstRang.h"
#include "CnstUtil.h"
#include "DAccess.h"
#include "SettingsBlocks.h"
#include "DddDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first four bytes (zero when missing) choose where the sub file starts.
  DWORD split = 0;
  const size_t head = size < 4 ? size : 4;
  if (head) std::memcpy(&split, data, head);
  data += head;
  size -= head;
  const size_t mainSize = size ? split % (size + 1) : 0;
  DFILEREADER main{}, sub{};
  if (DFile_LoadBuffer(data, static_cast<DWORD>(mainSize), &main, nullptr) != 0) return 0;
  if (DFile_CheckVersion(&main) == 0) {
    if (DFile_LoadBuffer(data + mainSize, static_cast<DWORD>(size - mainSize), &sub, &main) == 0)
      DFile_CheckVersion(&sub);
    WORD rc = 0;
    DddDump_ToJson(&main, &sub, &rc, false);
    for (WORD item : {1, 8, 100, 274, 4097, 4625}) {
      void* value = nullptr;
      WORD type = 0;
      if (DAccess_GetItemDefault(&main, &sub, item, &value, &type) == 0) DAccess_FreeRecord(&value, 0);
      for (WORD n = 0; n < 4; ++n) {
        DREC_CHOICEINFO* info = nullptr;
        if (DAccess_ReadChoiceInfo(&main, &sub, item, n, &info) == 0) DFree_ChoiceInfo(info);
      }
    }
    DWORD caps[2];
    tzLib_GetModelCaps(&main, caps);
    // The constraint side: action records applied to a blank settings pair,
    // and the bounds of the range items.
    if (CDDDFINFO* handle = CdddFInf_FromReaders(&main, &sub)) {
      std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
      const CNSTCONTEXT ctx{nullptr, handle, job.data(), pd.data()};
      for (WORD kind : {7, 8})
        for (WORD id = 1; id <= 4; ++id) {
          void* rec = nullptr;
          if (DAccess_LoadRecord(1, &main, &sub, kind, id, 0, &rec) != 0 || !rec) continue;
          if (static_cast<const DRECHEAD*>(rec)->kind == kind)
            CnstUtil_ApplyActionRecord(&ctx, static_cast<const DREC_ATTRLIST*>(rec), nullptr);
          DFree_ByKind(rec, -1);
        }
      for (WORD item : {12, 263, 351}) {
        INT lo = 0, hi = 0;
        CnstRang_GetBounds(&ctx, item, &lo, &hi);
      }
      CdddFInf_Free(handle);
    }
  }
  DFile_Close(&sub);
  DFile_Close(&main);
  return 0;
}
