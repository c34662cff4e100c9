// The engine's ports and port monitors: lists, a port's TCP/IP settings, new
// ports through the monitors or in their registry forms, and language
// monitors.
#include "ports.h"

#include <cstring>
#include <string>
#include <vector>

#include "lu/files.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/port_community.h"
#include "platform/spoolerror.h"
#include "platform/tcpxcv.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"
#include "platform/winsysinfo.h"
#include "platform/winuser.h"
#include "spoolenum.h"
#include "trace.h"
#include "wide.h"

namespace {

// LuRes texts naming monitors and port descriptions.
enum : UINT {
  kText95Local1 = 31, kText95Local2 = 32, kTextNtLocal1 = 33, kTextNtLocal2 = 34, kTextTcpDescription1 = 35,
  kTextQpuMonitor = 36, kTextLocalMonitor = 38, kTextLprMonitor = 39, kTextTcpMonitor = 40,
  kTextMakerMonitor = 41, kTextMakerDescription = 42, kTextTcpDescription2 = 43, kTextNtLocal3 = 44,
  kTextNtLocal4 = 45, kTextMonitorDialog = 5, kTextPortNotCreated = 6
};

// Compared in addition to the resource texts, so these descriptions are recognised whatever
// language the resources are in.
const char16_t* const kStandardTcpDescriptions[] = {u"PortaTCP/IP Padrão", u"Puerto TCP/IP estándar",
                                                     u"Port TCP/IP standard"};
const WCHAR kMonitorsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors";
// Ends in a backslash because the port's name is appended directly; the other keys get their
// separator where they are used.
const WCHAR kTcpPortsKey[] = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\";
const WCHAR kLprPortsKey[] = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\LPR Port\\Ports";
const WCHAR kLocalPortsKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";

// Relies on the NT kinds being numbered in one run from NT40 to WIN64.
bool nt_kind(int os) { return os >= TZLU_OS_NT40 && os <= TZLU_OS_WIN64; }

// A field of the port record: false when the text (and its NUL) do not fit.
bool put_field(BYTE* at, size_t chars, std::u16string_view text) {
  // Equal length is refused too, since the terminator needs a place: a field of 64 takes 63
  // characters. No terminator is written here, so the record must be zeroed beforehand.
  if (text.size() >= chars) return false;
  std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
  return true;
}

void put_dword(BYTE* at, DWORD v) { std::memcpy(at, &v, sizeof v); }

// Subkey names of an open key, in index order; false when a read failed.
bool subkeys(HKEY key, std::vector<std::u16string>& out) {
  for (DWORD i = 0;; ++i) {
    WCHAR name[512];
    // Reset on every turn, because the call replaces it with the length of the name it found.
    DWORD chars = 512;
    const LONG e = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) return true;
    // Names read before the failure remain in the list, so a caller that needs all of them must
    // test the result.
    if (e != ERROR_SUCCESS) return false;
    out.emplace_back(name, chars);
  }
}

// Both kinds of slash are refused, as the name is later appended to the system folder and must not
// lead out of it.
bool plain_file_name(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\") == std::u16string_view::npos;
}

using XcvDataFn = BOOL (*)(HANDLE, LPCWSTR, BYTE*, DWORD, BYTE*, DWORD, DWORD*, DWORD*);

// "AddPort" of a monitor through the spooler's XcvDataW, bound by name as
// the tools bind it. The monitor's status, or ~0 when the call failed.
DWORD xcv_add_port(const char16_t* monitor, BYTE* data, DWORD size) {
  HMODULE spooler = LoadLibraryW(u"winspool.drv");
  if (!spooler) return ~0u;
  auto xcv = reinterpret_cast<XcvDataFn>(GetProcAddress(spooler, "XcvDataW"));
  DWORD status = ~0u;
  HANDLE h = nullptr;
  // Adding a port needs administer access to the monitor's handle; the default access would not
  // do.
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (xcv && OpenPrinterW(monitor, &h, &admin)) {
    DWORD needed = 0, answer = ~0u;
    // Two results are in play: the return value says whether the request reached the monitor,
    // answer is the monitor's own verdict. Only a delivered request replaces the ~0 in status.
    if (xcv(h, u"AddPort", data, size, nullptr, 0, &needed, &answer)) status = answer;
    ClosePrinter(h);
  }
  // Comes last, since xcv points into this module.
  FreeLibrary(spooler);
  return status;
}

}  // namespace

