#include "device/tvq_dll.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/text_util.h"
#include "config/trace_log.h"
#include "platform/iphlpapi.h"
#include "platform/moduletrust.h"
#include "platform/utf.h"
#include "platform/winmessage.h"

namespace probe {

namespace {

enum Slot {
  kInit, kUnInit, kGetDeviceNext, kTransportAvailable, kCommandString, kFindEx, kFindGeneric, kRefresh,
  kOptionString, kOptionInteger, kInitDeviceEx, kInitDeviceGeneric
};

std::u16string Wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

// An adapter list larger than this is not the machine's.
constexpr ULONG kMaxAdapterBytes = 16u << 20;

}  // namespace

bool IsSameSubnet(const char* address, const char* adapterAddress, const char* mask) {
  if (!address || !adapterAddress || !mask || std::strcmp(mask, "0.0.0.0") == 0) return false;
  in_addr a{}, adapter{}, m{};
  if (inet_pton(AF_INET, address, &a) != 1 || inet_pton(AF_INET, adapterAddress, &adapter) != 1 ||
      inet_pton(AF_INET, mask, &m) != 1)
    return false;
  a.s_addr &= m.s_addr;
  adapter.s_addr &= m.s_addr;
  char left[INET_ADDRSTRLEN], right[INET_ADDRSTRLEN];
  if (!inet_ntop(AF_INET, &a, left, sizeof left) || !inet_ntop(AF_INET, &adapter, right, sizeof right)) return false;
  return strcasecmp(left, right) == 0;
}

uint32_t GetInfIndexFromIP(const std::u16string& address, const CTraceLog* trace) {
  if (trace) {
    TraceStream stream = trace->OpenStream();
    trace->WriteLine(stream, true, u"GetInfIndexFromIP = %s", address);
  }
  auto getAdapters = reinterpret_cast<PFN_GetAdaptersInfo>(pel_iphlpapi_proc("GetAdaptersInfo"));
  if (!getAdapters) return 0;
  ULONG size = 0;
  if (getAdapters(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0 || size > kMaxAdapterBytes) return 0;
  std::vector<std::max_align_t> storage(size / sizeof(std::max_align_t) + 1);
  auto* adapters = reinterpret_cast<PEL_ADAPTER_INFO*>(storage.data());
  if (getAdapters(adapters, &size) != ERROR_SUCCESS) return 0;
  std::string narrow;
  WideToAnsi(address, &narrow);
  for (const PEL_ADAPTER_INFO* a = adapters; a; a = a->Next) {
    switch (a->Type) {
      case 6: case 55: case 71: case 161: case 237: break;  // Ethernet and IEEE 802.11 kinds
      default: continue;
    }
    if (IsSameSubnet(narrow.c_str(), a->IpAddressList.IpAddress, a->IpAddressList.IpMask)) return a->Index;
  }
  return 0;
}

CTvqDll::CTvqDll(const std::u16string& libraryPath, const CTraceLog* trace) : path_(libraryPath), trace_(trace) {}

CTvqDll::~CTvqDll() {
  if (module_) {
    ResetProcs();
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

template <typename... A>
void CTvqDll::Trace(const char16_t* format, const A&... args) const {
  if (!trace_) return;
  TraceStream stream = trace_->OpenStream();
  trace_->WriteLine(stream, true, format, args...);
}

void CTvqDll::ResetProcs() {
  for (FARPROC& p : procs_) p = nullptr;
}

bool CTvqDll::Load() {
  if (module_) return true;
  // Only a library no one else could have replaced is loaded into the process.
  if (!PelIsTrustedModuleFileW(reinterpret_cast<const WCHAR*>(path_.c_str()))) return false;
  module_ = LoadLibraryExW(reinterpret_cast<const WCHAR*>(path_.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ResetProcs();
  return module_ != nullptr;
}

template <typename F>
F CTvqDll::Proc(int slot, const char* name) {
  if (!Load()) return nullptr;
  if (!procs_[slot]) procs_[slot] = GetProcAddress(module_, name);
  return reinterpret_cast<F>(procs_[slot]);
}

int32_t CTvqDll::Init(uintptr_t* handle) {
  auto f = Proc<int32_t (*)(VDMHANDLE*)>(kInit, "VDMInit");
  lastResult_ = -1;
  if (!f || !handle) return -1;
  VDMHANDLE h = nullptr;
  lastResult_ = f(&h);
  *handle = reinterpret_cast<uintptr_t>(h);
  return lastResult_;
}

void CTvqDll::UnInit(uintptr_t handle) {
  if (auto f = Proc<void (*)(VDMHANDLE)>(kUnInit, "VDMUnInit")) f(reinterpret_cast<VDMHANDLE>(handle));
}

int32_t CTvqDll::SetFindCommunity(uintptr_t handle, const std::string& community) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, const char*, void*)>(kCommandString, "VDMCommandString");
  return f ? f(reinterpret_cast<VDMHANDLE>(handle), "CmdSetCommunityFind", community.c_str(), nullptr) : -1;
}

int32_t CTvqDll::TransportAvailableRaw(int32_t protocol) {
  auto f = Proc<int16_t (*)(int32_t)>(kTransportAvailable, "VDMTransportAvailable");
  return f ? f(protocol) : 0;
}

int32_t CTvqDll::CallFindDeviceSNMPEx(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                                      int* count) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, VDMUSMData, uint32_t, uint32_t, int*)>(
      kFindEx, "VDMFindDeviceSNMPEx");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, usm_, findTimeout_,
                  findRetries_, count);
  return lastResult_;
}

int32_t CTvqDll::CallFindDeviceSNMPGeneric(uintptr_t handle, const std::string& address, int32_t protocol,
                                           int32_t mode, int32_t selector, int* count) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, VDMUSMData, uint32_t, uint32_t, int*, int)>(
      kFindGeneric, "VDMFindDeviceSNMPGeneric");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, usm_, findTimeout_,
                  findRetries_, count, selector);
  return lastResult_;
}

