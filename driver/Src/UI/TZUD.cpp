#include "TZUD.h"

#include <string>

#include "DAccess.h"
#include "DFileRecords.h"
#include "TzLibSvc.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace {

bool HasForm(HANDLE printer, const WCHAR* name) {
  DWORD needed = 0;
  GetFormW(printer, name, 1, nullptr, 0, &needed);
  return needed != 0;
}

}  // namespace

int TzUD_EnsureCustomForms(HANDLE printer, CDDDFINFO* data) {
  if (!printer || !data) return 0;
  for (WORD position = 1;; ++position) {
    void* record = nullptr;
    const WORD rc = DAccess_LoadRecordByIndex(1, data->main, data->sub, 10, position, &record);
    if (rc == DF_NOTFOUND) break;
    if (rc != DF_OK) return 0;
    const WORD id = DAccess_GetPaperId(record);
    FORM_INFO_1W form{};
    WCHAR slotName[32] = {};
    std::u16string name;
    bool add = id >= 256;
    if (add && tzLib_IsCustomPaperId(id)) {
      tzLib_FormatCustomPaperName(tzLib_GetCustomPaperIndex(id), slotName);
      name = slotName;
      add = !HasForm(printer, slotName);
      form.Size = {297000, 420000};
      form.ImageableArea = {0, 0, 297000, 420000};
    } else if (add) {
      const WCHAR* text = DAccess_GetRecordText(record);
      const DENT_PAIR* size = DAccess_GetPaperSize(record);
      DENT_PAIR first{}, second{};
      add = text && *text && size && DAccess_GetPaperMargins(record, &first, &second) == DF_OK;
      if (add) {
        name = text;
        const LONG width = size->x * LONG{100}, height = size->y * LONG{100};
        form.Size = {width, height};
        form.ImageableArea = {first.x * LONG{100}, second.y * LONG{100}, width - second.x * LONG{100}, height - first.y * LONG{100}};
      }
    }
    DFree_ByKind(record, -1);
    if (!add) continue;
    form.pName = name.data();
    if (!AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)) && GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  return 1;
}