namespace lu {

bool tcp_port_data(const WCHAR* port, const _TZLU_TCPIP_INFO& info, std::vector<BYTE>& out) {
  // The zero fill terminates each text and clears the reserved fields, which the code below does
  // not set.
  std::vector<BYTE> d(sizeof(PORT_DATA_2), 0);
  // The address wins when both are given; the host name is used only without one.
  const std::u16string_view host = info.IPAddress[0] ? view(info.IPAddress) : view(info.HostName);
  const bool fits = put_field(d.data() + offsetof(PORT_DATA_2, sztPortName), 64, view(port)) &&
                    put_field(d.data() + offsetof(PORT_DATA_2, sztHostAddress), 128, host) &&
                    put_field(d.data() + offsetof(PORT_DATA_2, sztSNMPCommunity), 33, view(info.SNMPCommunity)) &&
                    put_field(d.data() + offsetof(PORT_DATA_2, sztQueue), 33, view(info.Queue));
  if (!fits) return false;
  put_dword(d.data() + offsetof(PORT_DATA_2, dwVersion), 2);
  put_dword(d.data() + offsetof(PORT_DATA_2, dwProtocol), static_cast<DWORD>(info.Protocol));
  put_dword(d.data() + offsetof(PORT_DATA_2, cbSize), sizeof(PORT_DATA_2));
  put_dword(d.data() + offsetof(PORT_DATA_2, dwDoubleSpool), static_cast<DWORD>(info.DoubleSpool));
  put_dword(d.data() + offsetof(PORT_DATA_2, dwPortNumber), static_cast<DWORD>(info.PortNumber));
  put_dword(d.data() + offsetof(PORT_DATA_2, dwSNMPEnabled), static_cast<DWORD>(info.SNMPEnabled));
  put_dword(d.data() + offsetof(PORT_DATA_2, dwSNMPDevIndex), static_cast<DWORD>(info.SNMPIndex));
  // The caller's buffer changes only when all the fields fit.
  out = std::move(d);
  return true;
}

}  // namespace lu

namespace {

// A LuRes text in the resource language, kept by value.
std::u16string text_of(const CTzLuInst& engine, UINT id) {
  // Uses the resource language, because these texts are compared with what the system reports;
  // messages to the user are fetched with UserLangID.
  return std::u16string(lu::view(TzLu_GetResString(engine.ResHandle, engine.ResLangID, id)));
}

bool equals_text(const CTzLuInst& engine, std::u16string_view s, std::initializer_list<UINT> ids) {
  for (UINT id : ids)
    if (s == text_of(engine, id)) return true;
  return false;
}

bool standard_tcp_description(const CTzLuInst& engine, std::u16string_view d) {
  if (equals_text(engine, d, {kTextTcpDescription1, kTextTcpDescription2})) return true;
  for (const char16_t* literal : kStandardTcpDescriptions)
    if (d == literal) return true;
  return false;
}

}  // namespace

int CTzLuInst::IsExistPortMonitor(const WCHAR* monitor) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  // A failed enumeration also answers 0, so 0 does not prove that the monitor is absent.
  if (!lu::enum_monitors(buffer, count)) return 0;
  const auto* m = reinterpret_cast<const MONITOR_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (lu::view(m[i].pName) == lu::view(monitor)) return 1;
  return 0;
}

int CTzLuInst::IsQpuMonitor(const WCHAR* monitor) {
  return lu::view(monitor) == text_of(*this, kTextQpuMonitor) ? 1 : 0;
}

int CTzLuInst::IsExistPort(const WCHAR* port) {
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_ports(buffer, count)) return 0;
  const auto* p = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    // Entries with a blank name are passed over, so a blank argument does not match one of them.
    if (lu::trimmed(lu::view(p[i].pPortName)).empty()) continue;
    if (lu::same_nocase(lu::view(p[i].pPortName), lu::view(port))) return 1;
  }
  return 0;
}

