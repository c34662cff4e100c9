/*
 * Changes a printer's settings in the spool store and keeps each user's default printer in a
 * registry value, as the text "name,winspool,port". SetDefaultPrinterW writes that value in the
 * calling user's hive; default_printer takes the name back out of it and looks it up in the store,
 * so a value that names a deleted printer counts as no default. Both exported calls ask spooler_up
 * first, which sets the last error when it refuses.
 */
#include "printer_admin.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/regtree.h"
#include "platform/spool_store.h"
#include "service_gate.h"
#include "text_codec.h"

namespace pel::spool {

namespace {

const char kWindowsKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
const char kDevice[] = "Device";

// The byte count takes in the terminating NUL, as REG_SZ data does: "ab" gives 6 bytes.
std::string sz(const std::string& utf8) {
  const std::u16string w = to_utf16(utf8);
  std::string out(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * sizeof(char16_t));
  return out;
}

std::string text(const RegValue& v) {
  // The division drops an odd last byte. Text without a terminator is kept whole, because find
  // then gives npos and min picks the size.
  std::u16string w(v.data.size() / 2, u'\0');
  std::memcpy(w.data(), v.data.data(), w.size() * 2);
  w.resize(std::min(w.size(), w.find(u'\0')));
  return to_utf8(w);
}

}  // namespace

DWORD PrinterAdmin::set_level2(const std::string& printer, const PRINTER_INFO_2W& info) {
  auto p = SpoolStore::printer(printer);
  if (!p) return ERROR_INVALID_PRINTER_NAME;
  // Renaming is not done here: a name given must be the printer's.
  if (info.pPrinterName && *info.pPrinterName && strcasecmp(to_utf8(info.pPrinterName).c_str(), p->name.c_str()) != 0)
    return ERROR_INVALID_PARAMETER;
  // p is a copy, so nothing changes until update_printer has checked and written it.
  if (info.pShareName) p->share_name = to_utf8(info.pShareName);
  if (info.pPortName) p->port = to_utf8(info.pPortName);
  if (info.pDriverName) p->driver = to_utf8(info.pDriverName);
  if (info.pComment) p->comment = to_utf8(info.pComment);
  if (info.pLocation) p->location = to_utf8(info.pLocation);
  p->attributes = info.Attributes;
  return SpoolStore::update_printer(*p);
}

std::string PrinterAdmin::default_printer() {
  std::string name;
  registry_read(HKEY_CURRENT_USER, [&](const RegTree& t) {
    auto v = t.value(kWindowsKey, kDevice);
    if (v && (v->type == REG_SZ || v->type == REG_EXPAND_SZ)) name = text(*v);
    return ERROR_SUCCESS;
  });
  // "Laser,winspool,LPT1:" gives "Laser"; text without a comma is taken whole.
  name = name.substr(0, name.find(','));
  auto p = name.empty() ? std::nullopt : SpoolStore::printer(name);
  return p ? p->name : std::string();
}

}  // namespace pel::spool

using pel::spool::to_utf16;
using pel::spool::to_utf8;

BOOL SetDefaultPrinterW(LPCWSTR pszPrinter) {
  if (!pel::spool::spooler_up()) return FALSE;
  std::optional<pel::SpoolPrinter> p;
  if (pszPrinter && *pszPrinter) {
    p = pel::SpoolStore::printer(to_utf8(pszPrinter));
  } else {
    // Without a name the first printer in the store's sorted order becomes the default, if there
    // is one.
    auto all = pel::SpoolStore::printers();
    if (!all.empty()) p = all.front();
  }
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  const std::string device = p->name + ",winspool," + p->port;
  LONG rc = pel::registry_edit(HKEY_CURRENT_USER, [&](pel::RegTree& t) -> LONG {
    return t.set_value(pel::spool::kWindowsKey, pel::spool::kDevice, REG_SZ, pel::spool::sz(device))
               ? ERROR_SUCCESS
               : ERROR_INVALID_PARAMETER;
  });
  if (rc != ERROR_SUCCESS) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL GetDefaultPrinterW(LPWSTR pszBuffer, DWORD* pcchBuffer) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!pcchBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string name = pel::spool::PrinterAdmin::default_printer();
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::u16string w = to_utf16(name);
  // Counted in UTF-16 units with the terminator: "Laser" needs 6. A null or short buffer gets this
  // count back, so a caller can ask first and then allocate.
  const DWORD need = static_cast<DWORD>(w.size() + 1);
  if (!pszBuffer || *pcchBuffer < need) {
    *pcchBuffer = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pszBuffer, w.c_str(), need * sizeof(WCHAR));
  *pcchBuffer = need;
  return TRUE;
}