int16_t CTvqDll::GetDeviceNext(uintptr_t handle, std::string* address, std::string* name, std::string* objectId) {
  auto f = Proc<int16_t (*)(VDMHANDLE, char*, char*, char*, char*)>(kGetDeviceNext, "VDMGetDeviceNext");
  if (!f) return 0;
  char a[256] = {}, n[256] = {}, spare[256] = {}, o[256] = {};
  const int16_t r = f(reinterpret_cast<VDMHANDLE>(handle), a, n, spare, o);
  a[255] = n[255] = o[255] = 0;
  if (address) *address = a;
  if (name) *name = n;
  if (objectId) *objectId = o;
  return r;
}

int32_t CTvqDll::InitDeviceEx(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                              uint32_t timeout, uint32_t retries) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, VDMUSMData, uint32_t, uint32_t)>(
      kInitDeviceEx, "VDMInitDeviceEx");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, usm_, timeout, retries);
  return lastResult_;
}

int32_t CTvqDll::InitDeviceGeneric(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                                   uint32_t timeout, uint32_t retries) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, const VDMUSMData*, uint32_t, uint32_t,
                            uint32_t)>(kInitDeviceGeneric, "VDMInitDeviceGeneric");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, &usm_, 1, timeout, retries);
  return lastResult_;
}

int32_t CTvqDll::RefreshOptions(uintptr_t handle) {
  auto f = Proc<int32_t (*)(VDMHANDLE)>(kRefresh, "VDMRefreshOptions");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle));
  return lastResult_;
}

int32_t CTvqDll::GetSysDescrText(uintptr_t handle, uint16_t index, std::string* text) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, uint16_t, char*)>(kOptionString, "VDMGetOptionValueString");
  lastResult_ = -1;
  if (!f || !text) return -1;
  // The library writes at most its option length; room to spare.
  char buffer[4096] = {};
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), "SysDescr", index, buffer);
  buffer[sizeof buffer - 1] = 0;
  *text = buffer;
  return lastResult_;
}

int32_t CTvqDll::GetCardifExtPDIInfo3(uintptr_t handle, uint16_t index, int32_t* value) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, uint16_t, int32_t*)>(kOptionInteger, "VDMGetOptionValueInteger");
  lastResult_ = -1;
  if (!f || !value) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), "CardifExtPDIInfo3", index, value);
  return lastResult_;
}

