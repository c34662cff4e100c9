// favorite_devmode PRINTER N OUT: the printer's presets made into the
// user's favourites, and favourite N's settings written as a job device
// mode (2932 bytes) for `pelspool add-printer --devmode`, as a user who
// picks the favourite in the sheets would leave them: what the model's data
// names no default for is filled as peldevmode fills it (portrait, one
// side, one page a sheet, 100 % scales). Prints the favourite's name.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "platform/utf.h"
#include "platform/winspool.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: favorite_devmode PRINTER N OUT\n");
    return 2;
  }
  std::u16string printerName;
  HANDLE printer = nullptr;
  if (!pel::utf8_to_utf16(argv[1], printerName) || !OpenPrinterW(printerName.data(), &printer, nullptr)) {
    std::fprintf(stderr, "favorite_devmode: no printer \"%s\"\n", argv[1]);
    return 1;
  }
  const int n = std::atoi(argv[2]);
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  std::vector<BYTE> current(TZ_JOBSETTINGS_BYTES), settings(TZ_JOBSETTINGS_BYTES);
  WORD list[TZ_FAVORITE_SLOTS], position = 0;
  WCHAR name[TZ_FAVNAME_CHARS] = {}, comment[TZ_FAVCOMMENT_CHARS] = {};
  const bool ok = data && CdmDdm_BuildDefaults(data, current.data(), nullptr, printerName.c_str()) &&
                  CrUsrReg_RebuildFavorites(printer, data, printerName.c_str(), list, &position) &&
                  CrUsrReg_ReadFavorite(printer, current.data(), nullptr, n, settings.data(), name, comment,
                                        nullptr);
  if (data) CdddFInf_Close(data);
  ClosePrinter(printer);
  if (!ok) {
    std::fprintf(stderr, "favorite_devmode: the printer has no favourite %d\n", n);
    return 1;
  }
  for (const auto& [id, value] : {std::pair<WORD, uint64_t>{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}}) {
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    if (CdmDdm_GetItemInt(settings.data(), nullptr, id) == 0 && TzDM_FindItem(id, &row, &kind) == 0)
      CdmDdm_SetItemTyped(settings.data(), nullptr, id, row->presented ? row->presented : row->type, value);
  }
  std::string text;
  pel::utf16_to_utf8(name, text);
  std::printf("%s\n", text.c_str());
  FILE* out = std::fopen(argv[3], "wb");
  if (!out || std::fwrite(settings.data(), 1, TZ_DEVMODE_BYTES, out) != TZ_DEVMODE_BYTES || std::fclose(out) != 0) {
    std::fprintf(stderr, "favorite_devmode: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