// An LPR port is recognised by a subkey of its exact name under the LPR monitor, not by its
// description or monitor text.
int CTzLuInst::IsLPRPort(const WCHAR* port) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLprPortsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  std::vector<std::u16string> names;
  subkeys(key, names);
  RegCloseKey(key);
  for (const auto& n : names)
    if (n == lu::view(port)) return 1;
  return 0;
}

// Says whether a monitor's file may go: 1 only when every remaining monitor was read and each
// names another file. Any doubt, such as a failed read, an empty list or a monitor without a
// "Driver" value, answers 0 and keeps the file.
int CTzLuInst::IsDeleteMonitor(const WCHAR* dll) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMonitorsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  std::vector<std::u16string> names;
  const bool read = subkeys(key, names);
  RegCloseKey(key);
  if (!read || names.empty()) return 0;
  for (const auto& n : names) {
    WCHAR file[TZLU_MAX_PATH] = {};
    const std::u16string sub = std::u16string(kMonitorsKey) + u"\\" + n;
    if (!TzLu_GetRegString(HKEY_LOCAL_MACHINE, sub.c_str(), u"Driver", file, sizeof file) || !file[0]) return 0;
    if (lu::view(file) == lu::view(dll)) return 0;
  }
  return 1;
}

// Fills two parallel lists: kinds[i] belongs to the name at i. Monitors matching none of the known
// texts are left out.
int CTzLuInst::GetPortMonitorList(DWORD flags, CStringList& names, std::vector<int>& kinds) {
  names.RemoveAll();
  kinds.clear();
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_monitors(buffer, count)) return 0;
  const auto* m = reinterpret_cast<const MONITOR_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const std::u16string_view name = lu::view(m[i].pName);
    int kind = -1;
    if (name == text_of(*this, kTextLocalMonitor)) kind = 0;
    else if (name == text_of(*this, kTextMakerMonitor)) kind = 1;
    else if (equals_text(*this, name, {kTextLprMonitor, kTextTcpMonitor})) kind = 2;
    // Bit n of flags asks for kind n, and 0 asks for all: 5 gives kinds 0 and 2.
    if (kind < 0 || (flags && !(flags & (1u << kind)))) continue;
    names.AddTail(name);
    kinds.push_back(kind);
  }
  return 1;
}

// Sorts the ports into groups by what the system says about them, then lists the wanted groups one
// after another. ports and descriptions stay parallel; flags of 0 takes every group, and 9 gives
// the local ports followed by the network ones.
int CTzLuInst::GetPortList(DWORD flags, CStringList& ports, CStringList& descriptions) {
  ports.RemoveAll();
  descriptions.RemoveAll();
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_ports(buffer, count)) return 0;
  // Groups: the maker's NT ports (2), its 9x ports (4), local (1), network (8).
  struct Group {
    DWORD flag;
    CStringList names, texts;
  } groups[4] = {{2, {}, {}}, {4, {}, {}}, {1, {}, {}}, {8, {}, {}}};
  const auto* p = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const std::u16string_view name = lu::view(p[i].pPortName);
    if (lu::trimmed(name).empty()) continue;
    const std::u16string_view description = p[i].pDescription ? lu::view(p[i].pDescription) : u"";
    const bool hasDescription = p[i].pDescription != nullptr;
    // The first match decides. Descriptions are tried before monitor names, and the LPR test comes
    // last because it opens the registry for each port that gets there.
    int group = -1;
    if (hasDescription && description == text_of(*this, kTextMakerDescription)) group = 0;
    else if (hasDescription && description == text_of(*this, kTextQpuMonitor)) group = 1;
    else if (hasDescription && standard_tcp_description(*this, description)) group = 3;
    else if (p[i].pMonitorName && equals_text(*this, lu::view(p[i].pMonitorName),
                                              {kText95Local1, kText95Local2, kTextNtLocal1, kTextNtLocal2,
                                               kTextNtLocal3, kTextNtLocal4}))
      group = 2;
    else if (IsLPRPort(p[i].pPortName)) group = 3;
    // A port that fits no group is not listed, whatever the flags are.
    if (group < 0) continue;
    groups[group].names.AddTail(name);
    groups[group].texts.AddTail(description);
  }
  for (Group& g : groups) {
    // Names and descriptions are sorted together, and within one group only, so the order of the
    // groups is kept.
    SortStringList(g.names, g.texts);
    if (flags && !(flags & g.flag)) continue;
    for (size_t i = 0; i < g.names.GetCount(); ++i) {
      ports.AddTail(g.names.GetAt(i));
      descriptions.AddTail(g.texts.GetAt(i));
    }
  }
  return 1;
}