void CTvqDll::SetDefaultUsm() {
  std::memset(&usm_, 0, sizeof usm_);
  usm_.security_level = 2;
  usm_.auth_protocol = 1;
  usm_.priv_protocol = 1;
}

template <typename Call>
uint16_t CTvqDll::Search(const char* name, const std::string& community, uintptr_t handle, int32_t protocol,
                         int32_t mode, const std::string& address, Call call) {
  Trace(u"TransportAvailable start");
  if ((TransportAvailableRaw(protocol) & 0xFFFF) == 0) return 0;
  Trace(u"TransportAvailable end");
  if (mode == 0) {
    if (!community.empty() && SetFindCommunity(handle, community) != 0) return 0;
  } else {
    SetDefaultUsm();
  }
  const std::u16string wideName = Wide(name);
  Trace(u"%s start", wideName);
  Trace(u"protocol: %s", protocol == 5 ? u"IPV6" : u"IPV4");
  Trace(u"snmp ver: %s", mode == 2 ? u"3" : u"1/2");
  Trace(u"pszIpAddress: %s", Wide(address));
  int count = 0;
  call(&count);
  Trace(u"nNumPrinter: %d", count);
  Trace(u"%s End", wideName);
  return static_cast<uint16_t>(count);
}

uint16_t CTvqDll::FindDeviceSNMPEx(const std::string& community, uintptr_t handle, int32_t protocol, int32_t mode,
                                   const std::string& address) {
  return Search("FindDeviceSNMPEx", community, handle, protocol, mode, address,
                [&](int* count) { CallFindDeviceSNMPEx(handle, address, protocol, mode, count); });
}

uint16_t CTvqDll::FindDeviceSNMPGeneric(const std::string& community, uintptr_t handle, int32_t protocol,
                                        int32_t mode, int32_t selector, const std::string& address) {
  return Search("FindDeviceSNMPGeneric", community, handle, protocol, mode, address,
                [&](int* count) { CallFindDeviceSNMPGeneric(handle, address, protocol, mode, selector, count); });
}

