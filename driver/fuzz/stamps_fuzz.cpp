// The user's stamp records as a damaged or hostile registry holds them: the
// user's "Stamps" key and the machine-wide one it is first copied from, with
// values of any name, type and length and subkeys of any depth. Records of
// (kind, 16-bit name length, UTF-16 name, type, 16-bit length, data); kind 0 is a
// value of the user's key, 1 one of the machine key, 2 a machine subkey path
// with a value, 3 the name the queries ask about.
#include <libgen.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CrUsrReg.h"
#include "PrnId.h"
#include "StampReg.h"
#include "fuzz_printer.h"
#include "psmem.h"
#include "platform/utf.h"
#include "platform/winreg.h"

namespace {
HANDLE g_printer = nullptr;
CDDDFINFO* g_data = nullptr;
std::u16string g_user, g_machine;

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
  WCHAR path[260] = {};
  if (CrUsrReg_GetStampsKeyPath(g_printer, path, 260, 0)) g_user = path;
  WCHAR* machine = nullptr;
  if (g_data && StampReg_GetStampKeyPath(0, g_data, &machine) == 1) g_machine = machine;
  if (machine) psmem_memfree(machine, __FILE__, __LINE__);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_user.empty() || g_machine.empty()) __builtin_trap();
  std::u16string query = u"Mine";
  for (size_t at = 0; at < size;) {
    const fuzzprinter::Record r = fuzzprinter::NextRecord(data, size, at);
    if (r.kind == 3) {
      query = r.name;
      continue;
    }
    const std::u16string path = r.kind == 0 ? g_user : r.kind == 1 ? g_machine : g_machine + u"\\" + r.name;
    HKEY root = r.kind == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY key = nullptr;
    if (RegCreateKeyW(root, path.c_str(), &key) != ERROR_SUCCESS) continue;
    RegSetValueExW(key, r.kind == 2 ? u"v" : r.name.c_str(), 0, r.type, r.bytes, static_cast<DWORD>(r.size));
    RegCloseKey(key);
  }
  const LONG live = psmem_GetLiveCount();
  DWORD count = 0;
  const int counted = StampReg_CountStamps(g_printer, &count, g_data);
  if (counted == 1 && count > 0x10000) __builtin_trap();
  StampReg_HasStamp(g_printer, query.c_str(), g_data);
  StampReg_CheckNewStampName(g_printer, query.c_str(), g_data);
  if (psmem_GetLiveCount() != live) __builtin_trap();
  fuzzprinter::DeleteTree(HKEY_CURRENT_USER, g_user);
  fuzzprinter::DeleteTree(HKEY_LOCAL_MACHINE, g_machine);
  return 0;
}