// Names the monitor behind a port, in the wording that AddPrinterPortAutomatic compares with. out
// stays empty when the port is not found or fits no known monitor.
void CTzLuInst::GetPortMonitorUsedPort(const WCHAR* port, WCHAR* out) {
  out[0] = 0;
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (!lu::enum_ports(buffer, count)) return;
  const auto* p = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (lu::view(p[i].pPortName) != lu::view(port)) continue;
    const std::u16string_view monitor = p[i].pMonitorName ? lu::view(p[i].pMonitorName) : u"";
    const std::u16string_view description = p[i].pDescription ? lu::view(p[i].pDescription) : u"";
    // 0 stands for no match, in which case the emptied out is left alone.
    UINT answer = 0;
    if (nt_kind(OS)) {
      if (equals_text(*this, monitor, {kTextNtLocal1, kTextNtLocal2, kTextNtLocal3, kTextNtLocal4}))
        answer = kTextLocalMonitor;
      else if (IsLPRPort(port)) answer = kTextLprMonitor;
      else if (description == text_of(*this, kTextMakerDescription)) answer = kTextMakerMonitor;
      else if (standard_tcp_description(*this, description)) answer = kTextTcpMonitor;
      if (answer) lu::copy(out, text_of(*this, answer));
    } else if (equals_text(*this, description, {kTextQpuMonitor, kTextMakerDescription})) {
      lu::copy(out, description);
    } else if (equals_text(*this, monitor, {kText95Local1, kText95Local2})) {
      lu::copy(out, monitor);
    }
    // The first port of that name settles the answer, even when it was recognised as nothing.
    return;
  }
}

// Reads a port's settings from the registry key of the standard TCP/IP monitor; the two 9x kinds
// are answered by lu::qpu_tcpip_info, and NT 4.0 gets 0. A port without a key also gives 0, with
// info untouched.
int CTzLuInst::GetTcpipInfo(const WCHAR* port, _TZLU_TCPIP_INFO* info) {
  if (OS == TZLU_OS_WIN95 || OS == TZLU_OS_WIN98) return lu::qpu_tcpip_info(port, info);
  if (OS != TZLU_OS_WIN2000 && OS != TZLU_OS_WIN64) return 0;
  const std::u16string key = std::u16string(kTcpPortsKey) + std::u16string(lu::view(port));
  if (!TzLu_IsExistRegKey(HKEY_LOCAL_MACHINE, key.c_str())) return 0;
  auto text = [&](const WCHAR* name, WCHAR* out, const char16_t* fallback) {
    // The size is in bytes and stands for 260 characters, so each text field passed in must have
    // that much room.
    if (!TzLu_GetRegString(HKEY_LOCAL_MACHINE, key.c_str(), name, out, 520)) lu::copy(out, fallback);
  };
  auto number = [&](const WCHAR* name, int32_t* out, DWORD fallback) {
    DWORD v = fallback;
    // The fallback is set again after a failed read, so nothing the call may have left in v gets
    // through.
    if (!TzLu_GetRegDword(HKEY_LOCAL_MACHINE, key.c_str(), name, &v)) v = fallback;
    *out = static_cast<int32_t>(v);
  };
  text(u"IPAddress", info->IPAddress, u"");
  text(u"HostName", info->HostName, u"");
  number(u"Protocol", &info->Protocol, 2);
  number(u"PortNumber", &info->PortNumber, 515);
  text(u"Queue", info->Queue, u"lp");
  number(u"Double Spool", &info->DoubleSpool, 1);
  number(u"SNMP Enabled", &info->SNMPEnabled, 1);
  text(u"SNMP Community", info->SNMPCommunity, u"walnut");
  // Sealed at rest; the caller gets it in clear.
  lu::copy(info->SNMPCommunity, pel::port_community_in_clear(std::u16string(lu::view(info->SNMPCommunity))));
  number(u"SNMP Index", &info->SNMPIndex, 1);
  text(u"HWAddress", info->HWAddress, u"");
  // Settings without an address and without a host name lead to no device. info has been filled by
  // then even though the answer is 0.
  return info->IPAddress[0] || info->HostName[0] ? 1 : 0;
}

