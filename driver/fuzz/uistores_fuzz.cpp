// The user interface's stores as a damaged or hostile registry holds them:
// the user's stamps, the user's and the machine's paper margins and the
// user's favourites, with values of any name, type and length. Records of
// (kind, 16-bit name length, UTF-16 name, type, 16-bit length, data); kind 0
// is a stamp value, 1 a user margin, 2 a machine margin, 3 a favourite value.
// Then every reader of the three stores runs on what is there.
#include <libgen.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "PrnId.h"
#include "StampReg.h"
#include "TzDmItem.h"
#include "UM/PpMgnReg.h"
#include "fuzz_printer.h"
#include "psmem.h"
#include "platform/winreg.h"

namespace {
HANDLE g_printer = nullptr;
CDDDFINFO* g_data = nullptr;
void* g_current = nullptr;
std::u16string g_base, g_paths[4];

// The paper id a margin value name stands for, as far as it is digits.
WORD PaperOf(const std::u16string& name) {
  unsigned v = 0;
  for (size_t i = 0; i < name.size() && i < 5 && name[i] >= u'0' && name[i] <= u'9'; ++i) v = v * 10 + (name[i] - u'0');
  return static_cast<WORD>(v);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = PEL_FUZZ_DDD;
  const std::string file = basename(folder.data());
  folder = PEL_FUZZ_DDD;
  folder = dirname(folder.data());
  g_printer = fuzzprinter::Open(folder, file);
  BYTE id[16];
  if (!g_printer || !PRNID_Create(g_printer, id) || !PRNID_Store(g_printer, id)) return 0;
  g_data = CdddFInf_OpenForPrinter(g_printer);
  WCHAR* base = nullptr;
  if (g_data && DAccess_GetTableString(g_data->main, 31, 0, &base) == DF_OK && base) g_base = base;
  if (base) psmem_memfree(base, __FILE__, __LINE__);
  WCHAR path[260] = {};
  if (CrUsrReg_GetStampsKeyPath(g_printer, path, 260, 0)) g_paths[0] = path;
  if (CrUsrReg_GetPaperMarginKeyPath(g_printer, path, 260)) g_paths[1] = path;
  g_paths[2] = g_base + u"Paper Margin";
  if (!g_paths[1].empty()) g_paths[3] = g_paths[1].substr(0, g_paths[1].rfind(u'\\')) + u"\\Favorite";
  g_current = TzDM_AllocSettings(0);
  if (g_current && !CdmDdm_BuildDefaults(g_data, g_current, nullptr, u"Fuzz")) g_current = nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_base.empty() || g_paths[0].empty() || g_paths[3].empty() || !g_current) __builtin_trap();
  const LONG live = psmem_GetLiveCount();
  std::u16string stamp = u"Mine";
  WORD paper = 9;
  DWORD listBytes = 4096;
  for (size_t at = 0; at < size;) {
    const fuzzprinter::Record r = fuzzprinter::NextRecord(data, size, at);
    if (r.kind == 0) stamp = r.name, listBytes = static_cast<DWORD>(r.size * 3);
    if (r.kind == 1 || r.kind == 2) paper = PaperOf(r.name);
    HKEY key = nullptr;
    if (RegCreateKeyW(r.kind == 2 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, g_paths[r.kind].c_str(), &key) !=
        ERROR_SUCCESS)
      continue;
    RegSetValueExW(key, r.name.c_str(), 0, r.type, r.bytes, static_cast<DWORD>(r.size));
    RegCloseKey(key);
  }
  // Stamps.
  std::vector<WCHAR> names(listBytes / 2 + 1);
  DWORD count = 0, bytes = listBytes;
  const int listed = StampReg_ListStampNames(g_printer, names.data(), &count, &bytes, g_data);
  if (listed == 1 && (count > TZ_STAMP_LIMIT || bytes > listBytes)) __builtin_trap();
  TZSTAMP read;
  if (StampReg_ReadStamp(g_printer, stamp.c_str(), &read, 0, g_data) == 1 && !StampReg_IsReadable(&read))
    __builtin_trap();
  TZSTAMP mine;
  StampReg_LoadBlankStamp(&mine);
  std::memcpy(mine.bytes, stamp.data(), std::min<size_t>(stamp.size(), 32) * 2);
  StampReg_CompareStamp(g_printer, &mine, g_data);
  StampReg_SaveStamp(g_printer, &mine, g_data);
  // Margins.
  LONG margins[4];
  for (WORD p : {paper, WORD{9}}) PpMgnReg_ReadMargins(g_printer, g_base.c_str(), p, margins);
  // Favourites.
  std::vector<BYTE> settings(TZ_JOBSETTINGS_BYTES);
  WCHAR name[TZ_FAVNAME_CHARS], comment[TZ_FAVCOMMENT_CHARS];
  DWORD flag = 0;
  WORD list[TZ_FAVORITE_SLOTS], position = 0;
  if (CrUsrReg_GetFavoriteSelection(g_printer, list, &position) == 1 && list[TZ_FAVORITE_SLOTS - 1] != 0)
    __builtin_trap();
  for (int n = 1; n <= 2; ++n)
    if (CrUsrReg_ReadFavorite(g_printer, g_current, nullptr, n, settings.data(), name, comment, &flag) == 1 &&
        (std::char_traits<char16_t>::length(name) >= TZ_FAVNAME_CHARS ||
         std::char_traits<char16_t>::length(comment) >= TZ_FAVCOMMENT_CHARS))
      __builtin_trap();
  if (psmem_GetLiveCount() != live) __builtin_trap();
  fuzzprinter::DeleteTree(HKEY_CURRENT_USER, g_paths[0]);
  fuzzprinter::DeleteTree(HKEY_CURRENT_USER, g_paths[1]);
  fuzzprinter::DeleteTree(HKEY_CURRENT_USER, g_paths[3]);
  fuzzprinter::DeleteTree(HKEY_LOCAL_MACHINE, g_paths[2]);
  return 0;
}
