// peldevmode: writes a printer's default device mode with the driver part,
// as the printer's configuration module makes it (DrvConvertDevMode, driver
// default), with what the user interface leaves for a job where the model's
// data names no default (portrait, one side, one page a sheet, 100 % scales),
// for `pelspool add-printer --devmode`. Further ID=VALUE arguments set items
// (the preview switch, for instance) as a user would in the dialogs; a text
// item takes VALUE as its text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "platform/devmode.h"
#include "platform/utf.h"
#include "platform/winddiui.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

namespace {

// The driver's default device mode from the printer's configuration module.
bool DriverDefault(HANDLE printer, std::u16string& name, std::vector<BYTE>& dm) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  HMODULE module = info->pConfigFile ? LoadLibraryW(info->pConfigFile) : nullptr;
  auto convert = module ? reinterpret_cast<PFN_DrvConvertDevMode>(GetProcAddress(module, "DrvConvertDevMode"))
                        : nullptr;
  LONG size = static_cast<LONG>(TZ_DEVMODE_BYTES);
  const bool ok = convert && convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), &size,
                                     CDM_DRIVER_DEFAULT);
  if (module) FreeLibrary(module);
  return ok && size == static_cast<LONG>(TZ_DEVMODE_BYTES);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: peldevmode PRINTER OUT [ID=VALUE...]\n"
            "writes the printer driver's default device mode to OUT, with items ID set to VALUE\n", stdout);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: peldevmode PRINTER OUT [ID=VALUE...]\n");
    return 2;
  }
  std::u16string name;
  HANDLE printer = nullptr;
  if (!pel::utf8_to_utf16(argv[1], name) || !OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "peldevmode: no printer \"%s\"\n", argv[1]);
    return 1;
  }
  std::vector<BYTE> dm(TZ_DEVMODE_BYTES + 16);
  const bool made = DriverDefault(printer, name, dm);
  ClosePrinter(printer);
  if (!made) {
    std::fprintf(stderr, "peldevmode: the printer's driver gives no default device mode\n");
    return 1;
  }
  std::vector<std::pair<WORD, uint64_t>> items{{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}};
  const size_t defaults = items.size();
  // A text item takes its VALUE as UTF-8 text.
  std::vector<std::pair<WORD, std::u16string>> texts;
  for (int i = 3; i < argc; ++i) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[i], &end, 10);
    char* valueEnd = end;
    const unsigned long long value = *end == '=' ? std::strtoull(end + 1, &valueEnd, 10) : 0;
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    std::u16string text;
    if (end != argv[i] && *end == '=' && id > 0 && id <= 0xFFFF &&
        TzDM_FindItem(static_cast<WORD>(id), &row, &kind) == 0 && row->type == 6 &&
        pel::utf8_to_utf16(end + 1, text)) {
      texts.emplace_back(static_cast<WORD>(id), text);
      continue;
    }
    if (end == argv[i] || *end != '=' || valueEnd == end + 1 || *valueEnd != '\0' || id == 0 || id > 0xFFFF) {
      std::fprintf(stderr, "peldevmode: \"%s\" is not ID=VALUE\n", argv[i]);
      return 2;
    }
    items.emplace_back(static_cast<WORD>(id), value);
  }
  for (const auto& [id, text] : texts) {
    const WCHAR* p = text.c_str();
    if (TzDM_SetItem(id, dm.data(), nullptr, 6, static_cast<INT>((text.size() + 1) * 2), &p) != DMITEM_OK) {
      std::fprintf(stderr, "peldevmode: item %u cannot take the text\n", id);
      return 1;
    }
  }
  for (size_t n = 0; n < items.size(); ++n) {
    const auto [id, value] = items[n];
    // The defaults fill only what the model's data leaves at 0.
    if (n < defaults && CdmDdm_GetItemInt(dm.data(), nullptr, id) != 0) continue;
    const DMITEMDESC* row = nullptr;
    WORD kind = 0;
    // A text or a record is no number: its value would be taken as an address.
    if (TzDM_FindItem(id, &row, &kind) != 0 || row->type == 6 || row->type == 9 ||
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