void CTzLuInst::SplitPortName(const WCHAR* port, WCHAR* host, WCHAR* name) {
  // "\\host\name.ext": the folder part without its drive and last backslash,
  // and the file part without its extension.
  std::u16string_view p = lu::view(port);
  if (p.size() >= 2 && p[1] == u':') p.remove_prefix(2);
  const size_t slash = p.find_last_of(u'\\');
  // For \\srv\lpt.x the host is \\srv and the name is lpt. Without a backslash the host is empty
  // and the whole text is the file part.
  std::u16string folder(slash == std::u16string_view::npos ? u"" : p.substr(0, slash));
  std::u16string file(slash == std::u16string_view::npos ? p : p.substr(slash + 1));
  // Looked for after the split, so a dot in the host part does not count as the start of an
  // extension.
  const size_t dot = file.find_last_of(u'.');
  if (dot != std::u16string::npos) file.resize(dot);
  lu::copy(host, folder);
  lu::copy(name, file);
}

int CTzLuInst::AddPrinterPort(HWND window, const WCHAR* monitor) {
  // The monitor's own dialog; what it answers is not looked at.
  AddPortW(nullptr, window, const_cast<WCHAR*>(monitor));
  return 1;
}

// Makes a port without a dialog where the monitor is known, and otherwise falls back to the
// monitor's own dialog. made holds -1 for the fallback, 0 for a failed attempt and 1 for one that
// should have worked; only the port list settles whether the port exists.
int CTzLuInst::AddPrinterPortAutomatic(HWND window, const WCHAR* monitor, const WCHAR* port,
                                       const _TZLU_TCPIP_INFO* info) {
  const std::u16string_view m = lu::view(monitor);
  const bool vista = TzLu_IsWinVistaOrLater() != FALSE;
  int made = -1;  // -1: the dialog path
  if (nt_kind(OS)) {
    // From Vista on the running monitor is asked directly; earlier systems get the port's registry
    // form and a restart of the spooler.
    if (m == text_of(*this, kTextLocalMonitor)) made = vista ? AddLocalPortUsingXCV(port) : AddPrinterLocalPort_NT(port);
    else if (m == text_of(*this, kTextLprMonitor)) made = vista ? AddLPRPortUsingXCV(port) : AddPrinterLPRPort_NT(port);
    else if (m == text_of(*this, kTextTcpMonitor) && info)
      made = vista ? AddTCPIPPortUsingXCV(port, info) : AddPrinterTCPIPPort_2000(port, info);
  } else if (m == text_of(*this, kText95Local1) || m == text_of(*this, kText95Local2)) {
    made = AddPrinterLocalPort_95(port);
  } else if (m == text_of(*this, kTextQpuMonitor) && info) {
    // Only the maker's monitor from 1.05 on takes a port without its dialog.
    WCHAR version[TZLU_MAX_PATH] = {};
    // An unreadable version counts as 0, which is below 1.05 and so leads to the dialog.
    if (!GetQpuVersion(version)) lu::copy(version, u"0");
    if (CompareFileVersion(version, u"1.05") >= 0) made = AddPrinterQpuPort_95(port, info);
  }
  if (made < 0) {
    // A silent run cannot show a dialog, so it sets the exit code and gives up before any window
    // opens.
    if (SilentMode) {
      TzLu_SetExitCode(TZLU_EXIT_PORT);
      return 0;
    }
    WCHAR caption[TZLU_MAX_PATH] = {};
    TzLu_GetAppName(caption);
    MessageBoxW(window, TzLu_GetResString(ResHandle, UserLangID, kTextMonitorDialog), caption,
                MB_OK | MB_ICONINFORMATION);
    made = AddPrinterPort(window, monitor);
  }
  if (!made) return 0;
  // Needed even after a successful step: AddPrinterPort answers 1 even if the user cancelled, and
  // the registry forms answer 1 on systems they do not apply to.
  if (IsExistPort(port) || IsExistPort(port)) return 1;
  const std::u16string text = lu::format1(lu::view(TzLu_GetResString(ResHandle, UserLangID, kTextPortNotCreated)),
                                          lu::view(port));
  SilentMessageBox(TZLU_EXIT_PORT, text.c_str());
  return 0;
}

