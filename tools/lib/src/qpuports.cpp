// The engine's ports on the 9x kinds: local ports in WIN.INI and the maker's
// own TCP/IP port monitor, with the ports and printers it keeps while the
// monitor is replaced.
#include <string>
#include <vector>

#include "ports.h"

#include "lu/files.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/winiprofile.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "spoolenum.h"
#include "wide.h"

namespace {

constexpr UINT kTextQpuMonitor = 36;
const WCHAR kQpuPortsKey[] = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Tz TCP/IP Qpu Port\\Ports";
const WCHAR kHandOverKey[] = u"SOFTWARE\\Corvane\\Hubward\\Client\\VDM";
const WCHAR kQpuDll[] = u"Pelportmon.dll";
const WCHAR kQpuHelp[] = u"Pelportmon.hlp";
const WCHAR kQpuEnvironment[] = u"Windows 4.0";
constexpr DWORD kRawPort = 9100;
constexpr size_t kMaxSaved = 260;

bool nine_x(int os) { return os == TZLU_OS_WIN95 || os == TZLU_OS_WIN98; }

struct SavedPort {
  std::u16string name, address, queue;
  DWORD protocol = 1, serverPort = kRawPort;
};
struct SavedPrinter {
  std::u16string name, port;
};

// Kept from StoreQpuPortInfo to RestoreQpuPortInfo.
std::vector<SavedPort>& saved_ports() {
  static std::vector<SavedPort> list;
  return list;
}
std::vector<SavedPrinter>& saved_printers() {
  static std::vector<SavedPrinter> list;
  return list;
}

std::u16string system_folder() {
  WCHAR buf[TZLU_MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(buf, TZLU_MAX_PATH);
  return n > 0 && n < TZLU_MAX_PATH ? std::u16string(buf, n) : std::u16string();
}

std::u16string program_folder() {
  WCHAR buf[TZLU_MAX_PATH] = {};
  return TzLu_GetProgramDir(buf) ? std::u16string(lu::view(buf)) : std::u16string();
}

// The port of a local printer set to `port` through its level-2 record.
bool set_printer_port(const std::u16string& printer, const std::u16string& port) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(printer.c_str(), &h, &all)) return false;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed ? needed : 1);
  bool ok = needed && GetPrinterW(h, 2, buf.data(), needed, &needed);
  if (ok) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    std::u16string copy = port;
    info->pPortName = copy.data();
    ok = SetPrinterW(h, 2, buf.data(), 0) != FALSE;
  }
  const DWORD e = GetLastError();
  ClosePrinter(h);
  SetLastError(e);
  return ok;
}

}  // namespace

int CTzLuInst::AddPrinterLocalPort_95(const WCHAR* port) {
  if (!nine_x(OS)) return 1;
  // No window of this system keeps a copy of WIN.INI's ports, so nothing
  // needs the change announced.
  if (!WriteProfileStringW(u"Ports", port, u"")) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return 1;
}

int CTzLuInst::AddPrinterQpuPort_95(const WCHAR* port, const _TZLU_TCPIP_INFO* info) {
  if (!nine_x(OS)) return 1;
  const HKEY m = HKEY_LOCAL_MACHINE;
  bool ok = TzLu_SetRegString(m, kHandOverKey, u"PortName", port) &&
            TzLu_SetRegString(m, kHandOverKey, u"IPAddress", info->IPAddress);
  if (ok && info->Protocol != 1) ok = TzLu_SetRegDword(m, kHandOverKey, u"Protocol", static_cast<DWORD>(info->Protocol));
  if (ok && info->Queue[0]) ok = TzLu_SetRegString(m, kHandOverKey, u"LPRQueue", info->Queue);
  if (ok && static_cast<DWORD>(info->PortNumber) != kRawPort)
    ok = TzLu_SetRegDword(m, kHandOverKey, u"RawPort", static_cast<DWORD>(info->PortNumber));
  if (ok) {
    // The monitor reads the values while it adds the port; what it answers
    // shows in whether the port is there afterwards.
    const std::u16string monitor(lu::view(TzLu_GetResString(ResHandle, ResLangID, kTextQpuMonitor)));
    AddPortW(nullptr, nullptr, const_cast<WCHAR*>(monitor.c_str()));
  }
  for (const char16_t* name : {u"PortName", u"IPAddress", u"Protocol", u"LPRQueue", u"RawPort"})
    if (!TzLu_DelRegValue(m, kHandOverKey, name)) ok = false;
  return ok ? 1 : 0;
}

