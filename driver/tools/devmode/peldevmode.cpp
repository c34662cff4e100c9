// peldevmode: writes a printer's default device mode with the driver part,
// as the user interface leaves it for a job (portrait, one side, one page a
// sheet, 100 % scales where the model's data names no default), for
// `pelspool add-printer --devmode`.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CdddFInf.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "platform/devmode.h"
#include "platform/utf.h"
#include "platform/winspool.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: peldevmode PRINTER OUT\n");
    return 2;
  }
  std::u16string name;
  HANDLE printer = nullptr;
  if (!pel::utf8_to_utf16(argv[1], name) || !OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "peldevmode: no printer \"%s\"\n", argv[1]);
    return 1;
  }
  std::vector<BYTE> dm(TZ_DEVMODE_BYTES + 16);
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  DWORD size = TZ_DEVMODE_BYTES;
  BOOL converted = FALSE;
  PRINTER_INFO_2W* info = data ? MakeEnv_GetPrinterDefaultDevmode(printer, data, dm.data(), &size, &converted) : nullptr;
  if (info) tzRegdat_FreeBuffer(info);
  if (data) CdddFInf_Close(data);
  ClosePrinter(printer);
  if (!info) {
    std::fprintf(stderr, "peldevmode: the printer's driver data cannot be read\n");
    return 1;
  }
  for (const auto& [id, value] : {std::pair<WORD, uint64_t>{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}}) {
    if (CdmDdm_GetItemInt(dm.data(), nullptr, id) != 0) continue;
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    if (TzDM_FindItem(id, &row, &kind) != 0 ||
        CdmDdm_SetItemTyped(dm.data(), nullptr, id, row->presented ? row->presented : row->type, value) != 0) {
      std::fprintf(stderr, "peldevmode: item %u cannot be set\n", id);
      return 1;
    }
  }
  reinterpret_cast<DEVMODEW*>(dm.data())->dmFields |= DM_ORIENTATION | DM_DUPLEX;
  FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(dm.data(), 1, TZ_DEVMODE_BYTES, out) != TZ_DEVMODE_BYTES || std::fclose(out) != 0) {
    std::fprintf(stderr, "peldevmode: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