int CTzLuInst::AddLocalPortUsingXCV(const WCHAR* port) {
  const size_t chars = lu::len(port);
  if (chars == 0 || chars > 259) return 0;  // longer names are refused, never cut
  // The data is the port's name with its terminator, counted in bytes: "LPT9:" has 5 characters
  // and passes as 12 bytes.
  const DWORD status = xcv_add_port(u",XcvMonitor Local Port", reinterpret_cast<BYTE*>(const_cast<WCHAR*>(port)),
                                    static_cast<DWORD>((chars + 1) * sizeof(WCHAR)));
  // A port that is already there serves the caller as well as a new one.
  return status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS ? 1 : 0;
}

int CTzLuInst::AddLPRPortUsingXCV(const WCHAR* port) {
  const size_t chars = lu::len(port);
  if (chars == 0 || chars > 259) return 0;
  // The same request as for a local port, only sent to the LPR monitor; again the size counts the
  // terminator.
  const DWORD status = xcv_add_port(u",XcvMonitor LPR Port", reinterpret_cast<BYTE*>(const_cast<WCHAR*>(port)),
                                    static_cast<DWORD>((chars + 1) * sizeof(WCHAR)));
  return status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS ? 1 : 0;
}

int CTzLuInst::AddTCPIPPortUsingXCV(const WCHAR* port, const _TZLU_TCPIP_INFO* info) {
  // Checked before the record is built, because a port needs an address or a host name to reach
  // its device.
  if (!port || !port[0] || !info || (!info->IPAddress[0] && !info->HostName[0])) return 0;
  std::vector<BYTE> data;
  if (!lu::tcp_port_data(port, *info, data)) {
    lu::trace("a port setting longer than the monitor's field is refused", lu::view(port));
    return 0;
  }
  // ERROR_ALREADY_EXISTS is not accepted here, unlike for the other two monitors: the port carries
  // settings, and an existing one may hold different ones.
  return xcv_add_port(u",XcvMonitor Standard TCP/IP Port", data.data(), static_cast<DWORD>(data.size())) ==
                 ERROR_SUCCESS
             ? 1
             : 0;
}

