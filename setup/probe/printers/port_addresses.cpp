#include "printers/port_addresses.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/iphlpapi.h"
#include "platform/printadmin.h"
#include "platform/tcpxcv.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"
#include "config/text_util.h"

namespace probe {

namespace {

std::u16string text(LPWSTR p) { return p ? std::u16string(p) : std::u16string(); }

std::u16string wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

template <class Fn>
Fn iphlpapi(const char* name) {
  HMODULE m = LoadLibraryW(u"Iphlpapi.dll");
  return m ? reinterpret_cast<Fn>(GetProcAddress(m, name)) : nullptr;
}

bool readLevel(DWORD level, std::vector<BYTE>* buffer, DWORD* count, bool ports) {
  DWORD needed = 0;
  if (ports) EnumPortsW(nullptr, level, nullptr, 0, &needed, count);
  else EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, count);
  *count = 0;
  if (needed == 0) return true;
  buffer->resize(needed);
  return ports ? EnumPortsW(nullptr, level, buffer->data(), needed, &needed, count) != FALSE
               : EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, buffer->data(), needed, &needed, count) != FALSE;
}

}  // namespace

BOOL GetXcvPortAddress(const std::u16string& port, std::u16string* address) {
  const std::u16string name = u",XcvPort " + port;
  if (name.size() > 259) return FALSE;
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) return FALSE;
  WCHAR out[130] = {};
  DWORD needed = 0, status = ~0u;
  const BOOL ok = XcvDataW(h, u"IPAddress", nullptr, 0, reinterpret_cast<BYTE*>(out), sizeof out - sizeof(WCHAR),
                           &needed, &status) &&
                  status == 0;
  ClosePrinter(h);
  if (ok) address->assign(out);
  return ok;
}

BOOL GetNumericHost(const std::u16string& host, std::u16string* numeric) {
  std::string narrow;
  if (host.empty() || !pel::utf16_to_utf8(host, narrow)) return FALSE;
  addrinfo hints{};
  addrinfo* result = nullptr;
  if (getaddrinfo(narrow.c_str(), nullptr, &hints, &result) != 0 || !result) return FALSE;
  char name[NI_MAXHOST] = {};
  const bool ok = getnameinfo(result->ai_addr, result->ai_addrlen, name, sizeof name, nullptr, 0, NI_NUMERICHOST) == 0;
  freeaddrinfo(result);
  if (ok) *numeric = wide(name);
  return ok;
}

int32_t DisableBidiForAddress(const std::u16string& address, uint32_t mode, std::vector<std::u16string>* changed) {
  std::vector<BYTE> printers, ports;
  DWORD printerCount = 0, portCount = 0;
  if (!readLevel(2, &printers, &printerCount, false)) return 0;
  if (mode == 1 && !readLevel(2, &ports, &portCount, true)) return 0;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printers.data());
  const auto* portInfo = reinterpret_cast<const PORT_INFO_2W*>(ports.data());
  int32_t count = 0;
  for (DWORD i = 0; i < printerCount; ++i) {
    const std::u16string portName = text(info[i].pPortName);
    bool match = false;
    if (mode == 0) {
      match = EqualsNoCase(portName, address);
    } else if (mode == 1) {
      for (DWORD k = 0; k < portCount && !match; ++k) {
        if (!EqualsNoCase(text(portInfo[k].pMonitorName), u"TCPMON.DLL") || text(portInfo[k].pPortName) != portName)
          continue;
        std::u16string host, numeric;
        match = GetXcvPortAddress(portName, &host) && GetNumericHost(host, &numeric) && EqualsNoCase(numeric, address);
      }
    }
    if (!match) continue;
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(info[i].pPrinterName, &h, &all)) continue;
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> own(needed);
    if (needed && GetPrinterW(h, 2, own.data(), needed, &needed)) {
      auto* p = reinterpret_cast<PRINTER_INFO_2W*>(own.data());
      if (p->Attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI) {
        p->Attributes &= ~PRINTER_ATTRIBUTE_ENABLE_BIDI;
        if (SetPrinterW(h, 2, own.data(), 0)) {
          if (changed) changed->push_back(text(info[i].pPrinterName));
          ++count;
        }
      }
    }
    ClosePrinter(h);
  }
  return count;
}

size_t GetIPv6ScopeIds(std::vector<std::u16string>* ids) {
  ids->clear();
  auto get = iphlpapi<PFN_GetAdaptersAddresses>("GetAdaptersAddresses");
  if (!get) return 0;
  ULONG size = 0;
  get(ws::kAfInet6, 0x10, nullptr, nullptr, &size);
  if (size == 0) return 0;
  std::vector<uint64_t> block(size / sizeof(uint64_t) + 1);
  auto* list = reinterpret_cast<PEL_ADAPTER_ADDRESSES*>(block.data());
  if (get(ws::kAfInet6, 0x10, nullptr, list, &size) != 0) return 0;
  for (const PEL_ADAPTER_ADDRESSES* a = list; a; a = a->Next)
    if (a->OperStatus == 1 && a->IfType != iph::kIfTypeLoopback && a->Ipv6IfIndex != 0)
      ids->push_back(wide(std::to_string(a->Ipv6IfIndex)));
  return ids->size();
}

size_t GetBroadcastAddresses(std::vector<std::u16string>* addresses) {
  addresses->clear();
  auto get = iphlpapi<PFN_GetAdaptersInfo>("GetAdaptersInfo");
  if (!get) return 0;
  ULONG size = 0;
  get(nullptr, &size);
  if (size == 0) return 0;
  std::vector<uint64_t> block(size / sizeof(uint64_t) + 1);
  auto* list = reinterpret_cast<PEL_ADAPTER_INFO*>(block.data());
  if (get(list, &size) != 0) return 0;
  for (const PEL_ADAPTER_INFO* a = list; a; a = a->Next) {
    if (a->Type != 6 && a->Type != 55 && a->Type != 71 && a->Type != 161 && a->Type != 237) continue;
    char address[16] = {}, mask[16] = {};
    std::memcpy(address, a->IpAddressList.IpAddress, 15);
    std::memcpy(mask, a->IpAddressList.IpMask, 15);
    in_addr ip{}, m{};
    if (std::strcmp(address, "0.0.0.0") == 0 || inet_pton(AF_INET, address, &ip) != 1 ||
        inet_pton(AF_INET, mask, &m) != 1)
      continue;
    in_addr broadcast{};
    broadcast.s_addr = ip.s_addr | ~m.s_addr;
    char out[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &broadcast, out, sizeof out);
    const std::u16string text16 = wide(out);
    bool seen = false;
    for (const std::u16string& known : *addresses) seen = seen || EqualsNoCase(known, text16);
    if (!seen) addresses->push_back(text16);
  }
  return addresses->size();
}

}  // namespace probe