std::u16string CTvqDll::GetMacAddrFromIP(const std::u16string& address, int32_t family) {
  const char16_t* const kName = u"CTvqDll::GetMacAddrFromIP";
  Trace(u"    %s start", kName);
  auto getTable = reinterpret_cast<PFN_GetIpInterfaceTable>(pel_iphlpapi_proc("GetIpInterfaceTable"));
  auto freeTable = reinterpret_cast<PFN_FreeMibTable>(pel_iphlpapi_proc("FreeMibTable"));
  auto resolve = reinterpret_cast<PFN_ResolveIpNetEntry2>(pel_iphlpapi_proc("ResolveIpNetEntry2"));
  if (!getTable || !freeTable || !resolve) {
    Trace(u"    %s end", kName);
    return {};
  }
  MIB_IPINTERFACE_TABLE* table = nullptr;
  const DWORD error = getTable(static_cast<USHORT>(family), &table);
  if (error != ERROR_SUCCESS) {
    WCHAR text[1024] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 1024, nullptr);
    // The log ends the line itself.
    std::u16string message(reinterpret_cast<const char16_t*>(text), n);
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r')) message.pop_back();
    Trace(u"%s", message);
    Trace(u"    %s end", kName);
    freeTable(table);
    return {};
  }
  Trace(u"Num Entries: %ld", static_cast<long>(table->NumEntries));

  std::string narrow;
  WideToAnsi(address, &narrow);
  WS_SOCKADDR_STORAGE target{};
  uint32_t adapterIndex = 0;
  bool parsed = false;
  if (family == ws::kAfInet) {
    WS_SOCKADDR_IN a{};
    a.sin_family = ws::kAfInet;
    a.sin_addr = inet_addr(narrow.c_str());
    // INADDR_NONE: no address (or the broadcast, which has no neighbour entry).
    parsed = a.sin_addr != INADDR_NONE;
    std::memcpy(&target, &a, sizeof a);
    adapterIndex = GetInfIndexFromIP(address, trace_);
  } else {
    WS_SOCKADDR_IN6 a{};
    a.sin6_family = ws::kAfInet6;
    // A zone ("fe80::1%eth0") names the interface of a link-local address.
    const size_t percent = narrow.find('%');
    if (percent != std::string::npos) {
      a.sin6_scope_id = if_nametoindex(narrow.c_str() + percent + 1);
      narrow.resize(percent);
    }
    parsed = inet_pton(AF_INET6, narrow.c_str(), a.sin6_addr) == 1;
    std::memcpy(&target, &a, sizeof a);
  }

  std::u16string mac;
  // Each unresolved ask waits up to a second for the kernel: an index that
  // failed once is not asked again, and a loopback interface has no
  // neighbours to ask for.
  std::vector<uint32_t> failed;
  // A text that is no address has no entry anywhere.
  for (ULONG i = 0; parsed && i < table->NumEntries && mac.empty(); ++i) {
    const MIB_IPINTERFACE_ROW& entry = table->Table[i];
    const bool ownIndex = adapterIndex == 0;
    const uint32_t index = ownIndex ? entry.InterfaceIndex : adapterIndex;
    Trace(u"Interface Index[%d]:\t%ld", static_cast<int>(i), static_cast<long>(index));
    if (ownIndex && (entry.InterfaceLuid >> 48) == iph::kIfTypeLoopback) continue;
    if (std::find(failed.begin(), failed.end(), index) != failed.end()) continue;
    PEL_IPNET_ROW2 row{};
    row.Address = target;
    row.InterfaceIndex = index;
    row.State = 5;
    if (resolve(&row, &target) != ERROR_SUCCESS || row.PhysicalAddressLength == 0) {
      failed.push_back(index);
      continue;
    }
    Trace(u"ResolveIpNetEntry2\t%ld", static_cast<long>(index));
    char text[3];
    for (DWORD k = 0; k < row.PhysicalAddressLength && k < sizeof row.PhysicalAddress; ++k) {
      std::snprintf(text, sizeof text, "%.2X", row.PhysicalAddress[k]);
      mac += Wide(text);
    }
  }
  Trace(u"    %s end", kName);
  freeTable(table);
  if (!mac.empty()) Trace(u"MacAddress: %s", mac);
  return mac;
}

int32_t CTvqDll::SetCommunity(uintptr_t handle, const std::string& community) {
  community_ = community;
  return 0;
}

int32_t CTvqDll::FindDevices(uintptr_t handle, int32_t protocol, int32_t snmpVersion, const std::string& target,
                             uint32_t waitMs, uint32_t retries, uint32_t* count) {
  findTimeout_ = waitMs;
  findRetries_ = retries;
  hits_.clear();
  const uint16_t n = FindDeviceSNMPGeneric(community_, handle, protocol, snmpVersion, -1, target);
  Hit h;
  for (uint16_t i = 0; i < n && GetDeviceNext(handle, &h.address, &h.name, &h.objectId) & 0xFFFF; ++i)
    hits_.push_back(h);
  if (count) *count = static_cast<uint32_t>(hits_.size());
  return n > 0 ? 0 : -1;
}

int32_t CTvqDll::GetDeviceAddress(uintptr_t, uint32_t index, std::string* address) {
  if (!address || index >= hits_.size()) return -1;
  *address = hits_[index].address;
  return 0;
}

int32_t CTvqDll::GetSysObjectId(uintptr_t, uint32_t index, std::string* oid) {
  if (!oid || index >= hits_.size()) return -1;
  *oid = hits_[index].objectId;
  return 0;
}

int32_t CTvqDll::GetSysDescr(uintptr_t handle, uint32_t index, std::string* descr) {
  return GetSysDescrText(handle, static_cast<uint16_t>(index), descr);
}

std::string CTvqDll::GetMacAddrFromIP(const std::string& address, int32_t family) {
  std::string out;
  pel::utf16_to_utf8(GetMacAddrFromIP(Wide(address), family), out);
  return out;
}

}  // namespace probe