int CTzLuInst::AddPrinterTCPIPPort_2000(const WCHAR* port, const _TZLU_TCPIP_INFO* info) {
  // Other systems have nothing to write and get 1; whether the port exists is for the caller to
  // find out.
  if (OS != TZLU_OS_WIN2000 && OS != TZLU_OS_WIN64) return 1;
  const std::u16string key = std::u16string(kTcpPortsKey) + std::u16string(lu::view(port));
  const HKEY m = HKEY_LOCAL_MACHINE;
  const WCHAR* k = key.c_str();
  // The chain stops at the first value that cannot be written. Those before it stay in the
  // registry, and the spooler is not restarted.
  const bool written = TzLu_SetRegString(m, k, u"IPAddress", info->IPAddress) &&
                       TzLu_SetRegString(m, k, u"HostName", info->HostName) &&
                       TzLu_SetRegDword(m, k, u"Protocol", static_cast<DWORD>(info->Protocol)) &&
                       TzLu_SetRegDword(m, k, u"PortNumber", static_cast<DWORD>(info->PortNumber)) &&
                       TzLu_SetRegString(m, k, u"Queue", info->Queue) &&
                       TzLu_SetRegDword(m, k, u"Double Spool", static_cast<DWORD>(info->DoubleSpool)) &&
                       TzLu_SetRegDword(m, k, u"SNMP Enabled", static_cast<DWORD>(info->SNMPEnabled)) &&
                       TzLu_SetRegString(m, k, u"SNMP Community",
                                         pel::port_community_at_rest(std::u16string(lu::view(info->SNMPCommunity))).c_str()) &&
                       TzLu_SetRegDword(m, k, u"SNMP Index", static_cast<DWORD>(info->SNMPIndex)) &&
                       TzLu_SetRegString(m, k, u"HWAddress", info->HWAddress) &&
                       TzLu_SetRegDword(m, k, u"Version", TzLu_IsWinVistaOrLater() ? 2 : 1);
  if (!written) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  return RebootSpooler();  // the monitor reads its ports when the spooler starts
}

int CTzLuInst::AddPrinterLocalPort_NT(const WCHAR* port) {
  if (!nt_kind(OS)) return 1;
  // A local port is just a value whose name is the port and whose data is empty.
  if (!TzLu_SetRegString(HKEY_LOCAL_MACHINE, kLocalPortsKey, port, u"")) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // The new entry counts only after the restart, so its result is the result of the whole call.
  return RebootSpooler();
}

int CTzLuInst::AddPrinterLPRPort_NT(const WCHAR* port) {
  // The LPR monitor is built in, so its files never need copying here.
  if (!nt_kind(OS)) return 1;
  const std::u16string_view name = lu::view(port);
  const size_t colon = name.find(u':');
  // The name reads as host, colon, queue: "srv:lp" gives server srv and queue lp. Without a colon
  // the whole name is the server and the queue is empty.
  const std::u16string host(name.substr(0, colon));
  const std::u16string queue(colon == std::u16string_view::npos ? u"" : name.substr(colon + 1));
  // The key bears the full name, colon included, which is what IsLPRPort compares with.
  const std::u16string key = std::u16string(kLprPortsKey) + u"\\" + std::u16string(name);
  // Lies below the port's own key, so a listing of the ports does not take it for one.
  const std::u16string timeouts = key + u"\\Timeouts";
  const HKEY m = HKEY_LOCAL_MACHINE;
  const bool written = TzLu_SetRegDword(m, key.c_str(), u"EnableBannerPage", 0) &&
                       TzLu_SetRegDword(m, key.c_str(), u"HpUxCompatibility", 0) &&
                       TzLu_SetRegDword(m, key.c_str(), u"OldSunCompatibility", 0) &&
                       TzLu_SetRegString(m, key.c_str(), u"Printer Name", queue.c_str()) &&
                       TzLu_SetRegString(m, key.c_str(), u"Server Name", host.c_str()) &&
                       TzLu_SetRegDword(m, timeouts.c_str(), u"CommandTimeout", 120) &&
                       TzLu_SetRegDword(m, timeouts.c_str(), u"DataTimeout", 300);
  if (!written) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // The restart comes after the last value, so the monitor does not start on a half-written port.
  return RebootSpooler();
}

// Registers the language monitor that the model's data section names. A model without one needs
// nothing and counts as done.
bool CTzLuInst::InstallLM() {
  _TZPRTINS_INFO info{};
  GetDataSection(InfPath, ModelName, &info);
  if (!info.LanguageMonitorName[0]) return true;
  // The environment tells the spooler which platform the file is for; kinds other than the three
  // NT ones fall through to the 9x name.
  const WCHAR* environment = OS == TZLU_OS_WIN64                              ? u"Windows x64"
                             : OS == TZLU_OS_NT40 || OS == TZLU_OS_WIN2000 ? u"Windows NT x86"
                                                                               : u"Windows 4.0";
  MONITOR_INFO_2W m{info.LanguageMonitorName, const_cast<WCHAR*>(environment), info.LanguageMonitorFile};
  if (AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&m))) return true;
  const DWORD e = GetLastError();
  // Both codes mean that the monitor is already registered, so installing again succeeds.
  if (e == ERROR_PRINT_MONITOR_ALREADY_INSTALLED || e == ERROR_ALREADY_EXISTS) return true;
  SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
  return false;
}