int CTzLuInst::GetQpuVersion(WCHAR* out) {
  out[0] = 0;
  const std::u16string path = system_folder() + u"/" + kQpuDll;
  return GetDriverVersion(path.c_str(), out);
}

int CTzLuInst::GetCurrentQpuVersion(WCHAR* out) {
  out[0] = 0;
  const std::u16string path = program_folder() + u"/" + kQpuDll;
  return GetDriverVersion(path.c_str(), out);
}

int CTzLuInst::InstallQpuMonitor() {
  const std::u16string from = program_folder(), to = system_folder();
  for (const WCHAR* file : {kQpuDll, kQpuHelp})
    if (Copy(from.c_str(), to.c_str(), file, file).empty()) return 0;
  std::u16string name(lu::view(TzLu_GetResString(ResHandle, ResLangID, kTextQpuMonitor)));
  std::u16string environment = kQpuEnvironment, dll = kQpuDll;
  MONITOR_INFO_2W m{name.data(), environment.data(), dll.data()};
  if (!AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&m))) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return 1;
}

int CTzLuInst::UnInstallQpuMonitor() {
  std::u16string name(lu::view(TzLu_GetResString(ResHandle, ResLangID, kTextQpuMonitor)));
  std::u16string environment = kQpuEnvironment;
  if (!DeleteMonitorW(nullptr, environment.data(), name.data())) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const std::u16string folder = system_folder();
  for (const WCHAR* file : {kQpuDll, kQpuHelp})
    if (!DeleteExistFile((folder + u"/" + file).c_str())) return 0;
  return 1;
}

int CTzLuInst::StoreQpuPortInfo() {
  auto& ports = saved_ports();
  auto& printers = saved_printers();
  ports.clear();
  printers.clear();
  HKEY key = nullptr;
  LONG e = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kQpuPortsKey, 0, KEY_READ, &key);
  if (e != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(e));
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  for (DWORD i = 0; ports.size() < kMaxSaved; ++i) {
    WCHAR name[TZLU_MAX_PATH] = {};
    DWORD chars = TZLU_MAX_PATH - 1, type = 0;
    BYTE data[TZLU_MAX_PATH + 2] = {};
    DWORD bytes = TZLU_MAX_PATH;  // the address: up to 260 bytes
    e = RegEnumValueW(key, i, name, &chars, nullptr, &type, data, &bytes);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS) {
      RegCloseKey(key);
      SetLastError(static_cast<DWORD>(e));
      SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      return 0;
    }
    SavedPort p;
    p.name.assign(name, chars);
    if (type == REG_SZ) p.address = lu::view(reinterpret_cast<const WCHAR*>(data));
    const std::u16string sub = std::u16string(kQpuPortsKey) + u"\\" + p.name;
    if (TzLu_IsExistRegKey(HKEY_LOCAL_MACHINE, sub.c_str())) {
      WCHAR queue[TZLU_MAX_PATH] = {};
      if (!TzLu_GetRegDword(HKEY_LOCAL_MACHINE, sub.c_str(), u"Protocol", &p.protocol)) p.protocol = 1;
      if (TzLu_GetRegString(HKEY_LOCAL_MACHINE, sub.c_str(), u"PrtQName", queue, sizeof queue)) p.queue = lu::view(queue);
      if (!TzLu_GetRegDword(HKEY_LOCAL_MACHINE, sub.c_str(), u"SvrPort", &p.serverPort)) p.serverPort = kRawPort;
    }
    ports.push_back(std::move(p));
  }
  RegCloseKey(key);
  if (ports.empty()) return 1;
  // The printers on those ports print to "LPT1:" while the monitor is away.
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_printers(PRINTER_ENUM_LOCAL, 2, buffer, count)) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count && printers.size() < kMaxSaved; ++i) {
    if (!info[i].pPortName || !info[i].pPrinterName) continue;
    for (const auto& p : ports) {
      if (!lu::same_nocase(lu::view(info[i].pPortName), p.name)) continue;
      printers.push_back({std::u16string(lu::view(info[i].pPrinterName)), std::u16string(lu::view(info[i].pPortName))});
      if (!set_printer_port(printers.back().name, u"LPT1:")) {
        SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
        return 0;
      }
      break;
    }
  }
  return 1;
}

