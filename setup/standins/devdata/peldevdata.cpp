// Stand-in for the driver's device-data library: its eleven functions over the
// spooler's printer data. A handle collects the items of one printer and
// settings kind; SaveData writes them under the key "DeviceData" (kind 1, the
// user's preference settings: "PreferenceDeviceData"; value name: the item
// number; numbers as REG_DWORD, strings as REG_BINARY in the caller's ANSI
// code page). Every
// call is logged to "<root>/peldevdata.log", one line each; an SNMP community
// (item 1556, or UpdateDeviceOptions's) is never logged as text, and item
// 1556 is kept sealed under the machine's key (an older clear value still
// reads; none is kept when the machine has no keys).
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/keys.h"
#include "platform/regtypes.h"
#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winspool.h"

namespace {

constexpr DWORD kCommunityItem = 1556;

struct Item {
  DWORD type = REG_DWORD;
  std::string bytes;
};

struct Session {
  std::u16string printer;
  std::u16string key;  // of the settings kind
  std::map<DWORD, Item> pending;
};

const char16_t* kind_key(int flag) { return flag == 1 ? u"PreferenceDeviceData" : u"DeviceData"; }

std::mutex g_mutex;
// A plain static: the library is loaded and unloaded per use, and each
// unload must free what the load made.
std::set<Session*>& sessions() {
  static std::set<Session*> s;
  return s;
}

void log_call(const std::string& line) {
  const std::string path = pel::root_folder() + "/peldevdata.log";
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::string narrow(const WCHAR* text) {
  std::string out;
  if (text) pel::utf16_to_utf8(std::u16string(text), out);
  return out;
}

Session* session(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* s = static_cast<Session*>(h);
  return s && sessions().count(s) ? s : nullptr;
}

HANDLE open(const WCHAR* printer, int flag, const char* how) {
  log_call(std::string(how) + " " + narrow(printer));
  HANDLE h = nullptr;
  if (!printer || !OpenPrinterW(printer, &h, nullptr)) return nullptr;
  ClosePrinter(h);
  auto* s = new Session{printer, kind_key(flag), {}};
  std::lock_guard<std::mutex> lock(g_mutex);
  sessions().insert(s);
  return s;
}

// The printer's stored item, or the one set and not yet saved.
bool stored(Session* s, DWORD item, Item* out) {
  if (auto it = s->pending.find(item); it != s->pending.end()) return *out = it->second, true;
  HANDLE h = nullptr;
  if (!OpenPrinterW(s->printer.c_str(), &h, nullptr)) return false;
  const std::u16string name = [&] {
    std::u16string w;
    pel::utf8_to_utf16(std::to_string(item), w);
    return w;
  }();
  DWORD type = 0, needed = 0;
  BYTE buffer[4096];
  const DWORD rc = GetPrinterDataExW(h, s->key.c_str(), name.c_str(), &type, buffer, sizeof buffer, &needed);
  ClosePrinter(h);
  if (rc != 0) return false;
  out->type = type;
  out->bytes.assign(reinterpret_cast<const char*>(buffer), needed);
  return true;
}

}  // namespace

PEL_EXPORT HANDLE DevdataDLL_InitializeExW(const WCHAR* printer, int flag) {
  return open(printer, flag, ("InitializeExW " + std::to_string(flag)).c_str());
}

// The installation tools name the printer in the ANSI code page.
PEL_EXPORT HANDLE DevdataDLL_InitializeEx(const char* printer, int flag) {
  if (!printer) return nullptr;
  const int n = MultiByteToWideChar(CP_ACP, 0, printer, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, printer, -1, wide.data(), n);
  wide.resize(static_cast<size_t>(n - 1));
  return open(wide.c_str(), flag, ("InitializeEx " + std::to_string(flag)).c_str());
}

PEL_EXPORT HANDLE DevdataDLL_InitializeExWSpecialOne(const WCHAR* printer, int flag, DWORD* value) {
  return open(printer, flag, ("InitializeExWSpecialOne " + std::to_string(flag) + " " +
                        std::to_string(value ? *value : 0)).c_str());
}

PEL_EXPORT BOOL DevdataDLL_GetValue(HANDLE h, DWORD item, DWORD* value) {
  log_call("GetValue " + std::to_string(item));
  Session* s = session(h);
  Item it;
  if (!s || !value || !stored(s, item, &it) || it.type != REG_DWORD || it.bytes.size() != 4) return FALSE;
  std::memcpy(value, it.bytes.data(), 4);
  return TRUE;
}

PEL_EXPORT BOOL DevdataDLL_SetValue(HANDLE h, DWORD item, DWORD value) {
  log_call("SetValue " + std::to_string(item) + " " + std::to_string(value));
  Session* s = session(h);
  if (!s) return FALSE;
  s->pending[item] = Item{REG_DWORD, std::string(reinterpret_cast<const char*>(&value), 4)};
  return TRUE;
}

PEL_EXPORT BOOL DevdataDLL_GetStringData(HANDLE h, DWORD item, char* buffer, DWORD size) {
  log_call("GetStringData " + std::to_string(item));
  Session* s = session(h);
  Item it;
  if (!s || !buffer || !stored(s, item, &it) || it.type != REG_BINARY) return FALSE;
  if (item == kCommunityItem) {
    std::string plain, why;
    if (!pel::open_secret_text(it.bytes.substr(0, it.bytes.find('\0')), &plain, &why)) {
      log_call("GetStringData " + std::to_string(item) + ": " + why);
      return FALSE;
    }
    it.bytes.swap(plain);
    explicit_bzero(plain.data(), plain.size());
  }
  if (it.bytes.size() + 1 > size) return FALSE;
  std::memcpy(buffer, it.bytes.data(), it.bytes.size());
  buffer[it.bytes.size()] = '\0';
  if (item == kCommunityItem) explicit_bzero(it.bytes.data(), it.bytes.size());
  return TRUE;
}

PEL_EXPORT BOOL DevdataDLL_SetStringData(HANDLE h, DWORD item, const char* text, DWORD length) {
  Session* s = session(h);
  // The length counts the terminator; the text ends at it or before.
  const size_t n = text ? strnlen(text, length) : 0;
  // Item 1556 is the SNMP community: a secret, so its text stays out of the log.
  const std::string shown = item == kCommunityItem ? std::string("(community)") : std::string(text ? text : "", n);
  log_call("SetStringData " + std::to_string(item) + " " + std::to_string(length) + " " + shown);
  if (!s || !text || length == 0) return FALSE;
  std::string bytes(text, n);
  if (item == kCommunityItem && n > 0) {
    // A secret at rest: sealed, or not kept at all.
    std::string sealed, why;
    const bool ok = pel::seal_secret_text(bytes, &sealed, &why);
    explicit_bzero(bytes.data(), bytes.size());
    if (!ok) {
      log_call("SetStringData " + std::to_string(item) + ": the community is not kept: " + why);
      return FALSE;
    }
    bytes = sealed;
  }
  s->pending[item] = Item{REG_BINARY, bytes};
  return TRUE;
}

namespace {

bool save(Session* s) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(s->printer.c_str(), &printer, nullptr)) return false;
  bool ok = true;
  for (auto& [item, value] : s->pending) {
    std::u16string name;
    pel::utf8_to_utf16(std::to_string(item), name);
    ok = SetPrinterDataExW(printer, s->key.c_str(), name.c_str(), value.type,
                           reinterpret_cast<BYTE*>(value.bytes.data()), static_cast<DWORD>(value.bytes.size())) == 0 &&
         ok;
  }
  ClosePrinter(printer);
  if (ok) s->pending.clear();
  return ok;
}

}  // namespace

PEL_EXPORT BOOL DevdataDLL_SaveData(HANDLE h) {
  log_call("SaveData");
  Session* s = session(h);
  return s && save(s) ? TRUE : FALSE;
}

PEL_EXPORT BOOL DevdataDLL_SaveDataForUser(HANDLE h) {
  log_call("SaveDataForUser");
  return session(h) ? TRUE : FALSE;
}

PEL_EXPORT BOOL DevdataDLL_Termination(HANDLE h) {
  log_call("Termination");
  Session* s = session(h);
  if (!s) return FALSE;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    sessions().erase(s);
  }
  delete s;
  return TRUE;
}

// The driver would read the options from the device itself and save its
// device data; the stand-in records that it was asked, with which text and
// whether a community came, and saves what was set.
PEL_EXPORT BOOL DevdataDLL_UpdateDeviceOptions(HANDLE h, const WCHAR* text, const char* community) {
  log_call("UpdateDeviceOptions " + narrow(text) + " community " + (community && *community ? "given" : "none"));
  Session* s = session(h);
  return s && save(s) ? TRUE : FALSE;
}