// The answer 1 means only that the drivers could be listed. An unknown driver or one without a
// monitor also gives 1, with out empty.
int CTzLuInst::GetLanguageMonitorName(const WCHAR* driver, WCHAR* out) {
  out[0] = 0;
  std::vector<BYTE> buffer;
  const auto drivers = lu::enum_drivers3(buffer);
  if (!drivers) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // The entries' texts lie in buffer, so the name is copied out while buffer still exists.
  const DRIVER_INFO_3W* d = lu::find_driver(*drivers, lu::view(driver));
  if (d && d->pMonitorName) lu::copy(out, lu::view(d->pMonitorName));
  return 1;
}

int CTzLuInst::IsOtherDriverUsing(const WCHAR* driver, const WCHAR* monitor) {
  std::vector<BYTE> buffer;
  const auto drivers = lu::enum_drivers3(buffer);
  if (!drivers) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    // When the drivers cannot be listed the monitor counts as in use, which makes
    // DelLanguageMonitor leave it alone.
    return 1;
  }
  // The driver being removed is skipped by name, without regard to case, so its own use of the
  // monitor does not count.
  for (const DRIVER_INFO_3W& d : *drivers)
    if (!lu::same_nocase(lu::view(d.pName), lu::view(driver)) && d.pMonitorName &&
        lu::same_nocase(lu::view(d.pMonitorName), lu::view(monitor)))
      return 1;
  return 0;
}

// Removes a language monitor that no other driver uses, and then its file if no other monitor
// needs it. A monitor that is absent or still in use gives 1, as there is nothing to remove.
int CTzLuInst::DelLanguageMonitor(const WCHAR* monitor, const WCHAR* driver) {
  const std::u16string key = std::u16string(kMonitorsKey) + u"\\" + std::u16string(lu::view(monitor));
  if (!TzLu_IsExistRegKey(HKEY_LOCAL_MACHINE, key.c_str())) return 1;
  WCHAR dll[TZLU_MAX_PATH] = {};
  HKEY k = nullptr;
  // Opened only to learn whether the key can be read; the handle is closed again at once.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  RegCloseKey(k);
  // The file name has to be fetched before DeleteMonitorW, since the monitor's registry entry goes
  // with it.
  if (!TzLu_GetRegString(HKEY_LOCAL_MACHINE, key.c_str(), u"Driver", dll, sizeof dll) || !dll[0]) return 0;
  // The spooler lets go of a monitor only when it restarts.
  if (nt_kind(OS) && !RebootSpooler()) return 0;
  // Asked after the restart and before the deletion, so a shared monitor stays registered and its
  // file untouched.
  if (IsOtherDriverUsing(driver, monitor)) return 1;
  if (!DeleteMonitorW(nullptr, nullptr, const_cast<WCHAR*>(monitor))) {
    SilentMessageBox(TZLU_EXIT_SYSTEM, nullptr);
    return 0;
  }
  // Asked only now, when the deleted monitor's own entry no longer counts as a use of the file.
  if (!IsDeleteMonitor(dll)) return 1;
  // The registry value is data: only a plain name in the system folder goes.
  if (!plain_file_name(lu::view(dll))) {
    lu::trace("a monitor file that is not a plain name is not deleted", lu::view(dll));
    return 1;
  }
  WCHAR system[TZLU_MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, TZLU_MAX_PATH);
  // A length at or above the limit means that the path did not fit and the buffer holds no usable
  // folder.
  if (n == 0 || n >= TZLU_MAX_PATH) return 0;
  // The value keeps the Windows name; the file on disk is the module's.
  const std::u16string path = std::u16string(system, n) + u"/" + TzLu_MapFileName(lu::view(dll));
  return DeleteExistFile(path.c_str()) ? 1 : 0;
}