int CTzLuInst::RestoreQpuPortInfo() {
  std::vector<SavedPort> ports;
  std::vector<SavedPrinter> printers;
  ports.swap(saved_ports());
  printers.swap(saved_printers());
  for (const auto& p : ports) {
    _TZLU_TCPIP_INFO info{};
    lu::copy(info.IPAddress, p.address);
    lu::copy(info.Queue, p.queue);
    info.Protocol = static_cast<int32_t>(p.protocol);
    info.PortNumber = static_cast<int32_t>(p.serverPort);
    if (!AddPrinterQpuPort_95(p.name.c_str(), &info)) return 0;
  }
  for (const auto& p : printers) {
    if (!set_printer_port(p.name, p.port)) {
      SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
      return 0;
    }
  }
  return 1;
}

int CTzLuInst::InstallQpuMonitorAutomatic() {
  const std::u16string name(lu::view(TzLu_GetResString(ResHandle, ResLangID, kTextQpuMonitor)));
  if (!IsExistPortMonitor(name.c_str())) return InstallQpuMonitor();
  WCHAR installed[TZLU_MAX_PATH] = {}, current[TZLU_MAX_PATH] = {};
  GetQpuVersion(installed);
  GetCurrentQpuVersion(current);
  if (CompareFileVersion(installed, current) >= 0) return 1;
  return StoreQpuPortInfo() && UnInstallQpuMonitor() && InstallQpuMonitor() && RestoreQpuPortInfo() ? 1 : 0;
}

namespace lu {

int qpu_tcpip_info(const WCHAR* port, _TZLU_TCPIP_INFO* info) {
  WCHAR address[TZLU_MAX_PATH] = {};
  if (!TzLu_GetRegString(HKEY_LOCAL_MACHINE, kQpuPortsKey, port, address, sizeof address)) return 0;
  lu::copy(info->IPAddress, lu::view(address));
  const std::u16string sub = std::u16string(kQpuPortsKey) + u"\\" + std::u16string(lu::view(port));
  DWORD protocol = 1, serverPort = kRawPort;
  info->Queue[0] = 0;
  if (TzLu_IsExistRegKey(HKEY_LOCAL_MACHINE, sub.c_str())) {
    if (!TzLu_GetRegDword(HKEY_LOCAL_MACHINE, sub.c_str(), u"Protocol", &protocol)) protocol = 1;
    if (!TzLu_GetRegString(HKEY_LOCAL_MACHINE, sub.c_str(), u"PrtQName", info->Queue, TZLU_MAX_PATH * sizeof(WCHAR)))
      info->Queue[0] = 0;
    if (!TzLu_GetRegDword(HKEY_LOCAL_MACHINE, sub.c_str(), u"SvrPort", &serverPort)) serverPort = kRawPort;
  }
  info->Protocol = static_cast<int32_t>(protocol);
  info->PortNumber = static_cast<int32_t>(serverPort);
  return 1;
}

}  // namespace lu
